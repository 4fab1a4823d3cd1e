// The safari ride: a long drive through the scene "safarihijaiyah" that the child can stop, set going
// again and leave, and ride again from its end.
#pragma once

#include <memory>

#include "app/app_timeline.hpp"

namespace safari {

// Binds the ride's start and end frames and the handlers of its controls.
std::unique_ptr<app::Module> makeSafari(app::AppTimeline& app);

}  // namespace safari
