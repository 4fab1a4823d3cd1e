// The front ends and services the app runs on, as the command line takes them: one place for the
// app's executable and the test fixtures that run the real command line.
#pragma once

#include "front_ends/cli/cli.hpp"

namespace composition {

// The local ad service, set up by --ads and --ad-fill.
stage::cli::AdFactory standInAds();

// The SDL window and its screenshot command (script "screenshot FILE" and --screenshot-at).
void addWindow(stage::cli::Wiring& w);

}  // namespace composition
