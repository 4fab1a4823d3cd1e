// Drawing speed: a busy stage (100 objects, 40 text boxes, 20 animating clips) at 800 x 1280 in the
// software renderer. Targets: at most 4 ms for a frame where the clips move, 1 ms when nothing changed.
#include <benchmark/benchmark.h>

#include <string>

#include "composition/modules.hpp"
#include "engine/loader.hpp"
#include "engine/stage.hpp"
#include "front_ends/window/offscreen.hpp"

namespace {

std::string busyStage() {
  std::string j = R"({"stage": {"width": 800, "height": 1280, "fps": 30},
    "scenes": [{"name": "sibuk", "frames": 60}],
    "symbols": {
      "latar": {"size": [800, 1280], "look": [{"rect": [0, 0, 800, 1280], "fill": "#fff8e1"}]},
      "tombol": {"size": [96, 96], "look": [
        {"rect": [0, 0, 96, 96], "radius": 20, "fill": "#ffd54a", "line": "#5d4037", "lineWidth": 4},
        {"ellipse": [24, 24, 48, 48], "fill": "#1e88e5"}]},
      "kotak": {"size": [180, 56], "look": [
        {"rect": [0, 0, 180, 56], "radius": 12, "fill": "#ffffffc0"},
        {"text": "{text}", "box": [0, 0, 180, 56], "size": 30, "color": "#212121"}]},
      "balon": {"size": [110, 140], "frames": 6, "look": [
        {"ellipse": [0, 0, 110, 120], "fill": "#e53935", "line": "#b71c1c", "lineWidth": 3},
        {"polygon": [[45, 118], [65, 118], [55, 140]], "fill": "#b71c1c"},
        {"text": "{huruf}", "box": [0, 10, 110, 100], "size": 60, "color": "#ffffff"},
        {"ellipse": [20, 20, 20, 30], "fill": "#ffffff80", "frames": [1, 3]}]}
    },
    "placements": [{"name": "latar", "symbol": "latar", "frames": [1, 60], "tap": false})";
  for (int i = 0; i < 100; ++i)
    j += R"(, {"name": "btn)" + std::to_string(i) +
         R"(", "kind": "Button", "symbol": "tombol", "frames": [1, 60], "at": [)" + std::to_string(10 + (i % 10) * 78) +
         ", " + std::to_string(20 + (i / 10) * 76) + "]}";
  const char* texts[] = {"ba", "بَ", "skor 120", "بِسْمِ", "waktu 60"};
  for (int i = 0; i < 40; ++i)
    j += R"(, {"name": "txt)" + std::to_string(i) +
         R"(", "kind": "TextLabel", "symbol": "kotak", "frames": [1, 60], "at": [)" +
         std::to_string(10 + (i % 4) * 196) + ", " + std::to_string(800 + (i / 4) * 46) + R"(], "text": ")" +
         texts[i % 5] + "\"}";
  const char* letters[] = {"ا", "ب", "ت", "ث", "ج"};
  for (int i = 0; i < 20; ++i) {
    const int x = 20 + (i % 5) * 150, y = 300 + (i / 5) * 120;
    j += R"(, {"name": "mc_balon)" + std::to_string(i) +
         R"(", "kind": "Clip", "symbol": "balon", "frames": [1, 60], "params": {"huruf": ")" + letters[i % 5] +
         R"("}, "keys": [{"frame": 1, "at": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "scale": [1, 1], "rotate": 0}, {"frame": 60, "at": [)" + std::to_string(x + 30) + ", " +
         std::to_string(y - 200) + R"(], "scale": [1.2, 1.2], "rotate": )" + (i % 4 == 0 ? "30" : "0") + "}]}";
  }
  return j + "]}";
}

struct Busy {
  Busy() : def(stage::loadStageFiles({{"stage.json", busyStage()}})), st(def, {}), out(def.width, def.height) {
    st.start();
    for (int i = 0; i < 60; ++i) {  // every look drawn once, so the runs below meet a warm cache
      st.advanceFrames(1);
      out.paint(st.root());
    }
  }
  stage::StageDef def;
  stage::Stage st;
  stage::sdl::Offscreen out;
};

void BM_FrameWhereClipsMove(benchmark::State& state) {
  Busy b;
  for (auto _ : state) {
    b.st.advanceFrames(1);
    benchmark::DoNotOptimize(b.out.paint(b.st.root()));
  }
  state.counters["rasterised"] = static_cast<double>(b.out.painter().rasterised());
}
BENCHMARK(BM_FrameWhereClipsMove)->Unit(benchmark::kMillisecond);

void BM_FrameWhereNothingChanged(benchmark::State& state) {
  Busy b;
  b.st.root().stop();
  for (int i = 0; i < 7; ++i) b.st.advanceFrames(1);  // the balloons' own frames come round to a still look
  b.out.paint(b.st.root());
  for (auto _ : state) benchmark::DoNotOptimize(b.out.paint(b.st.root()));
}
BENCHMARK(BM_FrameWhereNothingChanged)->Unit(benchmark::kMillisecond);

void BM_WholeFrameRedrawnFromCache(benchmark::State& state) {
  Busy b;
  for (auto _ : state) benchmark::DoNotOptimize(b.out.paint(b.st.root(), true));
}
BENCHMARK(BM_WholeFrameRedrawnFromCache)->Unit(benchmark::kMillisecond);

// The app's own screens as the window draws them, one interval after another: the title (children
// talking, clouds drifting), the safari ride and a level of the bubble game.
struct AppScreen {
  explicit AppScreen(int intervals)
      : def(stage::loadStageDir(HIJAIYAH_APP_ASSETS)),
        st(def, {}),
        app(composition::makeApp(st)),
        out(def.width, def.height) {
    st.start();
    st.advanceFrames(intervals);
    for (int i = 0; i < 90; ++i) {
      st.advanceFrames(1);
      out.paint(st.root());
    }
  }
  stage::StageDef def;
  stage::Stage st;
  std::unique_ptr<stage::App> app;
  stage::sdl::Offscreen out;
};

void BM_AppTitleFrame(benchmark::State& state) {
  AppScreen a(130);
  for (auto _ : state) {
    a.st.advanceFrames(1);
    benchmark::DoNotOptimize(a.out.paint(a.st.root()));
  }
}
BENCHMARK(BM_AppTitleFrame)->Unit(benchmark::kMillisecond);

// The safari ride, where the whole scenery moves on every interval.
void BM_AppSafariRideFrame(benchmark::State& state) {
  AppScreen a(130);
  a.st.root().playFrom("safari1", "safarihijaiyah");
  for (int i = 0; i < 90; ++i) {
    a.st.advanceFrames(1);
    a.out.paint(a.st.root());
  }
  for (auto _ : state) {
    a.st.advanceFrames(1);
    if (a.st.root().currentFrame() >= 4400) a.st.root().playFrom("safari1");  // never the still end
    benchmark::DoNotOptimize(a.out.paint(a.st.root()));
  }
  state.counters["rasterised"] = static_cast<double>(a.out.painter().rasterised());
}
BENCHMARK(BM_AppSafariRideFrame)->Unit(benchmark::kMillisecond);

// A bubble level: eight balloons rise on every interval while the countdown ticks; a game that
// runs out starts again.
void BM_AppBubbleLevelFrame(benchmark::State& state) {
  AppScreen a(130);
  a.st.root().playFrom(1, "gelembung");
  for (auto _ : state) {
    a.st.advanceFrames(1);
    if (a.st.root().currentFrame() == 6405) a.st.root().playFrom(1, "gelembung");
    benchmark::DoNotOptimize(a.out.paint(a.st.root()));
  }
  state.counters["rasterised"] = static_cast<double>(a.out.painter().rasterised());
}
BENCHMARK(BM_AppBubbleLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
