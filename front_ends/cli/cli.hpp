// The command line: options, loading the assets, wiring the stage to its services and front end,
// running it, and the exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads.hpp"
#include "engine/app_host.hpp"
#include "engine/device.hpp"
#include "engine/stage.hpp"
#include "front_ends/headless/script.hpp"

namespace stage::cli {

// The exit statuses, one policy for the whole command line.
enum Exit : int {
  kExitOk = 0,      // every expectation held, or the window closed
  kExitFailed = 1,  // an expectation failed, the assets broke their contract, the app or the device failed
  kExitUsage = 2,   // a bad command line or script, a file that cannot be read or written
  kExitAssets = 3,  // the assets cannot be loaded, or do not fit the app
};

struct Options {
  bool headless = false;
  std::string script;  // file, or "-" for standard input
  std::optional<std::uint64_t> seed;
  std::string trace;
  std::string assets;
  int screenshotAt = -1;  // --screenshot-at: after this many intervals, headless, write the picture
  std::string screenshotFile;
  bool adsSupported = true;      // --ads supported|unsupported
  bool adFill = true;            // --ad-fill always|never
  std::string present = "auto";  // --present auto|gpu|surface: how the window shows its frames
};

// Opens the window for a run: the device whose sound and links the stage uses and that runs it, or
// null with the reason in error.
using WindowFactory = std::function<std::unique_ptr<Device>(const Options&, const StageDef&, std::string& error)>;

// The ad service for a run, made from its options (--ads, --ad-fill).
using AdFactory = std::function<std::unique_ptr<AdService>(const Options&)>;

// What the composition hands the command line: the app, and the services and front ends it has.
struct Wiring {
  AppFactory app;
  AdFactory ads;                         // none: a device without ads
  WindowFactory window;                  // none: headless only
  std::vector<std::string> scriptVerbs;  // a front end's script commands, with their words ("screenshot FILE")
  headless::CommandHook scriptHook;
};

int run(int argc, char** argv, const Wiring& wiring);

// The asset folder: --assets, else beside the executable, else the source tree it was built from.
std::string findAssets(const std::string& given);

}  // namespace stage::cli
