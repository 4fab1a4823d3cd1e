#include "app/app.hpp"

#include "app/ads.hpp"
#include "app/app_timeline.hpp"
#include "lessons/lessons.hpp"

namespace app {

Settings Settings::fromBuild() { return Settings{}; }

// Every module of the app, in the order they bind; a new activity adds its line here.
std::vector<AppTimeline::ModuleFactory> allModules() {
  return {
      [](AppTimeline& a) { return std::make_unique<BannerClips>(a); },
      lessons::makeLessons,
  };
}

std::unique_ptr<stage::cli::App> makeApp(stage::Stage& stage) {
  return std::make_unique<AppTimeline>(stage, Settings::fromBuild(), allModules());
}

}  // namespace app
