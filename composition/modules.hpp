// The composition: the one place that knows every module of the app, and builds AppTimeline with them.
#pragma once

#include <memory>

#include "app/app_timeline.hpp"
#include "engine/app_host.hpp"
#include "engine/stage.hpp"

namespace composition {

std::unique_ptr<stage::App> makeApp(stage::Stage& stage);

// Every module of the app, in the order they bind.
std::vector<app::AppTimeline::ModuleFactory> allModules();

}  // namespace composition
