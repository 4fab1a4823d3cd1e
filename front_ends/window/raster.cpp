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
  const float sa = static_cast<float>(c.a) * (1 / 255.0f) * coverage;
  if (sa <= 0) return;
  const std::uint32_t d = px_[i];
  const std::uint32_t rgb = static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
  // Nothing beneath, or the colour covers it all: the colour itself, most pixels of a look.
  if (d >> 24 == 0) {
    px_[i] = static_cast<std::uint32_t>(sa * 255 + 0.5f) << 24 | rgb;
    return;
  }
  if (sa >= 1) {
    px_[i] = 0xff000000u | rgb;
    return;
  }
  const float da = static_cast<float>(d >> 24) * (1 / 255.0f);
  const float oa = sa + da * (1 - sa);
  const float ks = sa / oa, kd = da * (1 - sa) / oa;
  // Every term is positive, so adding a half and truncating rounds.
  auto channel = [&](std::uint8_t s, int shift) {
    const float dc = static_cast<float>((d >> shift) & 0xff);
    return static_cast<std::uint32_t>(static_cast<float>(s) * ks + dc * kd + 0.5f) << shift;
  };
  px_[i] = static_cast<std::uint32_t>(oa * 255 + 0.5f) << 24 | channel(c.r, 16) | channel(c.g, 8) | channel(c.b, 0);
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
  // Kept zero between fills: each fill clears the rows it read, the only ones its edges reach.
  acc_.resize(stride * static_cast<std::size_t>(h_), 0.0f);
  for (const auto& contour : path)
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
      accumulateEdge(acc_, w_, h_, contour[j], contour[i]);
  for (int y = rowFirst; y < rowEnd; ++y) {
    float* row = acc_.data() + static_cast<std::size_t>(y) * stride;
    float sum = 0;
    for (int x = 0; x < w_; ++x) {
      sum += row[x];
      const float cov = std::min(1.0f, std::abs(sum));
      if (cov > 1.0f / 512) blend(static_cast<std::size_t>(y) * w_ + x, c, cov);
    }
    std::fill(row, row + stride, 0.0f);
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

void drawMapped(const Target& dst, const std::uint32_t* src, int w, int h, const float corners[8],
                const std::uint8_t mod[4]) {
  if (w <= 0 || h <= 0) return;
  const float* c = corners;
  // Per texel of u and of v, how far the art's edges run on the target; inverted for each pixel's centre.
  const float exx = (c[2] - c[0]) / static_cast<float>(w), exy = (c[3] - c[1]) / static_cast<float>(w);
  const float eyx = (c[6] - c[0]) / static_cast<float>(h), eyy = (c[7] - c[1]) / static_cast<float>(h);
  const float det = exx * eyy - exy * eyx;
  if (!std::isfinite(det) || std::abs(det) < 1e-6f) return;
  const float dudx = eyy / det, dudy = -eyx / det, dvdx = -exy / det, dvdy = exx / det;
  float fx0 = c[0], fx1 = c[0], fy0 = c[1], fy1 = c[1];
  for (int i = 1; i < 4; ++i) {
    fx0 = std::min(fx0, c[2 * i]), fx1 = std::max(fx1, c[2 * i]);
    fy0 = std::min(fy0, c[2 * i + 1]), fy1 = std::max(fy1, c[2 * i + 1]);
  }
  if (!(std::isfinite(fx0) && std::isfinite(fx1) && std::isfinite(fy0) && std::isfinite(fy1))) return;
  // Clamped while still floats; a pixel's texel coordinates may run half a texel past the art each side.
  auto clampTo = [](float f, int lo, int hi) {
    return static_cast<int>(std::clamp(f, static_cast<float>(lo), static_cast<float>(hi)));
  };
  const int bx0 = clampTo(std::floor(fx0) - 1, dst.x0, dst.x1), bx1 = clampTo(std::ceil(fx1) + 1, dst.x0, dst.x1);
  const int by0 = clampTo(std::floor(fy0) - 1, dst.y0, dst.y1), by1 = clampTo(std::ceil(fy1) + 1, dst.y0, dst.y1);
  const int stride = w + 2;
  // Texel coordinates plus a half, in 16.16 fixed point: inside (0, w + 1) the four texels around a
  // point lie in the bordered art, the whole part being the one to its upper left.
  constexpr float kOne = 65536;
  const auto uMax = static_cast<std::int64_t>(w + 1) << 16, vMax = static_cast<std::int64_t>(h + 1) << 16;
  const auto du = static_cast<std::int64_t>(std::lround(dudx * kOne)), dv = static_cast<std::int64_t>(std::lround(dvdx * kOne));
  const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255;
  const std::uint32_t ma = mod[3] + (mod[3] >> 7);  // 0..256
  // a + (b - a) * f / 256 on the two bytes of each half (f 0..256): red and blue, then alpha and green.
  auto lerp = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t rb = ((a & 0xff00ff) * (256 - f) + (b & 0xff00ff) * f) >> 8 & 0xff00ff;
    const std::uint32_t ag = (((a >> 8) & 0xff00ff) * (256 - f) + ((b >> 8) & 0xff00ff) * f) & 0xff00ff00;
    return rb | ag;
  };
  auto scale = [](std::uint32_t p, std::uint32_t f) {  // every channel times f / 256
    return (((p & 0xff00ff) * f) >> 8 & 0xff00ff) | ((((p >> 8) & 0xff00ff) * f) & 0xff00ff00);
  };
  for (int y = by0; y < by1; ++y) {
    const float py = static_cast<float>(y) + 0.5f - c[1];
    const float px = static_cast<float>(bx0) + 0.5f - c[0];
    const float uf = px * dudx + py * dudy + 0.5f, vf = px * dvdx + py * dvdy + 0.5f;
    // Where the row's u and v stay inside the art: the pixels between lo and hi after bx0.
    float lo = 0, hi = static_cast<float>(bx1 - bx0);
    auto span = [&](float at0, float step, float limit) {
      if (step == 0) {
        if (!(at0 > 0 && at0 < limit)) lo = 1, hi = 0;
        return;
      }
      float a = -at0 / step, b = (limit - at0) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    };
    span(uf, dudx, static_cast<float>(w + 1));
    span(vf, dvdx, static_cast<float>(h + 1));
    if (!(lo < hi)) continue;
    const int xs = bx0 + std::max(0, static_cast<int>(std::ceil(lo)) - 1);
    const int xe = std::min(bx1, bx0 + static_cast<int>(std::floor(hi)) + 2);
    const float k = static_cast<float>(xs - bx0);
    auto u = static_cast<std::int64_t>(std::lround((uf + k * dudx) * kOne));
    auto v = static_cast<std::int64_t>(std::lround((vf + k * dvdx) * kOne));
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
    for (int x = xs; x < xe; ++x, u += du, v += dv) {
      if (u <= 0 || u >= uMax || v <= 0 || v >= vMax) continue;
      const auto iu = static_cast<int>(u >> 16), iv = static_cast<int>(v >> 16);
      const std::uint32_t* t = src + static_cast<std::ptrdiff_t>(iv) * stride + iu;
      const std::uint32_t p00 = t[0], p01 = t[1], p10 = t[stride], p11 = t[stride + 1];
      if ((p00 | p01 | p10 | p11) == 0) continue;  // all four transparent
      const auto fu = static_cast<std::uint32_t>((u >> 8) & 0xff), fv = static_cast<std::uint32_t>((v >> 8) & 0xff);
      // Inside a flat colour the four are alike and nothing needs mixing.
      std::uint32_t s = (p00 == p01 && p00 == p10 && p00 == p11) ? p00 : lerp(lerp(p00, p01, fu), lerp(p10, p11, fu), fv);
      if (!plain) {
        const std::uint32_t r = ((s >> 16) & 0xff) * mod[0] / 255, g = ((s >> 8) & 0xff) * mod[1] / 255,
                            b = (s & 0xff) * mod[2] / 255;
        s = (s & 0xff000000) | r << 16 | g << 8 | b;
      }
      if (ma != 256) s = scale(s, ma);
      const std::uint32_t sa = s >> 24;
      if (sa == 0) continue;
      // Premultiplied over: the target keeps (255 - alpha) / 255 of itself.
      row[x] = sa == 255 ? s : s + scale(row[x], 256 - (sa + (sa >> 7)));
    }
  }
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
