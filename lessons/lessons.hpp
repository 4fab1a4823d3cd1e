// The letter lessons: the letter introduction, the three harakat books and the stage-2 reading books.
#pragma once

#include <memory>

#include "app/app_timeline.hpp"

namespace lessons {

// Binds the lessons' frame scripts and handlers, every name taken from lessons/tables.hpp.
std::unique_ptr<app::Module> makeLessons(app::AppTimeline& app);

}  // namespace lessons
