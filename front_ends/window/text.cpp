/*
 * Draws UTF-8 text onto a Canvas with SDL_ttf, mixing Arabic and other scripts in one line.
 * drawText cuts the text into lines and each line into runs of one script, measures them with
 * fonts from Fonts, shrinks the size until the widest line fits, then renders run by run and
 * composites with Canvas::over. Fonts opens faces on demand and keeps them by script, weight and
 * size until it is destroyed, so it must outlive the runs that borrow them.
 */
#include "front_ends/window/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#ifndef HIJAIYAH_FONT_ARABIC
#define HIJAIYAH_FONT_ARABIC "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"
#endif
#ifndef HIJAIYAH_FONT_LATIN
#define HIJAIYAH_FONT_LATIN "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
#endif

namespace stage::sdl {

namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// "X-Regular.ttf" -> "X-Bold.ttf", "X.ttf" -> "X-Bold.ttf".
std::string boldOf(const std::string& regular) {
  const auto r = regular.rfind("-Regular.");
  // The 9 skips "-Regular." with its dot, which "-Bold." puts back before the extension.
  if (r != std::string::npos) return regular.substr(0, r) + "-Bold." + regular.substr(r + 9);
  const auto dot = regular.rfind('.');
  return dot == std::string::npos ? regular : regular.substr(0, dot) + "-Bold" + regular.substr(dot);
}

// Order is preference. An empty result means no file was found, which Fonts::get turns into a null
// font.
std::string firstThatExists(std::initializer_list<std::string> paths) {
  for (const auto& p : paths)
    if (!p.empty() && std::filesystem::is_regular_file(p)) return p;
  return {};
}

// Reads one character at i, which must be inside s, and moves i past it. The lead byte tells how
// many bytes follow, each adding six bits: D8 A7 gives 0x18, then 0x18 << 6 | 0x27 = 0x627. A
// sequence cut off by the end of s stops there instead of reading on.
char32_t decode(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0f : extra == 1 ? b & 0x1f : b;
  while (extra-- > 0 && i < s.size()) c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3f);
  return c;
}

// Strong characters decide a run's script. Arabic-Indic digits fall in isArabic's ranges and so
// are strong, while ASCII digits are neutral.
bool isStrong(char32_t c) {
  return isArabic(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xc0 && c < 0x2000);
}

// A stretch of one script; neutral characters (spaces, digits, punctuation) join the run they stand
// in, and those before the first strong character join the run it starts.
struct Run {
  std::string text;
  bool arabic = false;
  bool strong = false;
  // Borrowed from Fonts; null when no face could be opened, and the run is then not drawn.
  TTF_Font* font = nullptr;
  int width = 0;
};

// An empty line yields no runs, yet drawText still gives it a line's height.
std::vector<Run> splitRuns(std::string_view line) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t start = i;
    const char32_t c = decode(line, i);
    const bool strong = isStrong(c), arabic = isArabic(c);
    if (runs.empty()) runs.emplace_back();
    // The first run has held only neutral characters so far, so it takes this script instead of a
    // new run starting.
    if (strong && !runs.back().strong) {
      runs.back().arabic = arabic;
      runs.back().strong = true;
    } else if (strong && arabic != runs.back().arabic) {
      runs.push_back({{}, arabic, true});
      // Spaces and punctuation between two scripts read in the line's direction: they leave a run
      // that goes against it for the next one.
      if (runs.front().arabic == arabic) {
        // Taken after the push_back, which may move the runs. In a Latin line such as "ab X, cd",
        // with X Arabic, the ", " first joins X's run and moves to the run of "cd" here.
        std::string& prev = runs[runs.size() - 2].text;
        std::size_t keep = prev.size();
        // Walks back over ASCII bytes that are not letters. It stops at the latest at the run's
        // own strong character, so prev never ends up empty.
        while (keep > 0 && static_cast<unsigned char>(prev[keep - 1]) < 0x80 &&
               !std::isalpha(static_cast<unsigned char>(prev[keep - 1])))
          --keep;
        runs.back().text = prev.substr(keep);
        prev.resize(keep);
      }
    }
    runs.back().text.append(line.substr(start, i - start));
  }
  return runs;
}

}  // namespace

// The last two ranges are the presentation forms, letters already shaped for their position in a
// word.
bool isArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06ff) || (c >= 0x0750 && c <= 0x077f) || (c >= 0x08a0 && c <= 0x08ff) ||
         (c >= 0xfb50 && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfeff);
}

FontFiles FontFiles::fromBuild() {
  const std::string arabic = HIJAIYAH_FONT_ARABIC, latin = HIJAIYAH_FONT_LATIN;
  // A bold slot may fall back to the regular file, ahead of the bold fallback face; Fonts::get
  // notices the equal paths and emboldens it.
  return {firstThatExists({arabic, kFallbackRegular}), firstThatExists({boldOf(arabic), arabic, kFallbackBold}),
          firstThatExists({latin, kFallbackRegular}), firstThatExists({boldOf(latin), latin, kFallbackBold})};
}

Fonts::Fonts(FontFiles files) : files_(std::move(files)) {
  TTF_Init();  // counted: each Fonts' TTF_Quit below undoes its own, so two can live at once
}

Fonts::~Fonts() {
  for (auto& [key, f] : open_)
    if (f != nullptr) TTF_CloseFont(f);
  TTF_Quit();
}

// The font stays owned by this object, so callers must not close it. A failed open is stored as
// null too, so the file is not tried again for that key.
TTF_Font* Fonts::get(bool arabic, bool bold, int pixels) {
  // Clamped before the key is made, so out-of-range sizes share one entry.
  pixels = std::clamp(pixels, 1, 4000);
  const auto key = std::make_tuple(arabic, bold, pixels);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  const std::string& file =
      arabic ? (bold ? files_.arabicBold : files_.arabic) : (bold ? files_.latinBold : files_.latin);
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
  if (f == nullptr) {
    // One flag serves both scripts and all sizes, so only the first failure is reported.
    if (!warned_)
      std::cerr << "hijaiyah: no font for " << (arabic ? "Arabic" : "Latin") << " text (" << file
                << "); it is not drawn\n";
    warned_ = true;
  } else {
    TTF_SetFontScriptName(f, arabic ? "Arab" : "Latn");
    TTF_SetFontDirection(f, arabic ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // The same file serves both weights, so SDL_ttf has to synthesise the bold.
    if (bold && file == (arabic ? files_.arabic : files_.latin)) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  open_.emplace(key, f);
  return f;
}

// The item's box is in its own units: (ox, oy) is subtracted first, then sx and sy scale to canvas
// pixels.
void drawText(Canvas& canvas, Fonts& fonts, const LookItem& item, std::string_view text, float ox, float oy, float sx,
              float sy) {
  std::vector<std::vector<Run>> lines;
  // The <= lets empty text, or text ending in a newline, produce a last empty line: "a\n" gives
  // two lines.
  for (std::size_t at = 0; at <= text.size();) {
    const auto nl = std::min(text.find('\n', at), text.size());
    lines.push_back(splitRuns(text.substr(at, nl - at)));
    at = nl + 1;
  }
  const float boxW = item.w * sx, boxH = item.h * sy;
  // One size for the whole text: the item's, shrunk until the widest line fits the box.
  int pixels = std::max(1, static_cast<int>(std::lround(item.size * sy)));
  int widest = 0, lineSkip = 0, ascent = 0;
  // Glyph widths don't scale exactly with size, so each new size is measured again. Drawing uses
  // the fonts and widths of the last measuring, even if pixels was lowered after it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    widest = lineSkip = ascent = 0;
    for (auto& runs : lines) {
      int w = 0;
      for (auto& r : runs) {
        r.font = fonts.get(r.arabic, item.bold, pixels);
        r.width = 0;
        if (r.font != nullptr && !r.text.empty()) TTF_SizeUTF8(r.font, r.text.c_str(), &r.width, nullptr);
        w += r.width;
      }
      widest = std::max(widest, w);
    }
    // Both scripts' fonts count even if the text uses one, so line spacing does not depend on
    // which script appears.
    for (bool arabic : {false, true})
      if (TTF_Font* f = fonts.get(arabic, item.bold, pixels)) {
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
        ascent = std::max(ascent, TTF_FontAscent(f));
      }
    if (widest <= boxW + 0.5f || pixels <= 1) break;
    // A 40 pixel font measuring 300 in a box 200 wide becomes floor(40 * 200 / 300) = 26.
    pixels = std::max(1, static_cast<int>(std::floor(static_cast<float>(pixels) * boxW / static_cast<float>(widest))));
  }
  const float blockH = static_cast<float>(lineSkip) * static_cast<float>(lines.size());
  const float left = (item.x - ox) * sx, top = (item.y - oy) * sy;
  float y = item.valign == Align::Start ? top
            : item.valign == Align::End ? top + boxH - blockH
                                        : top + (boxH - blockH) / 2;
  const SDL_Color white{255, 255, 255, 255};
  for (auto& runs : lines) {
    int w = 0;
    for (const auto& r : runs) w += r.width;
    float x = item.align == Align::Start ? left
              : item.align == Align::End ? left + boxW - static_cast<float>(w)
                                         : left + (boxW - static_cast<float>(w)) / 2;
    // The line reads right to left when its first strong character is Arabic: runs go from the right.
    const bool rtl = !runs.empty() && runs.front().arabic;
    // The cursor is the right edge of the next run in a right-to-left line and the left edge
    // otherwise. With x = 10 and w = 100, a first run 60 wide is drawn at 50 and the next, 40
    // wide, at 10.
    float cursor = rtl ? x + static_cast<float>(w) : x;
    const float baseline = y + static_cast<float>(ascent);
    for (const auto& r : runs) {
      if (r.font == nullptr || r.text.empty()) continue;
      SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
      if (s == nullptr) continue;
      // Canvas::over ignores surfaces of any other format, and the recolouring below relies on
      // this layout.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (argb == nullptr) continue;
      // Colour the white glyphs: the item's colour, the glyph coverage as alpha.
      SDL_LockSurface(argb);
      for (int row = 0; row < argb->h; ++row) {
        auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) + row * argb->pitch);
        for (int col = 0; col < argb->w; ++col)
          p[col] = (p[col] & 0xff000000u) | static_cast<std::uint32_t>(item.color.r) << 16 |
                   static_cast<std::uint32_t>(item.color.g) << 8 | item.color.b;
      }
      SDL_UnlockSurface(argb);
      const float runX = rtl ? cursor - static_cast<float>(r.width) : cursor;
      // Fonts with a smaller ascent start lower, so all runs in the line share one baseline.
      const float runY = baseline - static_cast<float>(TTF_FontAscent(r.font));
      // The colour's alpha is applied here as opacity, since the pixels carry glyph coverage
      // alone.
      canvas.over(argb, static_cast<int>(std::lround(runX)), static_cast<int>(std::lround(runY)),
                  static_cast<float>(item.color.a) / 255.0f);
      SDL_FreeSurface(argb);
      cursor += rtl ? -static_cast<float>(r.width) : static_cast<float>(r.width);
    }
    y += static_cast<float>(lineSkip);
  }
}

}  // namespace stage::sdl
