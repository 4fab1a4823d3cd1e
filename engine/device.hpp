// A device that runs a stage in real time (a window): opened before the stage is built, it gives the
// stage its sound and links, then runs it until the app exits.
#pragma once

#include "engine/services.hpp"

namespace stage {

class Stage;

class Device {
 public:
  virtual ~Device() = default;
  virtual SoundOutput* sound() = 0;
  virtual LinkOpener* links() = 0;
  virtual int run(Stage& stage) = 0;  // the exit status
};

}  // namespace stage
