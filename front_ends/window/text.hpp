// Text for cached art: fonts by script, Arabic shaped right to left, lines laid out in a box.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/model.hpp"
#include "front_ends/window/raster.hpp"

typedef struct _TTF_Font TTF_Font;

namespace stage::sdl {

// Font files by script and weight. The defaults are the build's settings (HIJAIYAH_FONT_*).
struct FontFiles {
  std::string arabic, arabicBold, latin, latinBold;
  static FontFiles fromBuild();  // the first of the configured files and the fallbacks that exists
};

class Fonts {
 public:
  explicit Fonts(FontFiles files);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Open at this many pixels, with shaping set for its script; null if the file cannot be used.
  TTF_Font* get(bool arabic, bool bold, int pixels);

 private:
  FontFiles files_;
  std::map<std::tuple<bool, bool, int>, TTF_Font*> open_;
  bool warned_ = false;
};

// Draws the text item's resolved text into its box on the canvas; `toPixels` maps look units to
// canvas pixels (x' = (x - ox) * sx, y' = (y - oy) * sy).
void drawText(Canvas& canvas, Fonts& fonts, const LookItem& item, std::string_view text, float ox, float oy, float sx,
              float sy);

// True for code points of the Arabic blocks (letters, harakat, presentation forms).
bool isArabic(char32_t c);

}  // namespace stage::sdl
