// The real device: a window, touch and mouse, the back key, sound, links and the screenshot command.
#pragma once

#include "front_ends/cli/cli.hpp"

namespace stage::sdl {

// What main passes to cli::run: the window front end, `screenshot FILE` and `--screenshot-at`.
cli::Extensions extensions();

}  // namespace stage::sdl
