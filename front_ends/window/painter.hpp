// Draws what the stage shows through an SDL renderer; the window and the screenshots share it.
//
// Each shown object with a look is one textured quad. The look is rasterised once into a texture
// for its visible items, texts and pixel size, and kept while it is used; a frame whose quads are
// all as before is not drawn again, and on a target that keeps its pixels only the places where
// quads changed are drawn again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ads.hpp"
#include "engine/stage.hpp"
#include "front_ends/window/text.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace stage::sdl {

// Where the stage lands in the renderer's pixels: scaled by `scale`, its top-left at (x, y).
struct View {
  float scale = 1, x = 0, y = 0;
  int width = 0, height = 0;  // the stage's size in pixels on the output, rounded
  bool operator==(const View&) const = default;
  // Stage coordinates of an output pixel.
  float stageX(float px) const { return (px - x) / scale; }
  float stageY(float py) const { return (py - y) / scale; }
};

// The stage fitted into an output of this size, centred, with bars on the sides that are left over.
View fitStage(int outW, int outH, int stageW, int stageH);

class Painter {
 public:
  Painter(SDL_Renderer* renderer, Fonts& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the frame, with what the ad service shows over it, unless it would look exactly as the
  // last one drawn; true when it drew. With `retained`, the target still holds the last frame
  // painted, so only what changed is drawn.
  bool paint(DisplayObject& root, const View& view, bool force = false, bool retained = true, const AdView& ads = {});

  // Ads are drawn with the looks of the stage's symbols of these names; a missing one is not drawn.
  static constexpr const char* kAdBanner = "ad_look_banner";
  static constexpr const char* kAdBox = "ad_look_box";
  static constexpr const char* kAdInterstitial = "ad_look_interstitial";
  static constexpr const char* kAdClose = "ad_look_close";
  void useAdLooks(const StageDef& def);

  // Where the renderer is SDL's software one on a surface: art is kept as surfaces drawn straight onto
  // it (opaque art copied, small art run-length encoded, turned art sampled by drawMapped), several
  // times faster than the renderer's per-pixel blend; upright scaled art still goes through the renderer.
  void drawInto(std::function<SDL_Surface*()> target) { target_ = std::move(target); }

  std::size_t rasterised() const { return rasterised_; }  // looks rasterised so far
  std::size_t cached() const { return art_.size(); }
  std::size_t cachedBytes() const { return artBytes_; }
  // Past this many bytes of rasterised art, the art shown longest ago that no object shows goes.
  void setArtBudget(std::size_t bytes) { artBudget_ = bytes; }

  // Where the last paint drew, in output pixels; `wholeOutput` when it cleared the letterbox bars too.
  struct Box {
    int x0, y0, x1, y1;
  };
  const std::vector<Box>& drawnBoxes() const { return damage_; }
  bool drewWholeOutput() const { return wholeOutput_; }

 private:
  struct Art;
  using Mask = std::array<std::uint64_t, 4>;
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  };
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
  };
  // What an object showed last frame, so an unchanged one costs a comparison.
  struct Seen {
    const SymbolDef* symbol = nullptr;
    Mask mask{};
    int w = 0, h = 0;
    bool usesText = false;  // its look shows {text}
    std::string text;
    std::shared_ptr<Art> art;
    std::uint64_t frame = 0;
  };
  struct Quad {
    Art* art = nullptr;
    int textureW = 0, textureH = 0;
    bool opaque = false;    // every pixel of the art is opaque
    float corners[8] = {};  // top-left, top-right, bottom-right, bottom-left
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Quad&) const = default;
  };

  void walk(DisplayObject& parent, const Affine& m, float baseSx, float baseSy, float keySx, float keySy, float alpha,
            const Tint& tint);
  void emit(DisplayObject& o, const Affine& m, float rasterSx, float rasterSy, float alpha, const Tint& tint);
  void overlay(const SymbolDef* sym, const Rect& r, const Affine& m);
  void pushQuad(Art& art, const SymbolDef& sym, const Affine& m, float alpha, const Tint& tint);
  // `o` gives the texts of {name}s; with none they are empty.
  std::shared_ptr<Art> artFor(const SymbolDef& sym, const DisplayObject* o, const Mask& mask, int w, int h);
  std::shared_ptr<Art> rasterise(const SymbolDef& sym, const DisplayObject* o, const Mask& mask, int w, int h);
  SDL_Surface* image(const std::string& path);
  void draw(const View& view, bool full);
  void drawQuad(const Quad& q, bool upright, SDL_Surface* target, const SDL_Rect& clip);
  SDL_Texture* textureOf(Art& art);
  const std::vector<std::uint32_t>& mappedOf(Art& art);
  void damage(const Quad& q, const View& view);
  void sweep();

  SDL_Renderer* renderer_;
  std::function<SDL_Surface*()> target_;
  Fonts* fonts_;
  std::uint64_t frame_ = 0;
  std::size_t seenThisFrame_ = 0;
  std::size_t rasterised_ = 0;
  std::unordered_map<std::uint64_t, Seen> seen_;               // by object serial
  std::unordered_map<std::string, std::shared_ptr<Art>> art_;  // by what the look shows at what size
  std::size_t artBytes_ = 0;
  std::unordered_map<std::string, SDL_Surface*> images_;
  std::vector<Quad> quads_, drawn_;
  std::vector<Box> damage_;
  bool wholeOutput_ = false;
  std::size_t artBudget_, sweptBytes_ = 0;
  std::vector<std::pair<std::uint64_t, const std::string*>> evictScratch_;
  View drawnView_;
  bool drewOnce_ = false;
  std::string keyScratch_;
  const SymbolDef* adBanner_ = nullptr;
  const SymbolDef* adBox_ = nullptr;
  const SymbolDef* adInterstitial_ = nullptr;
  const SymbolDef* adClose_ = nullptr;
  std::shared_ptr<Art> adArt_[4];  // the last art of each, so a shown ad costs no lookup
};

}  // namespace stage::sdl
