#include "composition/modules.hpp"

#include "app/ads.hpp"
#include "app/app_timeline.hpp"
#include "app/shell.hpp"
#include "bubble/bubble.hpp"
#include "lessons/lessons.hpp"
#include "quiz/quiz.hpp"
#include "safari/safari.hpp"

namespace composition {

namespace {
template <class M>
app::AppTimeline::ModuleFactory module() {
  return [](app::AppTimeline& tl) { return std::make_unique<M>(tl); };
}
}  // namespace

// Every module of the app, in the order they bind; a new activity adds its line here.
std::vector<app::AppTimeline::ModuleFactory> allModules() {
  return {
      [](app::AppTimeline& a) { return std::make_unique<app::BannerClips>(a); },
      lessons::makeLessons,
      quiz::makeQuiz,
      module<app::Shell>(),
      safari::makeSafari,
      bubble::makeBubble,
  };
}

std::unique_ptr<stage::App> makeApp(stage::Stage& stage) {
  return std::make_unique<app::AppTimeline>(stage, app::Settings::fromBuild(), allModules());
}

}  // namespace composition
