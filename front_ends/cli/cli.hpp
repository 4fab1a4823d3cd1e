// The command line: finds and loads the assets, builds the app on a stage, runs it headless or in a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app_host.hpp"
#include "engine/stage.hpp"
#include "front_ends/headless/script.hpp"

namespace stage::cli {

struct Options {
  bool headless = false;
  std::string script;  // file, or "-" for standard input
  std::optional<std::uint64_t> seed;
  std::string trace;
  std::string assets;
  int screenshotAt = -1;  // --screenshot-at: after this many intervals, headless, write the picture
  std::string screenshotFile;
  bool adsSupported = true;  // --ads supported|unsupported
  bool adFill = true;        // --ad-fill always|never
};

// A real device: opened before the stage is built (it provides sound and links), then runs the
// stage until the app exits.
class WindowFrontEnd {
 public:
  virtual ~WindowFrontEnd() = default;
  virtual bool open(const Options& o, const StageDef& def, std::string& error) = 0;
  virtual SoundOutput* sound() = 0;
  virtual LinkOpener* links() = 0;
  virtual int run(Stage& stage) = 0;  // the exit status
};
using WindowFactory = std::function<std::unique_ptr<WindowFrontEnd>()>;

// Extra script commands and options a front end adds (screenshots).
struct Extensions {
  WindowFactory window;
  std::vector<std::string> scriptVerbs;
  headless::CommandHook scriptHook;
};

int run(int argc, char** argv, const AppFactory& makeApp, const Extensions& ext = {});

// The asset folder: --assets, else beside the executable, else the source tree it was built from.
std::string findAssets(const std::string& given);

}  // namespace stage::cli
