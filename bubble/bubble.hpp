// The balloon-popping game, scene "gelembung": the game start, the nineteen levels, the next-level
// draws and the final result.
#pragma once

#include <memory>

#include "app/app_timeline.hpp"

namespace bubble {

std::unique_ptr<app::Module> makeBubble(app::AppTimeline& app);

}  // namespace bubble
