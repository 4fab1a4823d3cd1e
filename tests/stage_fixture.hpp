// Test helpers: a stage built from inline JSON, with recording services.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/loader.hpp"
#include "engine/stage.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"
#include "front_ends/headless/script.hpp"
#include "front_ends/headless/trace_file.hpp"

namespace testing_support {

class RecordingSound final : public stage::SoundOutput {
 public:
  int play(const stage::SoundDef& s) override {
    playing.push_back(s.name);
    return ++channels;
  }
  void stopAll() override {
    playing.clear();
    ++stops;
  }
  std::vector<std::string> playing;
  int channels = 0;
  int stops = 0;
};

class RecordingLinks final : public stage::LinkOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class FixedRandom final : public stage::RandomSource {
 public:
  double next() override { return values.empty() ? 0.0 : values[i++ % values.size()]; }
  std::vector<double> values;
  std::size_t i = 0;
};

// A stage on recording services and an ad stand-in of its own, with violations kept quiet.
template <class Random>
struct RecordingStage {
  RecordingStage(Random r, stage::AdStandIn::Settings adSettings, stage::StageDef d)
      : random(std::move(r)),
        def(std::make_unique<stage::StageDef>(std::move(d))),
        ads(std::make_unique<stage::AdStandIn>(adSettings)) {
    stage::Stage::Services s;
    s.sound = &sound;
    s.links = &links;
    s.trace = &trace;
    s.random = &random;
    s.ads = ads.get();
    st = std::make_unique<stage::Stage>(*def, s);
    st->setViolationEcho(false);
  }

  RecordingSound sound;
  RecordingLinks links;
  stage::headless::MemoryTrace trace;
  Random random;
  std::unique_ptr<stage::StageDef> def;
  std::unique_ptr<stage::AdStandIn> ads;  // outlives the stage it serves
  std::unique_ptr<stage::Stage> st;
};

// Loads the JSON as stage.json and builds a stage on it; the stage is not started.
struct StageFixture : RecordingStage<FixedRandom> {
  explicit StageFixture(const std::string& json, std::map<std::string, std::string> more = {},
                        stage::AdStandIn::Settings adSettings = {})
      : RecordingStage({}, adSettings, load(json, std::move(more))) {}
  static stage::StageDef load(const std::string& json, std::map<std::string, std::string> more) {
    more["stage.json"] = json;
    return stage::loadStageFiles(more);
  }
  stage::Stage& operator*() { return *st; }
  stage::Stage* operator->() { return st.get(); }
  int frame() { return st->root().currentFrame(); }
  void tap(const std::string& name) {
    auto* o = st->findShown(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    const auto b = o->stageBounds();
    st->pointerDown(b.x + b.w / 2, b.y + b.h / 2);
    st->pointerUp(b.x + b.w / 2, b.y + b.h / 2);
  }
  // Parses and runs headless commands on the stage; the script is called "s" in messages.
  stage::headless::ScriptResult run(const std::string& text, const std::vector<std::string>& extraVerbs = {}) {
    std::istringstream in(text);
    std::vector<stage::headless::Command> cmds;
    auto parsed = stage::headless::parseScript(in, cmds, extraVerbs);
    if (parsed.exitCode != 0) return parsed;
    return stage::headless::runScript(*st, cmds, "s");
  }
  // Handler names the trace shows, in order.
  std::vector<std::string> handlersRun() const {
    std::vector<std::string> out;
    for (const auto& l : trace.lines) {
      if (l.find("\"ev\":\"handler\"") == std::string::npos) continue;
      const auto a = l.find("\"name\":\"") + 8;
      out.push_back(l.substr(a, l.find('"', a) - a));
    }
    return out;
  }
};

}  // namespace testing_support
