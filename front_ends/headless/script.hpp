// Headless script runner: drives a stage on its virtual clock from a line-per-command script.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "engine/stage.hpp"

namespace stage::headless {

struct Command {
  int line = 0;
  std::string verb;               // "frames", "tap", "expect", ...
  std::vector<std::string> args;  // for expect: args[0] is what is expected
  std::string rest;               // expect text: the text after the name
  int count = 0;                  // frames N, expect frame N
  std::int64_t us = 0;            // seconds S, in microseconds
  float x = 0, y = 0;             // tap-at X Y
  std::string source;             // the line as written
};

// The longest run one line may ask for: far more than any walk needs, short enough to finish.
constexpr int kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = 36'000;
// tap-at coordinates: any point on or well off the stage.
constexpr double kMaxCoordinate = 1e6;

struct ScriptResult {
  int exitCode = 0;  // 0 every expect held, 1 one failed or the assets broke their contract, 2 a bad script
  std::string message;
};

// Parses the whole script first, so a typo fails before anything runs. Throws nothing. An extra verb
// is given with the names of its words, "screenshot FILE", and must be written with that many.
ScriptResult parseScript(std::istream& in, std::vector<Command>& out, const std::vector<std::string>& extraVerbs = {});

// Extra commands a front end adds (the screenshot command, say): return false if the verb is not
// theirs, set error on failure.
using CommandHook = std::function<bool(Stage&, const Command&, std::string& error)>;

ScriptResult runScript(Stage& stage, const std::vector<Command>& commands, const std::string& scriptName,
                       const CommandHook& hook = {});

}  // namespace stage::headless
