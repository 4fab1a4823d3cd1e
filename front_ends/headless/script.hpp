// Headless script runner: drives a stage on its virtual clock from a line-per-command script.
#pragma once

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
  double number = 0;
  std::string source;  // the line as written
};

struct ScriptResult {
  int exitCode = 0;  // 0 every expect held, 1 one failed or the assets broke their contract, 2 a bad script
  std::string message;
};

// Parses the whole script first, so a typo fails before anything runs. Throws nothing.
ScriptResult parseScript(std::istream& in, std::vector<Command>& out, const std::vector<std::string>& extraVerbs = {});

// Extra commands a front end adds (the screenshot command, say): return false if the verb is not
// theirs, set error on failure.
using CommandHook = std::function<bool(Stage&, const Command&, std::string& error)>;

ScriptResult runScript(Stage& stage, const std::vector<Command>& commands, const std::string& scriptName,
                       const CommandHook& hook = {});

}  // namespace stage::headless
