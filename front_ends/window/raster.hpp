// Software rasterising for cached art: anti-aliased paths and pictures composited onto a straight-alpha canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model.hpp"

struct SDL_Surface;

namespace stage::sdl {

struct Point {
  float x = 0, y = 0;
};
using Contour = std::vector<Point>;
using Path = std::vector<Contour>;  // closed contours; where they overlap, the winding adds up

// Pixels as 0xAARRGGBB with straight (not premultiplied) alpha, the layout of SDL_PIXELFORMAT_ARGB8888.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::uint32_t* pixels() const { return px_.data(); }

  // Fills the path (in pixels) with the colour, edges anti-aliased by their exact pixel coverage.
  void fill(const Path& path, Color c);
  // Lays an ARGB8888 surface over the canvas with its top-left at (x, y); alpha scales its opacity.
  void over(SDL_Surface* s, int x, int y, float alpha = 1);
  // Lays one pixel of colour c over the canvas pixel with this much of it covered.
  void blend(std::size_t i, Color c, float coverage);

 private:
  int w_, h_;
  std::vector<std::uint32_t> px_;
  std::vector<float> acc_;  // reused coverage accumulation
};

// Art laid over a 32-bit xRGB/ARGB target through any affine map, sampled bilinearly. `src` is w x h
// premultiplied ARGB texels inside a border of one transparent texel on each side, so the edges fade
// out over a pixel as the GPU renderer's linear filtering does; `corners` are
// where the art's top-left, top-right, bottom-right and bottom-left land. Only pixels inside `clip`
// (x0, y0, x1, y1, within the target) are touched; `mod` scales red, green, blue and alpha (0..255).
struct Target {
  std::uint32_t* pixels;
  int pitch;  // in pixels
  int x0, y0, x1, y1;
};
void drawMapped(const Target& dst, const std::uint32_t* src, int w, int h, const float corners[8],
                const std::uint8_t mod[4]);

// Outlines, in whatever units the points are given; segments are fine enough for `pixelsPerUnit`.
Contour rectContour(float x, float y, float w, float h, float radius, float pixelsPerUnit);
Contour ellipseContour(float x, float y, float w, float h, float pixelsPerUnit);
Contour reversed(Contour c);
// A polygon's line of this width, centred on its outline, with round joins.
Path polylineStroke(const std::vector<float>& points, float width, float pixelsPerUnit);

}  // namespace stage::sdl
