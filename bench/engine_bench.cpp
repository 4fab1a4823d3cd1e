// The engine's hot path: one frame interval of a busy screen and of the bubble game, and loading an
// app-sized asset file.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "composition/modules.hpp"
#include "engine/loader.hpp"
#include "engine/stage.hpp"

// Every heap allocation in the process is counted, so the benchmark can show none per interval.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A held screen: 140 buttons, 30 playing clips with two children each (steady: no child comes or goes), a boundary, and
// 129 created balloons that 160 FrameTick handlers move and test against the boundary, as the bubble game does.
std::string busyScreen() {
  std::string j = R"({"stage": {"width": 800, "height": 1280, "fps": 30},
    "scenes": [{"name": "s", "frames": 2}],
    "symbols": {"btn": {"size": [100, 100]}, "wall": {"size": [800, 10]},
      "anim": {"size": [100, 100], "frames": 20, "labels": {"a": 1, "b": 10},
               "children": [{"name": "c1", "kind": "Button", "symbol": "btn"},
                            {"name": "c2", "kind": "Button", "symbol": "btn"}]},
      "balloon": {"size": [120, 120], "frames": 8, "labels": {"utuh": 1, "hancur": 5}}},
    "placements": [{"name": "kenagelembung", "kind": "Clip", "symbol": "wall", "frames": [1, 2], "at": [0, 0]})";
  for (int i = 0; i < 140; ++i)
    j += R"(,{"name": "b)" + std::to_string(i) + R"(", "kind": "Button", "symbol": "btn", "frames": [1, 2], "at": [)" +
         std::to_string(i % 8 * 100) + "," + std::to_string(i / 8 * 60) + "]}";
  for (int i = 0; i < 30; ++i)
    j += R"(,{"name": "k)" + std::to_string(i) +
         R"(", "kind": "Clip", "symbol": "anim", "frames": [1, 2], "at": [0, 0]})";
  return j + "]}";
}

void BM_FrameInterval(benchmark::State& state) {
  const stage::StageDef def = stage::loadStageFiles({{"stage.json", busyScreen()}});
  stage::SeededRandom random(1);
  stage::Stage::Services services;
  services.random = &random;
  stage::Stage st(def, services);
  std::vector<stage::ObjectPtr> balloons;
  const int wall = st.fieldId("kenagelembung");
  for (int i = 0; i < 160; ++i) {
    st.defineHandler("balongerak" + std::to_string(i), [&, i](const stage::Event&) {
      stage::DisplayObject& b = *balloons[i % balloons.size()];
      b.setY(b.y() - 5);
      if (stage::DisplayObject* k = st.field(wall); k != nullptr && st.boundsOverlap(b, *k)) {
        b.setY(600 + 20 * st.random(23));
        b.stopAt("utuh");
      }
    });
  }
  st.bindFrameScript(1, "frame1", [&] {
    st.root().stop();
    for (int i = 0; i < 129; ++i) {
      auto b = st.createClip("balloon");
      st.addToDisplay(b);
      b->setX(static_cast<float>(i % 6 * 120));
      b->setY(static_cast<float>(300 + i * 7));
      balloons.push_back(b);
    }
    for (int i = 0; i < 160; ++i) st.root().on(stage::EventKind::FrameTick, "balongerak" + std::to_string(i));
  });
  st.start();
  st.advanceFrames(100);  // reach steady state: every buffer at its working size
  const long before = gAllocations.load();
  for (auto _ : state) st.advanceFrames(1);
  const long allocs = gAllocations.load() - before;
  state.counters["allocs_per_interval"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  int shown = 0;
  struct Count {
    static int of(const stage::DisplayObject& o) {
      int n = 0;
      for (auto* c : o.displayList()) n += c->shown() ? 1 + of(*c) : 0;
      return n;
    }
  };
  shown = Count::of(st.root());
  state.counters["shown_objects"] = shown;
}
BENCHMARK(BM_FrameInterval)->Unit(benchmark::kMicrosecond);

// About the app's size: 11 scenes, 150 symbols, 400 placements.
std::string appSizedFile() {
  std::string j = R"({"stage": {"width": 800, "height": 1280, "fps": 30}, "scenes": [)";
  for (int s = 0; s < 11; ++s)
    j += std::string(s ? "," : "") + R"({"name": "scene)" + std::to_string(s) + R"(", "frames": 600, "labels": {"l)" +
         std::to_string(s) + R"(a": )" + std::to_string(s * 600 + 5) + R"(, "l)" + std::to_string(s) + R"(b": )" +
         std::to_string(s * 600 + 50) + "}}";
  j += R"(], "symbols": {"part": {"frames": 12})";
  for (int i = 0; i < 150; ++i)
    j += R"(,"sym)" + std::to_string(i) +
         R"(": {"size": [120, 120], "frames": 24, "labels": {"bicara": 1, "datang": 12},
            "children": [{"name": "mulut", "kind": "Clip", "symbol": "part", "frames": [1, 12]}],
            "look": [{"rect": [0, 0, 120, 120], "radius": 12, "fill": "#ffd54a"}, {"text": "{latin}", "box": [0, 0, 120, 120], "size": 40}]})";
  j += R"(}, "placements": [)";
  for (int i = 0; i < 400; ++i)
    j += std::string(i ? "," : "") + R"({"name": "obj)" + std::to_string(i) + R"(", "kind": "Button", "symbol": "sym)" +
         std::to_string(1 + i % 149) + R"(", "frames": [)" + std::to_string(1 + i * 16) + "," +
         std::to_string(10 + i * 16) + R"(], "at": [100, 200], "size": [240, 240], "depth": )" + std::to_string(i % 5) +
         R"(, "params": {"latin": "ba"}})";
  return j + "]}";
}

void BM_LoadAppSizedFile(benchmark::State& state) {
  const std::string text = appSizedFile();
  for (auto _ : state) {
    auto def = stage::loadStageFiles({{"stage.json", text}});
    benchmark::DoNotOptimize(def);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadAppSizedFile)->Unit(benchmark::kMillisecond);

// The bubble game as it runs: a level held while its eight balloons rise, restart and the countdown
// ticks, after every level has been set up once (all 152 rise handlers attached). A game that runs
// out starts again, outside the counted intervals.
void BM_AppBubbleInterval(benchmark::State& state) {
  const stage::StageDef def = stage::loadStageDir(HIJAIYAH_APP_ASSETS);
  stage::SeededRandom random(1);
  stage::Stage::Services services;
  services.random = &random;
  stage::Stage st(def, services);
  auto app = composition::makeApp(st);
  st.start();
  st.root().playFrom(1, "gelembung");
  for (int n = 2; n <= 19; ++n) {
    char label[8];
    std::snprintf(label, sizeof label, "g%d", n);
    st.root().playFrom(label);
  }
  st.advanceFrames(300);
  long allocs = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    st.advanceFrames(1);
    allocs += gAllocations.load() - before;
    if (st.root().currentFrame() == 6405) {
      state.PauseTiming();
      st.root().playFrom(1, "gelembung");
      st.advanceFrames(300);
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_interval"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_AppBubbleInterval)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
