// Temporary: a first screen for the activity that is not built yet (the quiz), which stops and
// leads back to the lesson menu. When it lands, delete its row here and its screen in
// assets/standin.json (the stage refuses two scripts on one frame), then this module, its line in
// allModules() and standin.json.
#pragma once

#include "app/app_timeline.hpp"

namespace app {

class StandIn final : public Module {
 public:
  explicit StandIn(AppTimeline& tl);
};

}  // namespace app
