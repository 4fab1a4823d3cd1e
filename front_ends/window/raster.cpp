#include "front_ends/window/raster.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stage::sdl {

namespace {

// Adds one edge's signed area to the accumulation buffer (w + 2 columns a row). A row's running
// sum is then the coverage of each pixel, exact for straight edges. The edge is walked only over
// the canvas's rows, and x is taken from the line at each row boundary and held to [0, w]: left
// of the canvas all the area lands in column 0, right of it in column w, which nothing reads.
void accumulateEdge(std::vector<float>& a, int w, int h, Point p0, Point p1) {
  if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y)) return;
  if (p0.y == p1.y) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  const float top = std::max(p0.y, 0.0f), bottom = std::min(p1.y, static_cast<float>(h));
  if (!(top < bottom)) return;
  const auto stride = static_cast<std::size_t>(w) + 2;
  // In double: a nearly flat edge far off the canvas has a slope no float holds.
  const double dxdy = (static_cast<double>(p1.x) - p0.x) / (static_cast<double>(p1.y) - p0.y);
  auto xAt = [&](float y) {
    return static_cast<float>(std::clamp(p0.x + (static_cast<double>(y) - p0.y) * dxdy, 0.0, static_cast<double>(w)));
  };
  float x = xAt(top);
  const int yStart = static_cast<int>(std::floor(top));
  const int yEnd = static_cast<int>(std::ceil(bottom));
  for (int y = yStart; y < yEnd; ++y) {
    float* row = a.data() + static_cast<std::size_t>(y) * stride;
    const float rowBottom = std::min(static_cast<float>(y + 1), bottom);
    const float dy = rowBottom - std::max(static_cast<float>(y), top);
    const float xNext = xAt(rowBottom);
    const float d = dy * dir;
    const float x0 = std::min(x, xNext), x1 = std::max(x, xNext);
    const float x0Floor = std::floor(x0);
    const int x0i = static_cast<int>(x0Floor);
    const float x1Ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1Ceil);
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x + xNext) - x0Floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - x0Floor;
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = x1 - x1Ceil + 1;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xNext;
  }
}

int segmentsFor(float radiusPixels, float turn) {
  // About one segment per 3 pixels of arc, so the chord strays less than a tenth of a pixel.
  const float arc = radiusPixels * turn;
  return std::clamp(static_cast<int>(std::ceil(arc / 3)), 2, 512);
}

void arc(Contour& out, float cx, float cy, float rx, float ry, float from, float to, float pixelsPerUnit) {
  const int n = segmentsFor(std::max(rx, ry) * pixelsPerUnit, std::abs(to - from));
  for (int i = 0; i <= n; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

float signedArea(const Contour& c) {
  float a = 0;
  for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) a += (c[j].x - c[i].x) * (c[j].y + c[i].y);
  return a / 2;
}

}  // namespace

void Canvas::blend(std::size_t i, Color c, float coverage) {
  const float sa = static_cast<float>(c.a) / 255.0f * coverage;
  if (sa <= 0) return;
  const std::uint32_t d = px_[i];
  const float da = static_cast<float>(d >> 24) / 255.0f;
  const float oa = sa + da * (1 - sa);
  auto channel = [&](std::uint8_t s, int shift) {
    const float dc = static_cast<float>((d >> shift) & 0xff);
    return static_cast<std::uint32_t>(std::lround((static_cast<float>(s) * sa + dc * da * (1 - sa)) / oa)) << shift;
  };
  px_[i] =
      static_cast<std::uint32_t>(std::lround(oa * 255)) << 24 | channel(c.r, 16) | channel(c.g, 8) | channel(c.b, 0);
}

void Canvas::fill(const Path& path, Color c) {
  if (w_ <= 0 || h_ <= 0) return;
  float yMin = static_cast<float>(h_), yMax = 0;
  for (const auto& contour : path)
    for (const auto& p : contour) yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  // Clamped while still floats: a point far off the canvas is beyond any int.
  const auto fh = static_cast<float>(h_);
  const int rowFirst = static_cast<int>(std::clamp(std::floor(yMin), 0.0f, fh));
  const int rowEnd = static_cast<int>(std::clamp(std::ceil(yMax) + 1, 0.0f, fh));
  if (rowFirst >= rowEnd) return;
  const auto stride = static_cast<std::size_t>(w_) + 2;
  acc_.assign(stride * static_cast<std::size_t>(h_), 0.0f);
  for (const auto& contour : path)
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
      accumulateEdge(acc_, w_, h_, contour[j], contour[i]);
  for (int y = rowFirst; y < rowEnd; ++y) {
    const float* row = acc_.data() + static_cast<std::size_t>(y) * stride;
    float sum = 0;
    for (int x = 0; x < w_; ++x) {
      sum += row[x];
      const float cov = std::min(1.0f, std::abs(sum));
      if (cov > 1.0f / 512) blend(static_cast<std::size_t>(y) * w_ + x, c, cov);
    }
  }
}

void Canvas::over(SDL_Surface* s, int x, int y, float alpha) {
  if (s == nullptr || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  SDL_LockSurface(s);
  for (int sy = 0; sy < s->h; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= h_) continue;
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + sy * s->pitch);
    for (int sx = 0; sx < s->w; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= w_) continue;
      const std::uint32_t p = row[sx];
      const Color c{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
                    static_cast<std::uint8_t>(p >> 24)};
      blend(static_cast<std::size_t>(dy) * w_ + dx, c, alpha);
    }
  }
  SDL_UnlockSurface(s);
}

Contour rectContour(float x, float y, float w, float h, float radius, float pixelsPerUnit) {
  if (radius <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const float r = std::min({radius, w / 2, h / 2});
  constexpr float kPi = std::numbers::pi_v<float>;
  Contour c;
  arc(c, x + w - r, y + r, r, r, -kPi / 2, 0, pixelsPerUnit);
  arc(c, x + w - r, y + h - r, r, r, 0, kPi / 2, pixelsPerUnit);
  arc(c, x + r, y + h - r, r, r, kPi / 2, kPi, pixelsPerUnit);
  arc(c, x + r, y + r, r, r, kPi, 3 * kPi / 2, pixelsPerUnit);
  return c;
}

Contour ellipseContour(float x, float y, float w, float h, float pixelsPerUnit) {
  Contour c;
  arc(c, x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * std::numbers::pi_v<float>, pixelsPerUnit);
  c.pop_back();
  return c;
}

Contour reversed(Contour c) {
  std::reverse(c.begin(), c.end());
  return c;
}

Path polylineStroke(const std::vector<float>& pts, float width, float pixelsPerUnit) {
  Path out;
  const std::size_t n = pts.size() / 2;
  const float hw = width / 2;
  auto positive = [](Contour c) { return signedArea(c) < 0 ? reversed(std::move(c)) : c; };
  for (std::size_t i = 0; i < n; ++i) {
    const Point a{pts[2 * i], pts[2 * i + 1]};
    const Point b{pts[2 * ((i + 1) % n)], pts[2 * ((i + 1) % n) + 1]};
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    if (len > 0) {
      const float nx = -dy / len * hw, ny = dx / len * hw;
      out.push_back(positive({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
    }
    out.push_back(positive(ellipseContour(a.x - hw, a.y - hw, width, width, pixelsPerUnit)));
  }
  return out;
}

}  // namespace stage::sdl
