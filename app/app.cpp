#include "app/app.hpp"

#include "app/ads.hpp"
#include "app/app_timeline.hpp"
#include "bubble/bubble.hpp"
#include "lessons/lessons.hpp"
#include "quiz/quiz.hpp"
#include "app/shell.hpp"
#include "quiz/safari.hpp"

namespace app {

namespace {
template <class M>
AppTimeline::ModuleFactory module() {
  return [](AppTimeline& tl) { return std::make_unique<M>(tl); };
}
}  // namespace

// Every module of the app, in the order they bind; a new activity adds its line here.
std::vector<AppTimeline::ModuleFactory> allModules() {
  return {
      [](AppTimeline& a) { return std::make_unique<BannerClips>(a); },
      lessons::makeLessons,
      quiz::makeQuiz,
      module<Shell>(),
      quiz::makeSafari,
      bubble::makeBubble,
  };
}

std::unique_ptr<stage::cli::App> makeApp(stage::Stage& stage) {
  return std::make_unique<AppTimeline>(stage, Settings::fromBuild(), allModules());
}

}  // namespace app
