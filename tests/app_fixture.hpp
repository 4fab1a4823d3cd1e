// The real app on its real assets, headless and seeded, for app-behaviour tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "composition/modules.hpp"
#include "engine/loader.hpp"
#include "front_ends/headless/script.hpp"
#include "front_ends/headless/trace_file.hpp"
#include "tests/stage_fixture.hpp"

namespace testing_support {

// A script line: time for a child to see a new screen before tapping again where it changed.
inline const std::string kLook = "seconds 0.3\n";

struct AppFixture : RecordingStage<stage::SeededRandom> {
  // The app as built; with settings, the app on those settings instead of the build's; with ad
  // settings, on a device whose ads behave so.
  explicit AppFixture(std::uint64_t seed = 1, std::optional<app::Settings> settings = std::nullopt,
                      stage::AdStandIn::Settings adSettings = {})
      : RecordingStage(stage::SeededRandom(seed), adSettings, stage::loadStageDir(HIJAIYAH_ASSETS_DIR)) {
    app = settings ? std::make_unique<app::AppTimeline>(*st, *settings, composition::allModules())
                   : composition::makeApp(*st);
  }
  // The app on a copy of assets already loaded, for tests that build many apps.
  AppFixture(const stage::StageDef& loaded, std::uint64_t seed)
      : RecordingStage(stage::SeededRandom(seed), {}, stage::StageDef(loaded)) {
    app = composition::makeApp(*st);
  }
  // Runs script lines (the headless commands); fails the test with the script's message.
  void run(const std::string& script) {
    std::istringstream in(script);
    std::vector<stage::headless::Command> cmds;
    auto parsed = stage::headless::parseScript(in, cmds);
    ASSERT_EQ(parsed.exitCode, 0) << parsed.message;
    auto r = stage::headless::runScript(*st, cmds, "script");
    ASSERT_EQ(r.exitCode, 0) << r.message;
  }
  int frame() { return st->root().currentFrame(); }

  std::unique_ptr<stage::App> app;  // goes before the stage it runs on
};

}  // namespace testing_support
