/*
 * Renders a stage into an in-memory 32-bit surface through a software renderer and saves it as
 * PNG; paint and savePng return false while ok() is false, which is how a failed constructor
 * shows.
 */
#include "front_ends/window/offscreen.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace stage::sdl {

Offscreen::Offscreen(int width, int height, FontFiles fonts) : width_(width), height_(height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  fonts_ = std::make_unique<Fonts>(std::move(fonts));
  if (renderer_ != nullptr) painter_ = std::make_unique<Painter>(renderer_, *fonts_);
  // Given the surface, the painter keeps its art as surfaces and can write pixels there directly.
  if (painter_) painter_->drawInto([s = surface_] { return s; });
}

Offscreen::~Offscreen() {
  painter_.reset();  // its textures belong to the renderer
  // Before the surface, which it draws into.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

bool Offscreen::paint(DisplayObject& root, bool force, const AdView& ads) {
  if (!ok()) return false;
  const bool drew = painter_->paint(root, fitStage(width_, height_, width_, height_), force, true, ads);
  // Queued commands reach the surface before savePng reads it.
  if (drew) SDL_RenderFlush(renderer_);
  return drew;
}

bool Offscreen::savePng(const std::string& file, std::string& error) const {
  if (!ok()) {
    error = std::string("no software renderer: ") + SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    error = "cannot write " + file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace stage::sdl
