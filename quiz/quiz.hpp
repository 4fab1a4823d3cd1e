// The timed letter quiz: its start, countdown, answers, the draws between questions and the result.
#pragma once

#include <memory>

#include "app/app_timeline.hpp"

namespace quiz {

// Binds the quiz's frame scripts and handlers; its questions are the table in quiz/quiz.cpp.
std::unique_ptr<app::Module> makeQuiz(app::AppTimeline& app);

}  // namespace quiz
