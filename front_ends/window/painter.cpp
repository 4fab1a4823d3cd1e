/*
 * Turns a tree of display objects into textured quads and redraws what changed since the last
 * frame. paint is the entry: walk descends the tree combining transforms, opacity and tint, emit
 * finds or rasterises an object's art, and pushQuad records a quad in paint order; sweep then
 * trims the caches. The new list quads_ is compared with drawn_, differing places become boxes in
 * damage_, and draw repaints those boxes from the bottom up. Quads hold plain pointers to art,
 * kept alive during the frame by the shared references in seen_ and adArt_.
 */
#include "front_ends/window/painter.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <numbers>

namespace stage::sdl {

namespace {

// Art that would be longer is rasterised smaller while its quad keeps the full corners, so it is
// stretched when drawn.
constexpr int kMaxTextureSide = 4096;
// Rasterised art kept by default: the looks a screen shows and those it showed last, so going back
// and forth is quick while a long session holds no more.
constexpr std::size_t kArtBudgetBytes = 16u << 20;
constexpr long kRunLengthMaxPixels = 512 * 512;

// Keyed scale near 1 stretches the art drawn at the object's own size; beyond, art is drawn again at
// steps of a half octave, so an animated zoom stays sharp without rasterising every frame.
float rasterStep(float k) {
  // Zero and negative scales give 1 as well, which keeps them out of log2. Example: k = 3 has log2
  // 1.585, doubled 3.17, rounded 3, so the step is 2^1.5 = 2.83, shared by k from about 2.38 to
  // 3.36.
  if (k <= 0 || (k >= 0.8f && k <= 1.25f)) return 1;
  return std::exp2(std::round(std::log2(k) * 2) / 2);
}

// Both ends are inclusive: first equal to last shows the item on that single frame.
bool shownOn(const LookItem& it, int frame) { return frame >= it.first && frame <= it.last; }

// Looks at the items of all frames, so the answer depends on the symbol alone and emit can keep it
// until the object's symbol changes.
bool usesText(const SymbolDef& s) {
  return std::any_of(s.look.begin(), s.look.end(), [](const LookItem& it) {
    return it.kind == LookKind::Text && it.text.find("{text}") != std::string::npos;
  });
}

// The item's text with {name}s from the placement's params and {text} from the object (none: empty).
std::string resolve(const std::string& tmpl, const DisplayObject* o) {
  // Text outside braces is copied as it is, and a name without a value leaves nothing behind: "Hi
  // {who}!" becomes "Hi !" when the placement has no such param.
  std::string out;
  for (std::size_t i = 0; i < tmpl.size();) {
    const auto open = tmpl.find('{', i);
    if (open == std::string::npos) {
      out.append(tmpl, i);
      break;
    }
    out.append(tmpl, i, open - i);
    const auto close = tmpl.find('}', open);
    const std::string_view name(tmpl.data() + open + 1, close - open - 1);
    // Tested before the params, so {text} means the object's own text even where a param has that
    // name.
    if (o != nullptr && name == "text") {
      out += o->text();
    } else if (o != nullptr && o->placement() != nullptr) {
      if (const std::string* v = o->placement()->param(name)) out += *v;
    }
    i = close + 1;
  }
  return out;
}

}  // namespace

// One rasterised look, shared by art_ and whatever shows it. rasterise fills either texture or
// surface, depending on target_. If SDL could create neither, the empty art still stays in the
// cache, so the look is not rasterised again each frame.
struct Painter::Art {
  SDL_Texture* texture = nullptr;
  SDL_Surface* surface = nullptr;  // drawing into a surface: the pixels; the texture is made if needed
  std::vector<std::uint32_t> mapped;  // drawing into a surface, once scaled or turned: premultiplied, in a transparent border
  int w = 0, h = 0;
  bool opaque = false;
  std::uint64_t shown = 0;  // the last frame it was shown
  // A texture has to go while its renderer still exists, so the painter must be destroyed before
  // the renderer.
  ~Art() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  bool drawable() const { return texture != nullptr || surface != nullptr; }
};

// The smaller ratio wins, so both sides fit; stage sides must be above zero. Example: an 800x600
// stage in a 1000x600 output has ratios 1.25 and 1, so scale 1, x = (1000 - 800) / 2 = 100 and y =
// 0. The integer division keeps the offsets on whole pixels, and damage and draw cast them back to
// int.
View fitStage(int outW, int outH, int stageW, int stageH) {
  View v;
  v.scale = std::min(static_cast<float>(outW) / static_cast<float>(stageW),
                     static_cast<float>(outH) / static_cast<float>(stageH));
  v.width = static_cast<int>(std::lround(static_cast<float>(stageW) * v.scale));
  v.height = static_cast<int>(std::lround(static_cast<float>(stageH) * v.scale));
  v.x = static_cast<float>((outW - v.width) / 2);
  v.y = static_cast<float>((outH - v.height) / 2);
  return v;
}

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer), fonts_(&fonts), artBudget_(kArtBudgetBytes) {
  quads_.reserve(512);
  drawn_.reserve(512);
  seen_.reserve(512);
}

// The surfaces in images_ are owned here as raw pointers; a failed load is stored as null, which
// SDL_FreeSurface accepts.
Painter::~Painter() {
  seen_.clear();
  art_.clear();
  for (auto& [path, s] : images_) SDL_FreeSurface(s);
}

// Keeps pointers into def.symbols, so the definition must outlive their use and its symbols must
// not move. The ad art is dropped because overlay checks a slot by size alone and would go on
// showing the previous look.
void Painter::useAdLooks(const StageDef& def) {
  auto find = [&](const char* name) -> const SymbolDef* {
    for (const SymbolDef& s : def.symbols)
      if (s.name == name) return &s;
    return nullptr;
  };
  adBanner_ = find(kAdBanner);
  adBox_ = find(kAdBox);
  adInterstitial_ = find(kAdInterstitial);
  adClose_ = find(kAdClose);
  for (auto& a : adArt_) a.reset();
}

bool Painter::paint(DisplayObject& root, const View& view, bool force, bool retained, const AdView& ads) {
  // frame_ stamps what this pass touches and seenThisFrame_ counts the objects that reach seen_;
  // sweep uses both to find what is left over.
  ++frame_;
  seenThisFrame_ = 0;
  quads_.clear();
  const Affine m{view.scale, 0, 0, view.scale, view.x, view.y};
  // The raster scale starts at the view's scale, so art is made in output pixels. Key scale,
  // opacity and tint start neutral.
  walk(root, m, view.scale, view.scale, 1, 1, 1, Tint{});
  if (ads.banner) overlay(ads.bannerSize == BannerSize::Box300x250 ? adBox_ : adBanner_, ads.bannerRect, m);
  if (ads.interstitial) {
    overlay(adInterstitial_, ads.interstitialRect, m);
    overlay(adClose_, ads.closeButton, m);
  }
  // Must follow the walk and the overlays: by now this frame's art is referenced from seen_ or
  // adArt_ and cannot be evicted while quads_ points at it.
  sweep();
  // Returning on the next line leaves damage_ alone, so drawnBoxes still tells where the last real
  // drawing went.
  const bool sameView = drewOnce_ && view == drawnView_;
  if (!force && sameView && quads_ == drawn_) return false;
  // Where the same quads stand in the same order, only the places of those that changed are drawn.
  damage_.clear();
  // Quads are paired by position, so a differing count means a full draw: one quad inserted early
  // would shift the partners of all that follow.
  bool full = force || !sameView || !retained || quads_.size() != drawn_.size();
  for (std::size_t i = 0; !full && i < quads_.size(); ++i)
    if (!(quads_[i] == drawn_[i])) {
      // The old place is repainted to wipe the quad away, the new one to show it.
      damage(drawn_[i], view);
      damage(quads_[i], view);
    }
  long area = 0;
  for (const Box& b : damage_) area += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
  // More than three fifths of the stage is drawn as a whole. For a 1000x600 view the limit is
  // 360000 pixels.
  if (area * 5 > static_cast<long>(view.width) * view.height * 3) full = true;
  draw(view, full);
  // Swapping keeps the storage of both lists, so a steady scene needs no new allocation for them.
  std::swap(quads_, drawn_);
  drawnView_ = view;
  drewOnce_ = true;
  return true;
}

// An object is emitted before its children and siblings go in list order, so later ones lie on
// top. Two scales travel down beside the matrix: base is the size without keyed scaling, key the
// keyed part alone, so that emit can follow the first exactly and the second in steps.
void Painter::walk(DisplayObject& parent, const Affine& m, float baseSx, float baseSy, float keySx, float keySy,
                   float alpha, const Tint& tint) {
  for (DisplayObject* c : parent.displayList()) {
    // Skipping an object here, or below for zero opacity, skips its whole subtree too, since its
    // children are reached only through it.
    if (!c->onDisplay() || !c->live() || c->isNull()) continue;
    const float a = alpha * c->alpha();
    if (a <= 0) continue;
    const SymbolDef& sym = c->symbol();
    const float sx = c->width() / sym.width, sy = c->height() / sym.height;
    Affine local{sx, 0, 0, sy, c->x(), c->y()};
    if (c->rotation() != 0) {
      const float t = c->rotation() * std::numbers::pi_v<float> / 180;
      const float cs = std::cos(t), sn = std::sin(t);
      const float cx = c->width() / 2, cy = c->height() / 2;
      // Turns about the centre of the object's box. Example: an unscaled 100x50 object at (0, 0)
      // turned by 90 degrees has cs 0, sn 1, tx = 50 + 25 = 75 and ty = 25 - 50 = -25, so its
      // centre (50, 25) maps to (-25 + 75, 50 - 25), which is itself.
      local = {
          cs * sx, sn * sx, -sn * sy, cs * sy, c->x() + cx - (cs * cx - sn * cy), c->y() + cy - (sn * cx + cs * cy)};
    }
    // Parent after local: a point goes through the object's own transform first, then through its
    // parent's.
    const Affine w{m.a * local.a + m.c * local.b,          m.b * local.a + m.d * local.b,
                   m.a * local.c + m.c * local.d,          m.b * local.c + m.d * local.d,
                   m.a * local.tx + m.c * local.ty + m.tx, m.b * local.tx + m.d * local.ty + m.ty};
    const Color ct = c->tint();
    const Tint t{tint.r * ct.r / 255.0f, tint.g * ct.g / 255.0f, tint.b * ct.b / 255.0f, tint.a * ct.a / 255.0f};
    const float ksx = keySx * c->keyScaleX(), ksy = keySy * c->keyScaleY();
    // Takes the keyed part back out of the size. A symbol 100 wide shown at 110 with key scale 1.1
    // has sx 1.1 and base 1; rasterStep(1.1) is 1, so the art stays 100 wide and the quad
    // stretches it. At key scale 2 the step is 2 and the art is made 200 wide. A key scale of zero
    // or less is left in, to avoid dividing by it.
    const float bsx = baseSx * (c->keyScaleX() > 0 ? sx / c->keyScaleX() : sx);
    const float bsy = baseSy * (c->keyScaleY() > 0 ? sy / c->keyScaleY() : sy);
    if (!sym.look.empty()) emit(*c, w, bsx * rasterStep(ksx), bsy * rasterStep(ksy), a, t);
    if (!c->displayList().empty()) walk(*c, w, bsx, bsy, ksx, ksy, a, t);
  }
}

// Works out the art's pixel size and visible items, then reuses what the object showed last time
// if those and its text are the same; otherwise artFor supplies the art.
void Painter::emit(DisplayObject& o, const Affine& m, float rasterSx, float rasterSy, float alpha, const Tint& tint) {
  const SymbolDef& sym = o.symbol();
  if (sym.lookW <= 0 || sym.lookH <= 0) return;
  float fw = sym.lookW * rasterSx, fh = sym.lookH * rasterSy;
  // Negated so that a NaN size is turned away as well as one under half a pixel.
  if (!(fw >= 0.5f && fh >= 0.5f)) return;
  // Both sides shrink by one factor to keep the proportions: 8192x2048 gives over = 2 and becomes
  // 4096x1024.
  const float over = std::max(fw, fh) / kMaxTextureSide;
  if (over > 1) fw /= over, fh /= over;
  const int w = std::max(1, static_cast<int>(std::lround(fw))), h = std::max(1, static_cast<int>(std::lround(fh)));
  Mask mask{};
  const int frame = o.currentFrame();
  // One bit per look item: item 70 is bit 6 of word 1. Two frames that show the same items give
  // the same mask and so share art.
  for (std::size_t i = 0; i < sym.look.size(); ++i)
    if (shownOn(sym.look[i], frame)) mask[i / 64] |= std::uint64_t{1} << (i % 64);
  if (mask == Mask{}) return;

  // Creates the entry on first sight. An object that returned above is not stamped, so sweep drops
  // its entry and the reference to its art.
  Seen& s = seen_[o.serial()];
  s.frame = frame_;
  ++seenThisFrame_;
  // The flag is worked out once per symbol, and clearing the art forces the lookup below.
  if (s.symbol != &sym) {
    s.symbol = &sym;
    s.usesText = usesText(sym);
    s.art.reset();
  }
  // The text counts only where the look shows it, so other objects can change theirs without a new
  // lookup.
  if (!s.art || s.mask != mask || s.w != w || s.h != h || (s.usesText && s.text != o.text())) {
    s.mask = mask;
    s.w = w;
    s.h = h;
    if (s.usesText) s.text = o.text();
    s.art = artFor(sym, &o, mask, w, h);
  }
  if (!s.art) return;
  s.art->shown = frame_;
  if (s.art->drawable()) pushQuad(*s.art, sym, m, alpha, tint);
}

// A look stretched over a stage rectangle, above everything the stage shows: the ads.
void Painter::overlay(const SymbolDef* sym, const Rect& r, const Affine& m) {
  if (sym == nullptr || sym->look.empty() || sym->lookW <= 0 || sym->lookH <= 0 || r.w <= 0 || r.h <= 0) return;
  // The rectangle is matched to the symbol's width and height, not to those of its look, so a look
  // reaching past the symbol's box also reaches past the rectangle.
  const float sx = r.w / sym->width, sy = r.h / sym->height;
  // m is the view's transform, without rotation, so m.a and m.d are plain scales. The clamp gives
  // even a very thin ad one pixel.
  const int w = std::clamp(static_cast<int>(std::lround(sym->lookW * sx * m.a)), 1, kMaxTextureSide);
  const int h = std::clamp(static_cast<int>(std::lround(sym->lookH * sy * m.d)), 1, kMaxTextureSide);
  std::shared_ptr<Art>& last = adArt_[sym == adBanner_ ? 0 : sym == adBox_ ? 1 : sym == adInterstitial_ ? 2 : 3];
  if (!last || last->w != w || last->h != h) {
    // An ad has no object behind it: it shows the items visible on frame 1, and its {name}s come
    // out empty.
    Mask mask{};
    for (std::size_t i = 0; i < sym->look.size(); ++i)
      if (shownOn(sym->look[i], 1)) mask[i / 64] |= std::uint64_t{1} << (i % 64);
    last = artFor(*sym, nullptr, mask, w, h);
  }
  last->shown = frame_;
  if (!last->drawable()) return;
  const Affine local{m.a * sx, m.b * sx, m.c * sy, m.d * sy, m.a * r.x + m.c * r.y + m.tx, m.b * r.x + m.d * r.y + m.ty};
  pushQuad(*last, *sym, local, 1, Tint{});
}

void Painter::pushQuad(Art& art, const SymbolDef& sym, const Affine& m, float alpha, const Tint& tint) {
  Quad q;
  q.art = &art;
  q.textureW = art.w;
  q.textureH = art.h;
  q.opaque = art.opaque;
  const float xs[4] = {sym.lookX, sym.lookX + sym.lookW, sym.lookX + sym.lookW, sym.lookX};
  const float ys[4] = {sym.lookY, sym.lookY, sym.lookY + sym.lookH, sym.lookY + sym.lookH};
  for (int i = 0; i < 4; ++i) {
    q.corners[2 * i] = m.a * xs[i] + m.c * ys[i] + m.tx;
    q.corners[2 * i + 1] = m.b * xs[i] + m.d * ys[i] + m.ty;
  }
  // Upright art at its own size is drawn on whole pixels; held there, a drift of less than a pixel
  // leaves the quad as it was, and nothing is drawn again until it lands on the next pixel.
  const float* c = q.corners;
  // Exact comparison, so a slight turn already rules this out. Example: art 100 wide with corners
  // at 10.3 and 110.5 spans 100.2, within a pixel of its size, and lands on 10 to 110.
  if (c[1] == c[3] && c[0] == c[6] && std::abs(c[2] - c[0] - static_cast<float>(art.w)) < 1 &&
      std::abs(c[7] - c[1] - static_cast<float>(art.h)) < 1) {
    const auto x = static_cast<float>(std::lround(c[0])), y = static_cast<float>(std::lround(c[1]));
    const auto w = static_cast<float>(art.w), h = static_cast<float>(art.h);
    const float snapped[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    std::copy(snapped, snapped + 8, q.corners);
  }
  // Clamped before the cast, since a value above 255 would wrap around in a byte.
  auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  q.r = byte(tint.r);
  q.g = byte(tint.g);
  q.b = byte(tint.b);
  q.a = byte(alpha * tint.a);
  // Opacity can still round to nothing: 0.001 gives 0.255, hence 0, and such a quad is left out.
  if (q.a > 0) quads_.push_back(q);
}

std::shared_ptr<Painter::Art> Painter::artFor(const SymbolDef& sym, const DisplayObject* o, const Mask& mask, int w,
                                              int h) {
  // The key is what the pixels depend on: the symbol, its visible items, their texts and the size.
  keyScratch_.assign(reinterpret_cast<const char*>(&sym), sizeof(&sym));
  // Raw bytes may contain zeros, which std::string stores and compares like any others.
  keyScratch_.append(reinterpret_cast<const char*>(mask.data()), sizeof mask);
  keyScratch_.append(reinterpret_cast<const char*>(&w), sizeof w);
  keyScratch_.append(reinterpret_cast<const char*>(&h), sizeof h);
  for (std::size_t i = 0; i < sym.look.size(); ++i)
    if ((mask[i / 64] >> (i % 64) & 1) && sym.look[i].kind == LookKind::Text) {
      keyScratch_ += resolve(sym.look[i].text, o);
      // The terminator keeps neighbouring texts apart; without it "ab", "c" and "a", "bc" would
      // give the same key.
      keyScratch_ += '\0';
    }
  // Objects with the same symbol, items, texts and size get the same art.
  auto it = art_.find(keyScratch_);
  if (it != art_.end()) return it->second;
  auto art = rasterise(sym, o, mask, w, h);
  art_.emplace(keyScratch_, art);
  // The same sum that sweep subtracts on eviction, so the two must change together. Art of 200x100
  // counts 80000 bytes.
  artBytes_ += static_cast<std::size_t>(w) * h * 4;
  return art;
}

// Paints the visible items in list order, later ones over earlier ones, then hands the pixels to
// SDL: as a surface when drawInto has set a target, else as a texture.
std::shared_ptr<Painter::Art> Painter::rasterise(const SymbolDef& sym, const DisplayObject* o, const Mask& mask, int w,
                                                 int h) {
  ++rasterised_;
  Canvas canvas(w, h);
  const float sx = static_cast<float>(w) / sym.lookW, sy = static_cast<float>(h) / sym.lookH;
  const float ppu = std::max(sx, sy);
  // Takes a copy, moves it from look units to canvas pixels and returns it. With lookX 10 and sx
  // 2, x = 15 lands on pixel 10.
  auto px = [&](Contour c) {
    for (auto& p : c) p = {(p.x - sym.lookX) * sx, (p.y - sym.lookY) * sy};
    return c;
  };
  for (std::size_t i = 0; i < sym.look.size(); ++i) {
    if (!(mask[i / 64] >> (i % 64) & 1)) continue;
    const LookItem& it = sym.look[i];
    switch (it.kind) {
      case LookKind::Rect:
      case LookKind::Ellipse: {
        const bool rect = it.kind == LookKind::Rect;
        // The corner radius shrinks along with the sides and stops at 0, so radius 8 inset by 3
        // becomes 5.
        auto outline = [&](float inset) {
          return rect ? rectContour(it.x + inset, it.y + inset, it.w - 2 * inset, it.h - 2 * inset,
                                    std::max(0.0f, it.radius - inset), ppu)
                      : ellipseContour(it.x + inset, it.y + inset, it.w - 2 * inset, it.h - 2 * inset, ppu);
        };
        const Contour outer = px(outline(0));
        if (it.filled) canvas.fill({outer}, it.fill);
        if (it.lined && it.lineWidth > 0) {
          // The line lies inside the shape's edge, so the shape never draws outside its box.
          const float lw = std::min({it.lineWidth, it.w / 2, it.h / 2});
          // The inner outline runs the other way round and so cuts a hole. A 10x4 shape with a
          // line of 3 gets lw = 2, which leaves no height inside, and the line fills the shape
          // whole.
          Path ring{outer};
          if (it.w - 2 * lw > 0 && it.h - 2 * lw > 0) ring.push_back(reversed(px(outline(lw))));
          canvas.fill(ring, it.line);
        }
        break;
      }
      case LookKind::Polygon: {
        Contour pts;
        // Points are stored flat as x, y, x, y; an odd number at the end is ignored.
        for (std::size_t k = 0; k + 1 < it.points.size(); k += 2) pts.push_back({it.points[k], it.points[k + 1]});
        if (it.filled) canvas.fill({px(pts)}, it.fill);
        if (it.lined && it.lineWidth > 0) {
          // The stroke is built in look units and scaled afterwards, so unequal scales stretch the
          // line's thickness along with the shape.
          Path stroke = polylineStroke(it.points, it.lineWidth, ppu);
          for (auto& c : stroke) c = px(std::move(c));
          canvas.fill(stroke, it.line);
        }
        break;
      }
      case LookKind::Text:
        drawText(canvas, *fonts_, it, resolve(it.text, o), sym.lookX, sym.lookY, sx, sy);
        break;
      case LookKind::Image: {
        SDL_Surface* src = image(it.image);
        const int bw = static_cast<int>(std::lround(it.w * sx)), bh = static_cast<int>(std::lround(it.h * sy));
        // An image that is missing or rounds to no pixels is left out, and the other items are
        // still drawn.
        if (src == nullptr || bw <= 0 || bh <= 0) break;
        // SDL_SoftStretchLinear wants both surfaces in one 32-bit format, the one image() converts
        // to.
        SDL_Surface* fit = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (fit != nullptr && SDL_SoftStretchLinear(src, nullptr, fit, nullptr) == 0)
          canvas.over(fit, static_cast<int>(std::lround((it.x - sym.lookX) * sx)),
                      static_cast<int>(std::lround((it.y - sym.lookY) * sy)));
        SDL_FreeSurface(fit);
        break;
      }
    }
  }
  auto art = std::make_shared<Art>();
  art->w = w;
  art->h = h;
  // A single pixel with alpha below 255 makes this false. drawQuad relies on it to copy instead of
  // blend, and draw to skip the white ground.
  art->opaque = std::all_of(canvas.pixels(), canvas.pixels() + static_cast<std::size_t>(w) * h,
                            [](std::uint32_t p) { return p >> 24 == 0xff; });
  if (target_) {
    art->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (art->surface != nullptr) {
      // Row by row, because the surface's pitch may be wider than w * 4 bytes.
      for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(art->surface->pixels) + static_cast<std::ptrdiff_t>(y) * art->surface->pitch,
                    canvas.pixels() + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * 4);
      SDL_SetSurfaceBlendMode(art->surface, SDL_BLENDMODE_BLEND);
      // A clipped RLE blit walks every run above and left of the clip: worth it for small art, not
      // for a backdrop larger than the stage of which each frame draws a box or two.
      if (static_cast<long>(w) * h <= kRunLengthMaxPixels) SDL_SetSurfaceRLE(art->surface, 1);
    }
    return art;
  }
  art->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (art->texture != nullptr) {
    SDL_UpdateTexture(art->texture, nullptr, canvas.pixels(), w * 4);
    SDL_SetTextureBlendMode(art->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(art->texture, SDL_ScaleModeLinear);
  }
  return art;
}

// Loads a path once and keeps the result. A failure is kept as null, so the message appears once
// per path and the file is not tried again. The surface stays owned by images_; callers must not
// free it.
SDL_Surface* Painter::image(const std::string& path) {
  auto it = images_.find(path);
  if (it != images_.end()) return it->second;
  SDL_Surface* s = IMG_Load(path.c_str());
  SDL_Surface* argb = s == nullptr ? nullptr : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb == nullptr) std::cerr << "hijaiyah: cannot load image " << path << ": " << IMG_GetError() << "\n";
  images_.emplace(path, argb);
  return argb;
}

// seen_ has one entry per object, so a size equal to this frame's count means no entry is stale
// and the scan is skipped. Stale entries go first because they hold references that would make
// their art look in use below.
void Painter::sweep() {
  // Objects that left the display give up what they showed; art nobody shows goes past the budget.
  if (seen_.size() > seenThisFrame_)
    for (auto it = seen_.begin(); it != seen_.end();) it = it->second.frame == frame_ ? std::next(it) : seen_.erase(it);
  // Only new art can push it over; while what is shown alone passes the budget, nothing is scanned again.
  if (artBytes_ <= artBudget_ || artBytes_ == sweptBytes_) return;
  // Least recently shown first, until the art fits the budget again.
  evictScratch_.clear();
  // A count of 1 means the map alone holds the art; objects and ad slots have references of their
  // own.
  for (const auto& [key, art] : art_)
    if (art.use_count() == 1) evictScratch_.emplace_back(art->shown, &key);
  std::sort(evictScratch_.begin(), evictScratch_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // The key pointers survive the erasing of other entries, since an unordered_map leaves its
  // remaining nodes in place.
  for (const auto& [shown, key] : evictScratch_) {
    if (artBytes_ <= artBudget_) break;
    const auto it = art_.find(*key);
    artBytes_ -= static_cast<std::size_t>(it->second->w) * it->second->h * 4;
    art_.erase(it);
  }
  sweptBytes_ = artBytes_;
}

void Painter::damage(const Quad& q, const View& view) {
  const float* c = q.corners;
  // A pixel of margin on each side takes in blended edges: x from 10.3 to 20.6 becomes 9 to 22,
  // the end exclusive.
  Box b{static_cast<int>(std::floor(std::min({c[0], c[2], c[4], c[6]}))) - 1,
        static_cast<int>(std::floor(std::min({c[1], c[3], c[5], c[7]}))) - 1,
        static_cast<int>(std::ceil(std::max({c[0], c[2], c[4], c[6]}))) + 1,
        static_cast<int>(std::ceil(std::max({c[1], c[3], c[5], c[7]}))) + 1};
  const int sx = static_cast<int>(view.x), sy = static_cast<int>(view.y);
  b = {std::max(b.x0, sx), std::max(b.y0, sy), std::min(b.x1, sx + view.width), std::min(b.y1, sy + view.height)};
  // Nothing of the quad lies on the stage, so there is nothing to repaint.
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  // Overlapping boxes merge, so no place is drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = damage_.begin(); it != damage_.end(); ++it)
      if (it->x0 <= b.x1 && b.x0 <= it->x1 && it->y0 <= b.y1 && b.y0 <= it->y1) {
        b = {std::min(b.x0, it->x0), std::min(b.y0, it->y0), std::max(b.x1, it->x1), std::max(b.y1, it->y1)};
        damage_.erase(it);
        merged = true;
        break;
      }
  }
  damage_.push_back(b);
}

// Built on first use and then kept with the art. The transparent border is one pixel wide: art of
// 3x2 becomes 5x4, its first pixel at index 6. The result is empty if there is no surface or it
// cannot be locked. The lock matters because SDL may hold the surface run-length encoded.
const std::vector<std::uint32_t>& Painter::mappedOf(Art& art) {
  if (art.mapped.empty() && art.surface != nullptr && SDL_LockSurface(art.surface) == 0) {
    const int stride = art.w + 2;
    art.mapped.assign(static_cast<std::size_t>(stride) * (art.h + 2), 0);
    for (int y = 0; y < art.h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(art.surface->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * art.surface->pitch);
      std::uint32_t* out = art.mapped.data() + static_cast<std::ptrdiff_t>(y + 1) * stride + 1;
      for (int x = 0; x < art.w; ++x) {  // premultiplied, so sampling between texels needs no division
        const std::uint32_t p = in[x], a = p >> 24;
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. At alpha 255 a
        // channel keeps its value.
        auto ch = [&](int shift) { return (((p >> shift) & 0xff) * a + 127) / 255 << shift; };
        out[x] = a << 24 | ch(16) | ch(8) | ch(0);
      }
    }
    SDL_UnlockSurface(art.surface);
  }
  return art.mapped;
}

// Art kept as a surface gets its texture when a quad first has to go through the renderer. After a
// failure the texture stays null and the next call tries again.
SDL_Texture* Painter::textureOf(Art& art) {
  if (art.texture == nullptr && art.surface != nullptr) {
    art.texture = SDL_CreateTextureFromSurface(renderer_, art.surface);
    if (art.texture != nullptr) SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeLinear);
  }
  return art.texture;
}

// Tries the paths in turn: row copy, SDL blit, drawMapped, then the renderer. The first three
// write into the target behind the renderer's back, so they flush its queue first; otherwise quads
// queued earlier would end up on top.
void Painter::drawQuad(const Quad& q, bool upright, SDL_Surface* target, const SDL_Rect& clip) {
  const float* c = q.corners;
  const float w = c[2] - c[0], h = c[7] - c[1];
  const bool ownSize =
      upright && std::abs(w - static_cast<float>(q.textureW)) < 1 && std::abs(h - static_cast<float>(q.textureH)) < 1;
  const SDL_BlendMode blend = q.opaque && q.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  // The channels must sit as in the art for pixels to be copied unchanged, and the pitch must
  // divide by 4 because drawMapped is given its stride in pixels.
  const bool rgb32 = target != nullptr && target->format->BytesPerPixel == 4 && target->format->Rmask == 0xff0000 &&
                     target->format->Gmask == 0xff00 && target->format->Bmask == 0xff && target->pitch % 4 == 0;
  if (ownSize && rgb32 && blend == SDL_BLENDMODE_NONE && q.r == 255 && q.g == 255 && q.b == 255 &&
      q.art->surface != nullptr && !SDL_MUSTLOCK(q.art->surface)) {
    // Opaque art onto an xRGB window surface: rows copied as they are. SDL would convert each pixel,
    // the alpha byte being all that differs, and the backdrop under every changed box comes this way.
    SDL_RenderFlush(renderer_);
    if (SDL_LockSurface(target) != 0) return;
    const SDL_Surface* s = q.art->surface;
    const int dx = static_cast<int>(std::lround(c[0])), dy = static_cast<int>(std::lround(c[1]));
    // memcpy knows no clip, so the range is cut to clip, target and art by hand. Example: a clip
    // from 50 to 150 and art 80 wide at 20 give x0 = 50 and x1 = 100 on a wide enough target, read
    // from the art's column 30.
    const int x0 = std::max({clip.x, 0, dx}), x1 = std::min({clip.x + clip.w, target->w, dx + s->w});
    const int y0 = std::max({clip.y, 0, dy}), y1 = std::min({clip.y + clip.h, target->h, dy + s->h});
    for (int y = y0; x0 < x1 && y < y1; ++y)
      std::memcpy(static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch + x0 * 4,
                  static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y - dy) * s->pitch + (x0 - dx) * 4,
                  static_cast<std::size_t>(x1 - x0) * 4);
    SDL_UnlockSurface(target);
    return;
  }
  if (ownSize && target != nullptr && q.art->surface != nullptr) {
    SDL_RenderFlush(renderer_);  // what the renderer has queued lies beneath
    SDL_Surface* s = q.art->surface;
    // These settings stick to the surface, and objects with different tints may share it, so they
    // are set before each blit.
    SDL_SetSurfaceColorMod(s, q.r, q.g, q.b);
    SDL_SetSurfaceAlphaMod(s, q.a);
    SDL_SetSurfaceBlendMode(s, blend);
    // The renderer's clip has no effect on a direct blit; the target needs its own, which draw
    // lifts at the end.
    SDL_SetClipRect(target, &clip);
    SDL_Rect dst{static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1])), q.textureW, q.textureH};
    SDL_BlitSurface(s, nullptr, target, &dst);
    return;
  }
  // Turned onto a 32-bit surface: sampled here, linearly as on the GPU and over twice as fast as the
  // software renderer's triangles (the nearest texel, a general blend per pixel). Its upright stretch
  // is quicker than this and stays.
  if (!upright && rgb32 && q.art->surface != nullptr) {
    const std::vector<std::uint32_t>& src = mappedOf(*q.art);
    if (src.empty()) return;
    SDL_RenderFlush(renderer_);
    if (SDL_LockSurface(target) != 0) return;
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, target->w), y1 = std::min(clip.y + clip.h, target->h);
    const Target t{static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, x0, y0, x1, y1};
    const std::uint8_t mod[4] = {q.r, q.g, q.b, q.a};
    if (x0 < x1 && y0 < y1) drawMapped(t, src.data(), q.textureW, q.textureH, c, mod);
    SDL_UnlockSurface(target);
    return;
  }
  SDL_Texture* texture = textureOf(*q.art);
  if (texture == nullptr) return;
  if (upright) {
    SDL_SetTextureColorMod(texture, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(texture, q.a);
    // Opaque art at full opacity is copied, not blended.
    SDL_SetTextureBlendMode(texture, blend);
    if (ownSize) {
      // Art drawn at its own size: a plain copy on whole pixels, the fast path of every renderer.
      const SDL_Rect dst{static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1])), q.textureW,
                         q.textureH};
      SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    } else {
      const SDL_FRect dst{c[0], c[1], w, h};
      SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    }
    return;
  }
  // Tint and opacity come with the vertices here. The texture's own may be left from an upright
  // draw of the same art and would be applied on top, so they go back to neutral.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const SDL_Color col{q.r, q.g, q.b, q.a};
  const SDL_Vertex v[4] = {{{c[0], c[1]}, col, {0, 0}},
                           {{c[2], c[3]}, col, {1, 0}},
                           {{c[4], c[5]}, col, {1, 1}},
                           {{c[6], c[7]}, col, {0, 1}}};
  // Two triangles that share the diagonal from top-left to bottom-right.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, idx, 6);
}

void Painter::draw(const View& view, bool full) {
  const SDL_Rect stageRect{static_cast<int>(view.x), static_cast<int>(view.y), view.width, view.height};
  SDL_RenderSetClipRect(renderer_, nullptr);
  wholeOutput_ = false;
  if (full) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Set for any full draw, also when the stage covers the output and there are no bars to clear.
    wholeOutput_ = true;
    if (stageRect.x > 0 || stageRect.y > 0 || stageRect.w < outW || stageRect.h < outH) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    // The whole stage becomes the single box, in place of whatever damage had collected.
    damage_.assign(1, Box{stageRect.x, stageRect.y, stageRect.x + stageRect.w, stageRect.y + stageRect.h});
  }
  // Asked for anew at each draw, so no surface pointer is kept from one frame to the next.
  SDL_Surface* target = target_ ? target_() : nullptr;
  // Sides parallel to the axes and not mirrored: a flipped quad fails the last two tests and is
  // drawn as a turned one.
  auto upright = [](const float* c) { return c[1] == c[3] && c[0] == c[6] && c[2] > c[0] && c[7] > c[1]; };
  // An opaque backdrop over the whole stage saves painting it white first.
  const bool backdrop = !quads_.empty() && quads_[0].opaque && quads_[0].a == 255 && upright(quads_[0].corners) &&
                        quads_[0].corners[0] <= view.x && quads_[0].corners[1] <= view.y &&
                        quads_[0].corners[4] >= view.x + static_cast<float>(view.width) &&
                        quads_[0].corners[5] >= view.y + static_cast<float>(view.height);
  // Within its clip, a box is rebuilt from the ground up in paint order, unchanged quads included,
  // because translucent art needs what lies beneath it.
  for (const Box& box : damage_) {
    const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(renderer_, &clip);
    if (!backdrop) {
      SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
      SDL_RenderFillRect(renderer_, &clip);
    }
    for (const Quad& q : quads_) {
      const float* c = q.corners;
      // Skips quads whose bounds miss the box by more than a pixel; the slack keeps those whose
      // blended edge may still reach in.
      if (std::max({c[0], c[2], c[4], c[6]}) < static_cast<float>(box.x0) - 1 ||
          std::min({c[0], c[2], c[4], c[6]}) > static_cast<float>(box.x1) + 1 ||
          std::max({c[1], c[3], c[5], c[7]}) < static_cast<float>(box.y0) - 1 ||
          std::min({c[1], c[3], c[5], c[7]}) > static_cast<float>(box.y1) + 1)
        continue;
      drawQuad(q, upright(c), target, clip);
    }
  }
  // Both clips are lifted, or they would confine whatever is drawn next to the last box.
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (target != nullptr) SDL_SetClipRect(target, nullptr);
}

}  // namespace stage::sdl
