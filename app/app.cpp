#include "app/app.hpp"

#include "app/app_timeline.hpp"

namespace app {

// Every module of the app, in the order they bind; a new activity adds its line here.
std::vector<AppTimeline::ModuleFactory> allModules() { return {}; }

std::unique_ptr<stage::cli::App> makeApp(stage::Stage& stage) {
  return std::make_unique<AppTimeline>(stage, Settings::fromBuild(), allModules());
}

}  // namespace app
