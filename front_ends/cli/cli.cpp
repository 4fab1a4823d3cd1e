#include "front_ends/cli/cli.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/loader.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"
#include "front_ends/headless/trace_file.hpp"

#ifndef HIJAIYAH_SOURCE_ASSETS
#define HIJAIYAH_SOURCE_ASSETS ""
#endif

namespace stage::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: hijaiyah [--headless] [--script FILE|-] [--seed N] [--trace FILE] [--assets DIR]\n"
    "                [--ads supported|unsupported] [--ad-fill always|never]\n"
    "                [--screenshot-at FRAME FILE]\n"
    "  --headless      run on a virtual clock, with no window and no sound device\n"
    "  --script FILE   commands to run headless, one a line (- reads standard input)\n"
    "  --seed N        fix the random draws, so a run repeats\n"
    "  --trace FILE    write every event as a JSON line\n"
    "  --assets DIR    another asset folder\n"
    "  --ads ...       whether the device shows ads (the local stand-in ad service; default supported)\n"
    "  --ad-fill ...   whether ad requests fill (never: every load fails; default always)\n"
    "  --screenshot-at FRAME FILE\n"
    "                  run headless for FRAME frame intervals, write the picture to FILE (PNG) and exit\n";

int usage(const std::string& why) {
  std::cerr << "hijaiyah: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

std::string findAssets(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path() / ".." / "share" / "hijaiyah" / "assets"})
      if (fs::is_regular_file(p / "stage.json")) return p.string();
  }
  return HIJAIYAH_SOURCE_ASSETS;
}

int run(int argc, char** argv, const AppFactory& makeApp, const Extensions& ext) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(o.script)) return usage("--script needs a file");
    } else if (a == "--trace") {
      if (!value(o.trace)) return usage("--trace needs a file");
    } else if (a == "--assets") {
      if (!value(o.assets)) return usage("--assets needs a folder");
    } else if (a == "--seed") {
      if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 19)
        return usage("--seed needs a whole number");
      o.seed = std::stoull(v);
    } else if (a == "--screenshot-at") {
      if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 7 ||
          !value(o.screenshotFile))
        return usage("--screenshot-at needs a frame count and a file");
      o.screenshotAt = std::stoi(v);
    } else if (a == "--ads") {
      if (!value(v) || (v != "supported" && v != "unsupported")) return usage("--ads takes supported or unsupported");
      o.adsSupported = v == "supported";
    } else if (a == "--ad-fill") {
      if (!value(v) || (v != "always" && v != "never")) return usage("--ad-fill takes always or never");
      o.adFill = v == "always";
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      return usage("unknown option " + a);
    }
  }
  if (!o.script.empty() && !o.headless) return usage("--script runs headless; add --headless");

  std::vector<headless::Command> commands;
  if (o.screenshotAt >= 0) {
    // The same as a script of two lines: "frames FRAME", "screenshot FILE".
    if (!o.script.empty()) return usage("--screenshot-at runs without a script; a script can say \"screenshot FILE\"");
    if (std::none_of(ext.scriptVerbs.begin(), ext.scriptVerbs.end(),
                     [](const std::string& f) { return f.substr(0, f.find(' ')) == "screenshot"; }))
      return usage("this build cannot take screenshots");
    o.headless = true;
    headless::Command frames, shot;
    frames.verb = "frames";
    frames.count = o.screenshotAt;
    frames.source = "frames " + std::to_string(o.screenshotAt);
    shot.verb = "screenshot";
    shot.args = {o.screenshotFile};
    shot.source = "screenshot " + o.screenshotFile;
    commands = {frames, shot};
  }
  if (!o.script.empty()) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (o.script != "-") {
      std::error_code ec;
      if (fs::is_directory(o.script, ec)) return usage("cannot read script " + o.script + ": it is a folder");
      file.open(o.script);
      if (!file) return usage("cannot read script " + o.script);
      in = &file;
    }
    auto parsed = headless::parseScript(*in, commands, ext.scriptVerbs);
    if (parsed.exitCode == 0 && in->bad()) return usage("cannot read script " + o.script);
    if (parsed.exitCode != 0) {
      std::cerr << (o.script == "-" ? "stdin" : o.script) << ": " << parsed.message << "\n";
      return 2;
    }
  }

  const std::string dir = findAssets(o.assets);
  StageDef def;
  try {
    def = loadStageDir(dir);
  } catch (const LoadError& e) {
    std::cerr << "hijaiyah: assets in " << dir << " cannot be used:\n  " << e.what() << "\n";
    return 3;
  }

  std::unique_ptr<headless::FileTrace> trace;
  if (!o.trace.empty()) {
    trace = std::make_unique<headless::FileTrace>(o.trace);
    if (!trace->ok()) return usage("cannot write trace " + o.trace);
  }
  SeededRandom random = o.seed ? SeededRandom(*o.seed) : SeededRandom::fromOs();
  AdStandIn::Settings adSettings;
  adSettings.supported = o.adsSupported;
  adSettings.fill = o.adFill;
  AdStandIn ads(adSettings);
  Stage::Services services;
  services.trace = trace.get();
  services.random = &random;
  services.ads = &ads;

  std::unique_ptr<WindowFrontEnd> window;
  if (!o.headless) {
    if (!ext.window) {
      std::cerr << "hijaiyah: this build has no window front end; run it with --headless\n";
      return 2;
    }
    window = ext.window();
    std::string error;
    if (!window->open(o, def, error)) {
      std::cerr << "hijaiyah: " << error << "\n";
      return 1;
    }
    services.sound = window->sound();
    services.links = window->links();
  }

  Stage st(def, services);
  std::unique_ptr<App> app;
  try {
    app = makeApp(st);
  } catch (const std::exception& e) {
    std::cerr << "hijaiyah: the assets do not fit the app: " << e.what() << "\n";
    return 3;
  }
  int status = 0;
  try {
    if (window) {
      status = window->run(st);
    } else {
      const std::string name = o.screenshotAt >= 0 ? "--screenshot-at"
                               : o.script.empty()  ? "(no script)"
                                                   : (o.script == "-" ? "stdin" : o.script);
      auto result = headless::runScript(st, commands, name, ext.scriptHook);
      if (result.exitCode != 0) std::cerr << result.message << "\n";
      status = result.exitCode;
    }
  } catch (const std::exception& e) {
    std::cerr << "hijaiyah: the app stopped on an error: " << e.what() << "\n";
    status = 1;
  }
  // A trace that could not be written all through is no record of the run.
  if (trace && !trace->ok()) {
    std::cerr << "hijaiyah: cannot write trace " << o.trace << "\n";
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace stage::cli
