// The real device: a window, touch and mouse, the back key, sound, links; and screenshots of a stage.
#pragma once

#include <memory>
#include <string>

#include "engine/device.hpp"
#include "engine/model.hpp"
#include "engine/stage.hpp"

namespace stage::sdl {

// How frames reach the screen (chosen once at start): `Auto` takes the window's own surface where
// OpenGL is software or missing, the GPU renderer otherwise.
enum class Presentation { Auto, Gpu, Surface };

// The window for a stage of this definition, or null with the reason in error.
std::unique_ptr<Device> openWindow(const StageDef& def, Presentation presentation, std::string& error);

class Offscreen;

// Pictures of a stage as it looks now, with the ads over it, drawn by the window's own painter into
// PNG files; one software renderer for all of a run's pictures, made at the first.
class Screenshots {
 public:
  Screenshots();
  ~Screenshots();
  bool take(Stage& stage, const std::string& file, std::string& error);

 private:
  std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace stage::sdl
