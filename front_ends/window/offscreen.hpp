// The stage drawn at its full size by SDL's software renderer onto a surface: screenshots, goldens,
// the render benchmark. Needs no display.
#pragma once

#include <memory>
#include <string>

#include "front_ends/window/painter.hpp"
#include "front_ends/window/text.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace stage::sdl {

class Offscreen {
 public:
  Offscreen(int width, int height, FontFiles fonts = FontFiles::fromBuild());
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  // Draws the stage's current picture with the ads over it; false when it looked the same as the last one.
  bool paint(DisplayObject& root, bool force = false, const AdView& ads = {});
  SDL_Surface* surface() const { return surface_; }
  Painter& painter() { return *painter_; }
  // Writes the last picture as PNG; on failure says why.
  bool savePng(const std::string& file, std::string& error) const;

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
};

}  // namespace stage::sdl
