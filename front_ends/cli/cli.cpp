/*
 * Takes a run from the command line to an exit status in fixed steps: parse the options, gather
 * the headless commands, load the assets, wire the services, build the app, then let the window or
 * the script runner drive the stage. The steps up to the wiring return an empty Step to go on, or
 * a Stop that run() hands to finish(). Their order matters: loadCommands() may switch headless on,
 * which wire() reads, and a bad script is reported before any asset is loaded.
 */
#include "front_ends/cli/cli.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/loader.hpp"
#include "front_ends/headless/trace_file.hpp"

#ifndef HIJAIYAH_SOURCE_ASSETS
#define HIJAIYAH_SOURCE_ASSETS ""
#endif

namespace stage::cli {

namespace fs = std::filesystem;

namespace {

// A step that ends the run early: its status, and what to say (nothing for a plain exit).
struct Stop {
  int status;
  std::string message;
};
using Step = std::optional<Stop>;

int finish(const Stop& s) {
  if (!s.message.empty()) std::cerr << s.message << "\n";
  return s.status;
}

Stop usage(const std::string& why) { return {kExitUsage, "hijaiyah: " + why + "\n(see hijaiyah --help)"}; }

// [SECTION] Parsing

Step parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"hijaiyah: hijaiyah letters and their first syllables, for young children.", "hijaiyah"};
  cli.get_formatter()->column_width(32);
  cli.add_flag("--headless", o.headless, "run on a virtual clock, with no window and no sound device");
  cli.add_option("--script", o.script, "commands to run headless, one a line (- reads standard input)")
      ->option_text("FILE|-");
  std::string seed;
  auto* seedOpt = cli.add_option("--seed", seed, "fix the random draws, so a run repeats")->option_text("N");
  cli.add_option("--trace", o.trace, "write every event as a JSON line")->option_text("FILE");
  cli.add_option("--assets", o.assets, "another asset folder")->option_text("DIR");
  std::string ads = "supported", fill = "always";
  cli.add_option("--ads", ads, "whether the device shows ads (the local stand-in; default supported)")
      ->check(CLI::IsMember({"supported", "unsupported"}))
      ->option_text("supported|unsupported");
  cli.add_option("--ad-fill", fill, "whether ad requests fill (never: every load fails; default always)")
      ->check(CLI::IsMember({"always", "never"}))
      ->option_text("always|never");
  cli.add_option("--present", o.present,
                 "how the window shows its frames (default auto: the window's own surface "
                 "where OpenGL is software or missing, else the GPU)")
      ->check(CLI::IsMember({"auto", "gpu", "surface"}))
      ->option_text("auto|gpu|surface");
  std::vector<std::string> shot;
  cli.add_option("--screenshot-at", shot, "run headless for FRAME intervals, write the picture to FILE (PNG), exit")
      ->expected(2)
      ->option_text("FRAME FILE");
  // Asking for help arrives as an exception that is itself a kind of ParseError, so it has to be
  // caught first, or --help would end as a usage error.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return Stop{kExitOk, ""};
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  // Asks whether the option was given, so an empty value is refused and not ignored. Nineteen
  // digits reach 9999999999999999999 at most, below the 64-bit limit of 18446744073709551615, so
  // stoull cannot overflow.
  if (*seedOpt) {
    // Digits only, and few enough to fit: a sign or an overflow would quietly give another seed.
    if (seed.empty() || seed.size() > 19 || seed.find_first_not_of("0123456789") != std::string::npos)
      return usage("--seed needs a whole number");
    o.seed = std::stoull(seed);
  }
  o.adsSupported = ads == "supported";
  o.adFill = fill == "always";
  if (!shot.empty()) {
    // Seven digits give at most 9999999, which fits an int. Zero is a valid count, which is why -1
    // stands for an option not given.
    const std::string& frames = shot[0];
    if (frames.empty() || frames.size() > 7 || frames.find_first_not_of("0123456789") != std::string::npos)
      return usage("--screenshot-at needs a frame count and a file");
    o.screenshotAt = std::stoi(frames);
    o.screenshotFile = shot[1];
  }
  // Tested before loadCommands() can set headless, so a script without --headless is refused even
  // beside --screenshot-at.
  if (!o.script.empty() && !o.headless) return usage("--script runs headless; add --headless");
  return std::nullopt;
}

std::string scriptName(const Options& o) {
  if (o.screenshotAt >= 0) return "--screenshot-at";
  if (o.script.empty()) return "(no script)";
  return o.script == "-" ? "stdin" : o.script;
}

// The commands to run headless: the script's, or the two that --screenshot-at stands for.
Step loadCommands(Options& o, const Wiring& w, std::vector<headless::Command>& commands) {
  if (o.screenshotAt >= 0) {
    if (!o.script.empty()) return usage("--screenshot-at runs without a script; a script can say \"screenshot FILE\"");
    // Verbs are listed with their argument words, so "screenshot FILE" is cut at the space before
    // comparing; a verb with no space is kept whole.
    if (std::none_of(w.scriptVerbs.begin(), w.scriptVerbs.end(),
                     [](const std::string& f) { return f.substr(0, f.find(' ')) == "screenshot"; }))
      return usage("this build cannot take screenshots");
    o.headless = true;
    // Filled in by hand as if a script had held "frames 60" and "screenshot out.png". The frames
    // go first, so that the picture is taken after them.
    headless::Command frames, shot;
    frames.verb = "frames";
    frames.count = o.screenshotAt;
    frames.source = "frames " + std::to_string(o.screenshotAt);
    shot.verb = "screenshot";
    shot.args = {o.screenshotFile};
    shot.source = "screenshot " + o.screenshotFile;
    commands = {frames, shot};
    return std::nullopt;
  }
  // No script is no error: a window run needs none, and a headless one goes on with no commands.
  if (o.script.empty()) return std::nullopt;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (o.script != "-") {
    std::error_code ec;
    // A folder can open as a stream on Linux and fail only when read, so it is tested first. With
    // ec a failed lookup does not throw; the open below then reports the file.
    if (fs::is_directory(o.script, ec)) return usage("cannot read script " + o.script + ": it is a folder");
    file.open(o.script);
    if (!file) return usage("cannot read script " + o.script);
    in = &file;
  }
  const auto parsed = headless::parseScript(*in, commands, w.scriptVerbs);
  // A read error ends the input much as the end of the file does, so half a script could parse
  // well; bad() tells the two apart.
  if (parsed.exitCode == 0 && in->bad()) return usage("cannot read script " + o.script);
  if (parsed.exitCode != 0) return Stop{kExitUsage, scriptName(o) + ": " + parsed.message};
  return std::nullopt;
}

// [SECTION] Loading

Step loadAssets(const Options& o, StageDef& def) {
  const std::string dir = findAssets(o.assets);
  try {
    def = loadStageDir(dir);
  } catch (const LoadError& e) {
    return Stop{kExitAssets, "hijaiyah: assets in " + dir + " cannot be used:\n  " + e.what()};
  }
  return std::nullopt;
}

// [SECTION] Wiring: the services a stage runs on, for as long as it runs.

struct Run {
  std::unique_ptr<headless::FileTrace> trace;
  // The seed here only fills the place until wire() assigns the real generator.
  SeededRandom random{0};
  std::unique_ptr<AdService> ads;
  std::unique_ptr<Device> window;
};

Step wire(const Options& o, const Wiring& w, const StageDef& def, Run& r, Stage::Services& services) {
  // Opened ahead of the window, so a trace path that cannot be written ends the run before any
  // window appears.
  if (!o.trace.empty()) {
    r.trace = std::make_unique<headless::FileTrace>(o.trace);
    if (!r.trace->ok()) return usage("cannot write trace " + o.trace);
  }
  r.random = o.seed ? SeededRandom(*o.seed) : SeededRandom::fromOs();
  if (w.ads) r.ads = w.ads(o);
  services.trace = r.trace.get();
  services.random = &r.random;
  services.ads = r.ads.get();
  // Headless runs leave here, so sound and links keep their defaults and a missing window factory
  // does not matter.
  if (o.headless) return std::nullopt;
  if (!w.window) return Stop{kExitUsage, "hijaiyah: this build has no window front end; run it with --headless"};
  std::string error;
  r.window = w.window(o, def, error);
  if (!r.window) return Stop{kExitFailed, "hijaiyah: " + error};
  services.sound = r.window->sound();
  services.links = r.window->links();
  return std::nullopt;
}

// [SECTION] Running

int runStage(const Options& o, const Wiring& w, Run& r, Stage& st, const std::vector<headless::Command>& commands) {
  int status = kExitOk;
  try {
    if (r.window) {
      status = r.window->run(st);
    } else {
      const auto result = headless::runScript(st, commands, scriptName(o), w.scriptHook);
      if (result.exitCode != 0) std::cerr << result.message << "\n";
      status = result.exitCode;
    }
  } catch (const std::exception& e) {
    std::cerr << "hijaiyah: the app stopped on an error: " << e.what() << "\n";
    status = kExitFailed;
  }
  // A trace that could not be written all through is no record of the run.
  if (r.trace && !r.trace->ok()) {
    std::cerr << "hijaiyah: cannot write trace " << o.trace << "\n";
    // An earlier failure keeps its own status: a failed expectation with a broken trace still
    // exits with 1, while an otherwise good run exits with 2.
    if (status == kExitOk) status = kExitUsage;
  }
  return status;
}

}  // namespace

std::string findAssets(const std::string& given) {
  // Returned unchecked, so a mistyped folder fails in loadStageDir() and does not quietly fall
  // back to another.
  if (!given.empty()) return given;
  std::error_code ec;
  // On Linux this link names the running program. For /opt/h/bin/hijaiyah the folders tried are
  // /opt/h/bin/assets, then /opt/h/bin/../share/hijaiyah/assets, and one counts only if it holds
  // stage.json. If the link cannot be read, both are passed over.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path() / ".." / "share" / "hijaiyah" / "assets"})
      if (fs::is_regular_file(p / "stage.json")) return p.string();
  }
  return HIJAIYAH_SOURCE_ASSETS;
}

int run(int argc, char** argv, const Wiring& w) {
  Options o;
  std::vector<headless::Command> commands;
  StageDef def;
  if (Step s = parseOptions(argc, argv, o)) return finish(*s);
  if (Step s = loadCommands(o, w, commands)) return finish(*s);
  if (Step s = loadAssets(o, def)) return finish(*s);

  // Declared before the stage and the app, so they are destroyed first: services holds bare
  // pointers into r, which must stay in place while the stage runs.
  Run r;
  Stage::Services services;
  if (Step s = wire(o, w, def, r, services)) return finish(*s);
  Stage st(def, services);
  std::unique_ptr<App> app;
  try {
    // An exception while the app is built means exit status 3; one thrown later, during the run,
    // is caught in runStage() and gives 1.
    app = w.app(st);
  } catch (const std::exception& e) {
    return finish({kExitAssets, std::string("hijaiyah: the assets do not fit the app: ") + e.what()});
  }
  return runStage(o, w, r, st, commands);
}

}  // namespace stage::cli
