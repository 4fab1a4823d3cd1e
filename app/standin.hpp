// Temporary: a first screen for the bubble game until it is built, which stops and leads back to
// the lesson menu. When it lands, delete this module, its line in allModules() and standin.json
// (the stage refuses two scripts on one frame).
#pragma once

#include "app/app_timeline.hpp"

namespace app {

class StandIn final : public Module {
 public:
  explicit StandIn(AppTimeline& tl);
};

}  // namespace app
