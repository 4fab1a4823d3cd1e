// The app on a stage: builds AppTimeline and every module that registers with it.
#pragma once

#include <memory>

#include "platform/cli.hpp"
#include "app/app_timeline.hpp"
#include "platform/stage.hpp"

namespace app {

std::unique_ptr<stage::cli::App> makeApp(stage::Stage& stage);

// Every module of the app, in the order they bind.
std::vector<AppTimeline::ModuleFactory> allModules();


}  // namespace app
