// Drawing: the draw fixture rendered offscreen against committed goldens, and what an unchanged
// frame costs. HIJAIYAH_UPDATE_GOLDENS=1 (./dev goldens) writes the goldens instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/loader.hpp"
#include "engine/stage.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"
#include "front_ends/window/offscreen.hpp"
#include "front_ends/window/painter.hpp"
#include "front_ends/window/raster.hpp"

namespace {

namespace fs = std::filesystem;
using stage::sdl::Offscreen;

constexpr int kChannelTolerance = 4;        // per channel, for blitters that round differently
// The share is of the whole picture: one of 800 by 1280 has 1,024,000 pixels, so 102 of them could
// be off and still pass.
constexpr double kPixelsAllowedOff = 1e-4;  // share of pixels that may exceed it (edges)

// Members are initialised in the order they are declared, so def has to stay first: the stage is
// built from it and the canvas takes its size from it. Turning the echo off does not stop
// violations being recorded, and tests still read them from the stage.
struct Drawn {
  Drawn() : def(stage::loadStageDir(HIJAIYAH_DRAW_FIXTURE)), st(def, {}), out(def.width, def.height) {
    st.setViolationEcho(false);
    st.start();
  }
  stage::StageDef def;
  stage::Stage st;
  Offscreen out;
};

struct Golden {
  const char* name;
  const char* scene;  // plays from its first frame
  int intervals;      // then runs this many intervals
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Golden's namespace;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

class Goldens : public testing::TestWithParam<Golden> {};

TEST_P(Goldens, MatchWithinASmallTolerance) {
  const Golden& g = GetParam();
  Drawn d;
  d.st.root().playFrom(1, g.scene);
  d.st.advanceFrames(g.intervals);
  // A fixture that breaks a stage rule could still draw something, so this comes before the
  // picture is compared or written as a golden.
  ASSERT_TRUE(d.st.violations().empty()) << d.st.violations()[0].message;
  ASSERT_TRUE(d.out.paint(d.st.root(), true));
  const fs::path golden = fs::path(HIJAIYAH_GOLDEN_DIR) / (std::string(g.name) + ".png");
  std::string error;
  if (std::getenv("HIJAIYAH_UPDATE_GOLDENS") != nullptr) {
    ASSERT_TRUE(d.out.savePng(golden.string(), error)) << error;
    // The skip returns from the test body, so a run that writes goldens never compares a picture
    // with the file it has just made.
    GTEST_SKIP() << "wrote " << golden;
  }
  SDL_Surface* loaded = IMG_Load(golden.c_str());
  ASSERT_NE(loaded, nullptr) << golden << ": " << IMG_GetError() << "; ./dev goldens makes it";
  // A PNG loads in whatever pixel format suits the file. Converting it puts both pictures in the
  // same 32-bit layout, so that equal shifts below pick equal channels. The result is a new
  // surface, and the loaded one can be freed at once.
  SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  SDL_Surface* got = d.out.surface();
  // The loops take their bounds from the drawn picture alone, so a golden of another size must end
  // the test here or its rows would be read past their end.
  ASSERT_EQ(want->w, got->w);
  ASSERT_EQ(want->h, got->h);
  long off = 0;
  int worst = 0;
  for (int y = 0; y < got->h; ++y) {
    // Pitch is the length of a row in bytes and may exceed the width times four, so rows are
    // stepped as bytes and then read as pixels. The two surfaces keep their own pitch.
    const auto* a =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(got->pixels) + y * got->pitch);
    const auto* b =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch);
    for (int x = 0; x < got->w; ++x) {
      int diff = 0;
      // A pixel counts by its worst channel, alpha included: 0xff102030 against 0xff142036 differs
      // by 0, 4, 0 and 6, so its diff is 6 and it is over the tolerance of 4.
      for (int shift = 0; shift < 32; shift += 8)
        diff = std::max(diff,
                        std::abs(static_cast<int>((a[x] >> shift) & 0xff) - static_cast<int>((b[x] >> shift) & 0xff)));
      worst = std::max(worst, diff);
      off += diff > kChannelTolerance;
    }
  }
  SDL_FreeSurface(want);
  const double share = static_cast<double>(off) / (static_cast<double>(got->w) * got->h);
  if (share > kPixelsAllowedOff) {
    // The picture is kept outside the source tree, under the golden's name, so it can be compared
    // by eye without overwriting the golden.
    const fs::path actual = fs::temp_directory_path() / (std::string(g.name) + ".actual.png");
    d.out.savePng(actual.string(), error);
    ADD_FAILURE() << g.name << ": " << off << " pixels differ by more than " << kChannelTolerance << " (worst " << worst
                  << "); the picture drawn is " << actual << "; if the change is meant, ./dev goldens";
  }
}

// The name serves as golden file name and as test name suffix, so it must be unique and made of
// letters, digits and underscores. The two keyed_clip cases play the same scene, 0 and 11
// intervals in.
INSTANTIATE_TEST_SUITE_P(DrawFixture, Goldens,
                         testing::Values(Golden{"shapes", "bentuk", 0}, Golden{"latin_text", "tulisan", 0},
                                         Golden{"arabic_text", "arab", 0}, Golden{"keyed_clip_start", "gerak", 0},
                                         Golden{"keyed_clip_middle", "gerak", 11}),
                         [](const testing::TestParamInfo<Golden>& i) { return std::string(i.param.name); });

// Two things are watched: the result of paint, which says whether anything was drawn, and the
// painter's running count of art made. A change of text must raise the first every time, but the
// second only for a text not seen before.
TEST(Painter, AnUnchangedFrameIsNotDrawnAgainAndArtIsRasterisedOnce) {
  Drawn d;
  d.st.root().stopAt(1, "tulisan");
  ASSERT_TRUE(d.out.paint(d.st.root()));
  const auto made = d.out.painter().rasterised();
  EXPECT_EQ(made, 3u) << "one piece of art per distinct look";
  d.st.advanceFrames(5);
  EXPECT_FALSE(d.out.paint(d.st.root())) << "holding on a frame draws nothing";
  d.st.obj("txt_bilang").setText("bi");
  EXPECT_TRUE(d.out.paint(d.st.root()));
  EXPECT_EQ(d.out.painter().rasterised(), made + 1) << "a new text is rasterised once";
  EXPECT_FALSE(d.out.paint(d.st.root()));
  d.st.obj("txt_bilang").setText("ba");
  EXPECT_TRUE(d.out.paint(d.st.root()));
  EXPECT_EQ(d.out.painter().rasterised(), made + 1) << "art shown before comes from the cache";
}

// The text goes from its first value through "bi" and "bu" to "ba" with room for one screen's art.
// Each step has to drop the text no longer shown, so the final "ba" is made again and the count
// rises by three, not two.
TEST(Painter, ArtPastTheBudgetGoesLeastRecentlyShownFirstAndNeverWhileShown) {
  Drawn d;
  d.st.root().stopAt(1, "tulisan");
  d.out.paint(d.st.root());
  // Measured after the first paint, when the cache holds just what this scene shows, which makes
  // it the tightest budget that can still hold a full screen.
  const auto shown = d.out.painter().cachedBytes();
  d.out.painter().setArtBudget(shown);  // room for what the screen shows and nothing more
  const auto made = d.out.painter().rasterised();
  for (const char* text : {"bi", "bu", "ba"}) {
    d.st.obj("txt_bilang").setText(text);
    ASSERT_TRUE(d.out.paint(d.st.root()));
    EXPECT_LE(d.out.painter().cachedBytes(), shown) << text;
  }
  EXPECT_EQ(d.out.painter().rasterised(), made + 3) << "the text shown first was let go and made again";
  // A second canvas with its own empty cache draws the same stage from nothing. Had the first
  // painter dropped or mixed up art still on screen, the bytes would differ. The comparison takes
  // the pixels as one block, so it relies on rows without padding.
  Offscreen fresh(d.def.width, d.def.height);
  fresh.paint(d.st.root(), true);
  EXPECT_EQ(0, std::memcmp(d.out.surface()->pixels, fresh.surface()->pixels,
                           static_cast<std::size_t>(d.def.width) * d.def.height * 4))
      << "art on screen is never let go";
}

TEST(Painter, AnAnimationReusesItsArtFromFrameToFrame) {
  Drawn d;
  d.st.root().playFrom(1, "gerak");
  d.out.paint(d.st.root());
  const auto made = d.out.painter().rasterised();
  d.st.advanceFrames(1);  // the frame jumped to is shown for one interval
  for (int i = 0; i < 20; ++i) {
    d.st.advanceFrames(1);
    // Every interval must count as a change, otherwise the low rasterising count below could come
    // from frames that were not drawn at all.
    EXPECT_TRUE(d.out.paint(d.st.root())) << "interval " << i;
  }
  EXPECT_TRUE(d.st.violations().empty());
  // The face grows 20 % as it moves: within the stretch band; the mouth has two looks.
  EXPECT_LE(d.out.painter().rasterised(), made + 1);
}

// One canvas is painted with changes only and the other in full, from the same stage after every
// step. Pixels must match exactly, with no tolerance, since the same drawing code makes both; a
// difference means an area was not refreshed or was refreshed in the wrong stacking order.
TEST(Painter, DrawingOnlyWhatChangedGivesThePictureOfDrawingItAll) {
  Drawn d;
  Offscreen whole(d.def.width, d.def.height);
  d.st.root().playFrom(1, "gerak");
  auto face = d.st.createClip("wajah");
  d.st.addToDisplay(face);
  for (int i = 0; i < 24; ++i) {
    // Over the 24 steps the added face goes from x 600 to 25 and from y 200 to 890, so it uncovers
    // old ground as well as covering new.
    face->setX(static_cast<float>(600 - 25 * i));  // across the keyed face, both ways round
    face->setY(static_cast<float>(200 + 30 * i));
    d.st.advanceFrames(1);
    d.out.paint(d.st.root());
    whole.paint(d.st.root(), true);
    const auto* a = static_cast<const std::uint32_t*>(d.out.surface()->pixels);
    const auto* b = static_cast<const std::uint32_t*>(whole.surface()->pixels);
    long off = 0;
    for (int p = 0; p < d.def.width * d.def.height; ++p) off += a[p] != b[p];
    ASSERT_EQ(off, 0) << "interval " << i;
  }
}

TEST(Painter, CreatedObjectsAreDrawnWhereCodePutsThem) {
  Drawn d;
  d.st.root().stopAt(1, "bentuk");
  // This first paint gives the later ones a picture to start from, so adding and removing the clip
  // are tested as changes to a drawn frame.
  d.out.paint(d.st.root());
  auto face = d.st.createClip("wajah");
  face->setX(500);
  face->setY(1000);
  d.st.addToDisplay(face);
  ASSERT_TRUE(d.out.paint(d.st.root()));
  auto at = [&](int x, int y) {
    const auto* p = static_cast<const std::uint32_t*>(d.out.surface()->pixels);
    // Pitch is in bytes and the pixels are 32-bit words, hence the division by 4. The mask drops
    // alpha so that colours compare as plain RGB.
    return p[y * d.out.surface()->pitch / 4 + x] & 0xffffff;
  };
  // With the clip put at (500, 1000), this point lies 100 right of and 100 below its origin.
  EXPECT_EQ(at(600, 1100), 0xffcc80u) << "the face's fill";
  d.st.removeFromDisplay(*face);
  // Removal must itself count as a change: the spot has to be cleared although nothing new is
  // shown there.
  ASSERT_TRUE(d.out.paint(d.st.root()));
  EXPECT_EQ(at(600, 1100), 0xffffffu) << "the stage shows white where nothing is drawn";
}

// The app's own assets, with the stand-in ad service putting a banner, then an interstitial, over a
// stage that shows nothing of its own: the ad looks must exist and land where taps reach the ad.
TEST(Painter, AdsAreDrawnOverTheStageWhereTheServiceShowsThem) {
  stage::StageDef def = stage::loadStageDir(HIJAIYAH_APP_ASSETS);
  // With the root's children gone before the stage is built, the ground is plain white and a pixel
  // of another colour can only come from an ad.
  def.root.children.clear();
  stage::AdStandIn ads;
  stage::Stage st(def, {.ads = &ads});
  st.setViolationEcho(false);
  st.start();
  Offscreen out(def.width, def.height);
  out.painter().useAdLooks(def);
  auto at = [&](float x, float y) {
    const auto* p = static_cast<const std::uint32_t*>(out.surface()->pixels);
    return p[static_cast<int>(y) * out.surface()->pitch / 4 + static_cast<int>(x)] & 0xffffff;
  };
  // Samples two opposite corners just inside the rectangle and a point 2 pixels off its left and
  // right sides. For x 100 and w 300 the columns are 102 and 397 inside, 98 and 402 outside, so
  // art that is too small, too wide or shifted sideways is caught.
  auto drawn = [&](const stage::Rect& r) {
    return at(r.x + 2, r.y + 2) != 0xffffff && at(r.x + r.w - 3, r.y + r.h - 3) != 0xffffff &&
           at(r.x - 2, r.y + r.h / 2) == 0xffffff && at(r.x + r.w + 2, r.y + r.h / 2) == 0xffffff;
  };
  const stage::AdOptions marked{true, true};
  st.ads().initialise(marked);
  st.ads().placeBanner("pub-0000000000000000/1000000001", stage::BannerSize::Box300x250,
                       stage::BannerPosition::MiddleCentre, marked);
  st.ads().requestInterstitial("pub-0000000000000000/1000000002", marked);
  st.advanceTo(st.nowUs() + 3'000'000);
  ASSERT_TRUE(st.ads().view().banner);
  ASSERT_TRUE(out.paint(st.root(), true, st.ads().view()));
  EXPECT_TRUE(drawn(st.ads().view().bannerRect)) << "the box fills its place and nothing beside it";
  EXPECT_FALSE(out.paint(st.root(), false, st.ads().view())) << "an ad that stays costs no drawing";

  ASSERT_TRUE(st.ads().hasInterstitial());
  st.ads().presentInterstitial();
  // Kept as a copy, so the close button's rectangle stays at hand for the samples and the tap
  // below.
  const stage::AdView cover = st.ads().view();
  ASSERT_TRUE(cover.interstitial);
  ASSERT_TRUE(out.paint(st.root(), false, cover));
  EXPECT_NE(at(4, 640), 0xffffffu) << "the interstitial covers the stage";
  EXPECT_NE(at(cover.closeButton.x + cover.closeButton.w / 2, cover.closeButton.y + 6), at(4, 640))
      << "its close button stands out where the service takes the tap that closes it";
  // The tap goes through the stage like any other and lands 48 pixels inside the button's corner,
  // which ties the place drawn to the place that reacts.
  st.pointerDown(cover.closeButton.x + 48, cover.closeButton.y + 48);
  st.pointerUp(cover.closeButton.x + 48, cover.closeButton.y + 48);
  ASSERT_FALSE(st.ads().view().interstitial);
  ASSERT_TRUE(out.paint(st.root(), false, st.ads().view()));
  EXPECT_EQ(at(4, 640), 0xffffffu) << "closed, the stage shows again";
}

// Degenerate canvases, as a window resized very flat or very narrow gets, and edges far outside:
// the fill stays on the canvas and covers exactly what the path covers.
TEST(Raster, FillsOnAnyCanvasWithEdgesAnywhere) {
  using stage::sdl::Path;
  // Finite as a float, but the product of two such coordinates is not: 1e60 is far past the float
  // limit of about 3.4e38. Edge arithmetic done carelessly would turn into infinities here.
  constexpr float kFar = 1e30f;
  // The long side lies on x + y = 2e30 and the other two at -1e30, so every canvas pixel is well
  // inside. In the path named outside, one triangle ends at x -1 and the other starts at 1e5,
  // beyond the widest canvas of 5000.
  const Path everything = {{{-kFar, -kFar}, {3 * kFar, -kFar}, {-kFar, 3 * kFar}}};
  const Path wide = {{{-1e6f, -1e6f}, {1e6f, -1e6f}, {1e6f, 1e6f}, {-1e6f, 1e6f}}};
  const Path outside = {{{-kFar, -5}, {-1, -kFar}, {-1, 1e4f}}, {{1e5f, 0}, {kFar, 1}, {1e5f, kFar}}};
  // Nearly flat edges crossing the whole canvas, and one point at infinity.
  const Path slivers = {{{-5000, 0.3f}, {6000, 0.31f}, {-5000, 0.33f}},
                        {{0.4f, -3000}, {0.41f, 4000}, {0.45f, -3000}},
                        {{-1e9f, 9.99f}, {1e9f, 0.01f}, {5, 5}},
                        {{0, 0}, {INFINITY, 1}, {0, 2}}};
  struct Case {
    const char* what;
    const Path& path;
    int alpha;  // every pixel's alpha, or -1 for any
  };
  const Case paths[] = {{"far corners", everything, 255},
                        {"a square around it", wide, 255},
                        {"beside it", outside, 0},
                        {"slivers", slivers, -1}};
  // Sizes with a zero have no pixels to check; they pass if making and filling the canvas merely
  // returns. The long thin ones stretch one axis far beyond the other, both ways round.
  const int sizes[][2] = {{0, 0}, {0, 7}, {7, 0}, {1, 1}, {1024, 10}, {5000, 10}, {200, 1}, {10, 1024}, {1, 3000}};
  for (const auto& size : sizes)
    for (const auto& c : paths) {
      stage::sdl::Canvas canvas(size[0], size[1]);
      canvas.fill(c.path, {200, 10, 10, 255});
      // The slivers cover some pixels in part, so no single alpha is right for them; the fill
      // above still runs, which is what the case is for.
      if (c.alpha < 0) continue;
      int off = 0;
      for (int i = 0; i < size[0] * size[1]; ++i) off += static_cast<int>(canvas.pixels()[i] >> 24) != c.alpha;
      EXPECT_EQ(off, 0) << c.what << " on " << size[0] << "x" << size[1];
    }
}

// Art laid through a map: at its own size and turned a quarter it lands texel for texel where its
// corners say; under any corners, hostile ones too, nothing outside the clip is touched.
TEST(Raster, MappedArtLandsWhereItsCornersSayAndNowhereOutsideTheClip) {
  constexpr int kW = 6, kH = 4, kSide = 40;
  // Its alpha is 0x12 while every texel's is 0xff, so a pixel left alone cannot be mistaken for
  // drawn art.
  constexpr std::uint32_t kUntouched = 0x12345678;
  // The border is one texel wide, making the array 8 by 6 for art of 6 by 4. drawMapped is given
  // the inner size, while its rows here are kW + 2 apart.
  std::vector<std::uint32_t> art((kW + 2) * (kH + 2), 0);  // opaque texels in a transparent border
  // Column and row are coded into red and green, so a texel in the wrong place shows: texel (2, 1)
  // is 0xff503c07. The largest values, 200 and 180, still fit a byte.
  auto texel = [](int x, int y) { return 0xff000000u | static_cast<std::uint32_t>(x * 40) << 16 | (y * 60u) << 8 | 7u; };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) art[(y + 1) * (kW + 2) + x + 1] = texel(x, y);
  const std::uint8_t plain[4] = {255, 255, 255, 255};
  // Corners are x, y pairs for the art's top left, top right, bottom right and bottom left. In the
  // quarter turn the top edge runs down from (20, 10), so texel (2, 1) lands at (19 - 1, 10 + 2) =
  // (18, 12).
  struct Case {
    const char* what;
    float corners[8];
    int dx, dy, ux, uy, vx, vy;  // texel (x, y) lands at (dx + ux x + vx y, dy + uy x + vy y); ux 0: not checked
  };
  constexpr float kNan = NAN, kInf = INFINITY;
  const Case cases[] = {
      {"own size", {10, 10, 16, 10, 16, 14, 10, 14}, 10, 10, 1, 0, 0, 1},
      {"a quarter turn", {20, 10, 20, 16, 16, 16, 16, 10}, 19, 10, 0, 1, -1, 0},
      {"over everything", {-1e6f, -1e6f, 1e6f, -1e6f, 1e6f, 1e6f, -1e6f, 1e6f}, 0, 0, 0, 0, 0, 0},
      {"far off", {-1e30f, 5, 1e30f, 5, 1e30f, 1e30f, -1e30f, 1e30f}, 0, 0, 0, 0, 0, 0},
      {"not a number", {kNan, 0, 10, 0, 10, 10, 0, 10}, 0, 0, 0, 0, 0, 0},
      {"at infinity", {0, 0, kInf, 0, kInf, kInf, 0, kInf}, 0, 0, 0, 0, 0, 0},
      {"flat", {8, 8, 30, 8, 30, 8, 8, 8}, 0, 0, 0, 0, 0, 0},
      {"a sliver turned", {5, 5, 35, 35.001f, 35, 35.002f, 5, 5.001f}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> px(kSide * kSide, kUntouched);
    // The clip runs from 5 up to but not including 35 both ways, inside a 40 by 40 buffer. The
    // margin of 5 is real memory, so a stray write shows as a changed pixel there.
    const stage::sdl::Target t{px.data(), kSide, 5, 5, 35, 35};
    stage::sdl::drawMapped(t, art.data(), kW, kH, c.corners, plain);
    int outside = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (x < 5 || x >= 35 || y < 5 || y >= 35) outside += px[y * kSide + x] != kUntouched;
    EXPECT_EQ(outside, 0) << c.what;
    // Both must be 0 to skip the placement check: the quarter turn has ux 0 but uy 1, and is
    // checked.
    if (c.ux == 0 && c.uy == 0) continue;
    int landed = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        landed += px[(c.dy + c.uy * x + c.vy * y) * kSide + c.dx + c.ux * x + c.vx * y] == texel(x, y);
    EXPECT_EQ(landed, kW * kH) << c.what;
    // Counts the other way round: 1600 pixels less 24 texels leaves 1576 untouched, so art smeared
    // into the clip beyond its corners fails even when all texels landed.
    EXPECT_EQ(std::count(px.begin(), px.end(), kUntouched), kSide * kSide - kW * kH) << c.what << ": only the art";
  }
}

// The scale is the smaller of the two ratios and the spare room is halved. For 1000 by 1280 the
// ratios are 1.25 and 1, so the scale is 1 and the bars are (1000 - 800) / 2 = 100 wide.
TEST(View, TheStageFitsTheWindowCentredWithBars) {
  struct Case {
    int w, h;
    float scale, x, y;
  } cases[] = {{800, 1280, 1, 0, 0},
               {400, 640, 0.5f, 0, 0},
               {1000, 1280, 1, 100, 0},
               {800, 1600, 1, 0, 160},
               {1600, 2560, 2, 0, 0}};
  for (const auto& c : cases) {
    const auto v = stage::sdl::fitStage(c.w, c.h, 800, 1280);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.x, c.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.y, c.y) << c.w << "x" << c.h;
    // The stage's middle is sent to the window by hand and back through the view: at 400 by 640
    // the pixel is 0 + 400 * 0.5 = 200, which must map to 400 again.
    EXPECT_FLOAT_EQ(v.stageX(c.x + 400 * c.scale), 400) << "a pixel maps back to the stage point drawn there";
    EXPECT_FLOAT_EQ(v.stageY(c.y + 640 * c.scale), 640);
  }
}

}  // namespace

// The letter cards of the introduction and the reading items of a stage-2 page, drawn on every
// frame of their animation: nothing of a glyph may show beside its card, where the card at rest
// leaves the screen as it was.
TEST(LessonArt, AGlyphStaysInsideItsCardOnEveryFrameOfItsAnimation) {
  constexpr int kBand = 28;  // how far beside a card to look
  stage::StageDef def = stage::loadStageDir(HIJAIYAH_APP_ASSETS);
  stage::Stage st(def, {});
  st.setViolationEcho(false);
  st.start();
  Offscreen out(def.width, def.height);
  for (const char* scene : {"perkenalan", "tahap2_1", "tahap2_2", "tahap2_3"}) {
    st.root().stopAt(1, scene);
    std::vector<stage::DisplayObject*> cards;
    for (stage::DisplayObject* c : st.root().displayList())
      if (c->symbol().name.rfind("les_huruf", 0) == 0 || c->symbol().name == "les_bacaan") cards.push_back(c);
    // Without cards the band would be empty and every comparison below would pass, so a renamed
    // symbol has to fail here.
    ASSERT_GE(cards.size(), 2u) << scene;
    // The pixels near a card and on none of them, taken once.
    std::vector<int> beside;
    const SDL_Surface* s = out.surface();
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        bool near = false, on = false;
        for (const stage::DisplayObject* c : cards) {
          const stage::Rect r = c->stageBounds();
          on = on || r.contains(fx, fy);
          // The card's rectangle grown by kBand on all four sides, hence twice the band in width
          // and height. A pixel on a neighbouring card is left out, as that card's own animation
          // may change it.
          near = near || stage::Rect{r.x - kBand, r.y - kBand, r.w + 2 * kBand, r.h + 2 * kBand}.contains(fx, fy);
        }
        if (near && !on) beside.push_back(y * s->pitch / 4 + x);
      }
    auto band = [&] {
      std::vector<std::uint32_t> px;
      for (int i : beside) px.push_back(static_cast<const std::uint32_t*>(out.surface()->pixels)[i] & 0xffffff);
      return px;
    };
    // All cards are put at rest together before the reference is taken, since the band lies around
    // all of them and one still moving would spoil it.
    for (stage::DisplayObject* c : cards) c->stopAt(1);
    out.paint(st.root(), true);
    const std::vector<std::uint32_t> rest = band();
    // The first card's length sets how far all the cards are stepped.
    const int frames = cards[0]->symbol().scenes[0].count;
    for (int k = 2; k <= frames; ++k) {
      for (stage::DisplayObject* c : cards) c->stopAt(k);
      // Painted in full, so a difference in the band comes from the art on this frame and not from
      // what an earlier frame left behind.
      out.paint(st.root(), true);
      const std::vector<std::uint32_t> now = band();
      ASSERT_EQ(now.size(), rest.size());
      long off = 0;
      for (std::size_t i = 0; i < now.size(); ++i) off += now[i] != rest[i];
      EXPECT_EQ(off, 0) << scene << ": pixels beside the cards changed on their frame " << k;
    }
  }
}
