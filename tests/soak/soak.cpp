// Monkey soak: seeded random input on the real app and assets, headless on the virtual clock,
// checked after every event. Each event is one headless script line, run as the driver runs it, so a
// failure is written out as a script that `hijaiyah --headless` replays.
//
// [SECTION] Options, ad modes and what is watched
// [SECTION] The trace watcher: countdown ticks, input that reached a handler
// [SECTION] One app on its stage
// [SECTION] Memory
// [SECTION] The monkey: the next event as a script line
// [SECTION] Running an event and the checks after it
// [SECTION] Replay scripts and figures
// [SECTION] main

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (its header does not come with gcc).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "composition/modules.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"
#include "front_ends/headless/script.hpp"
#include "engine/loader.hpp"
#include "engine/stage.hpp"

namespace {

using stage::DisplayObject;
using stage::Stage;

// [SECTION] Options, ad modes and what is watched

struct AdMode {
  const char* name;
  const char* driverOptions;  // the same device on the headless driver's command line
  bool supported, fill;
};
constexpr AdMode kAdModes[] = {
    {"always", "--ads supported --ad-fill always", true, true},
    {"never", "--ads supported --ad-fill never", true, false},
    {"unsupported", "--ads unsupported", false, true},
};

struct Options {
  std::uint64_t seed = 1;
  const AdMode* ads = &kAdModes[0];
  long events = 10000;  // stop after this many events, or
  double minutes = 0;   // after this much wall time, when given
  std::string replayDir = ".";
  std::string writeReplay;  // after the events, write the last app's script here as a failure would
};

// A countdown: its handler (exact, or a prefix followed by the level number), the scene it belongs
// to, and the box that shows it.
struct Countdown {
  const char* activity;
  const char* handler;
  bool levelSuffix;
  const char* scene;
  const char* box;
};
constexpr Countdown kCountdowns[] = {
    {"quiz", "countdown", false, "quis", "timer_txt"},
    {"bubble game", "mundur", true, "gelembung", "text_waktugelembung"},
};
constexpr std::size_t kCountdownCount = std::size(kCountdowns);

// Scores go up by 10 and down by 5: always a multiple of 5.
constexpr const char* kScoreBoxes[] = {"skor_txt", "text_skorgelembung"};

constexpr long kQuietLimit = 3000;    // events in a row with no tap reaching a handler: the app is stuck
constexpr long kMemoryEvery = 1000;   // events between memory samples
constexpr std::size_t kLogLine = 48;  // room reserved per script line, so the log does not grow

// [SECTION] The trace watcher

std::string_view after(std::string_view line, std::string_view key) {
  const auto at = line.find(key);
  return at == std::string_view::npos ? std::string_view{} : line.substr(at + key.size());
}
long numberAfter(std::string_view line, std::string_view key) {
  const auto s = after(line, key);
  long v = -1;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}
std::string_view stringAfter(std::string_view line, std::string_view key) {
  const auto s = after(line, key);
  return s.substr(0, s.find('"'));
}

bool isCountdownHandler(const Countdown& c, std::string_view name) {
  if (!c.levelSuffix) return name == c.handler;
  const std::size_t n = std::strlen(c.handler);
  return name.size() > n && name.substr(0, n) == c.handler &&
         name.substr(n).find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads the trace as it is written: each countdown ticks at most once a second and only while the
// main timeline stands in its activity's scene; counts the handlers that input reached.
class Watch final : public stage::TraceSink {
 public:
  void reset(const stage::StageDef& def) {
    for (std::size_t i = 0; i < kCountdownCount; ++i) {
      lastTickMs_[i] = -1;
      inActivity_ = -1;
      for (const auto& s : def.root.scenes)
        if (s.name == kCountdowns[i].scene) range_[i] = {s.first, s.last()};
    }
  }
  void line(std::string_view l) override {
    if (after(l, "{\"ev\":\"").substr(0, 6) == "enter\"") {
      const std::string_view scene = stringAfter(l, "\"scene\":\"");
      int in = -1;
      for (std::size_t i = 0; i < kCountdownCount; ++i)
        if (scene == kCountdowns[i].scene) in = static_cast<int>(i);
      if (in >= 0 && in != inActivity_) ++entered[in];
      inActivity_ = in;
      return;
    }
    if (after(l, "{\"ev\":\"").substr(0, 5) == "text\"") {
      for (std::size_t i = 0; i < kCountdownCount; ++i)
        if (stringAfter(l, "\"object\":\"") == kCountdowns[i].box && stringAfter(l, "\"text\":\"") == "0")
          ++ranOut[i];
      return;
    }
    if (after(l, "{\"ev\":\"").substr(0, 8) != "handler\"") return;
    const std::string_view event = stringAfter(l, "\"event\":\"");
    if (event == "Click" || event == "MouseUp" || event == "TouchBegin") ++inputHandled;
    if (event != "TimerTick") return;
    const std::string_view name = stringAfter(l, "\"name\":\"");
    for (std::size_t i = 0; i < kCountdownCount; ++i) {
      if (!isCountdownHandler(kCountdowns[i], name)) continue;
      const long ms = numberAfter(l, "\"ms\":"), frame = numberAfter(l, "\"frame\":");
      if (fault.empty() && lastTickMs_[i] >= 0 && ms - lastTickMs_[i] < 1000)
        fault = std::string(kCountdowns[i].activity) + " countdown ticked twice within a second (" + std::string(name) +
                " at " + std::to_string(lastTickMs_[i]) + " and " + std::to_string(ms) + " ms)";
      if (fault.empty() && (frame < range_[i].first || frame > range_[i].last))
        fault = std::string(kCountdowns[i].activity) + " countdown " + std::string(name) + " ticked on frame " +
                std::to_string(frame) + ", after leaving the " + kCountdowns[i].activity;
      lastTickMs_[i] = ms;
    }
  }

  std::string fault;
  long inputHandled = 0;
  long entered[kCountdownCount] = {};  // times each activity was entered
  long ranOut[kCountdownCount] = {};

 private:
  struct Range {
    int first = 0, last = -1;
  };
  long lastTickMs_[kCountdownCount] = {};
  int inActivity_ = -1;
  Range range_[kCountdownCount];
};

// [SECTION] One app on its stage

struct App {
  App(const stage::StageDef& def, const AdMode& mode, std::uint64_t appSeed, Watch& watch)
      : seed(appSeed), random(appSeed), ads(settings(mode)) {
    Stage::Services s;
    s.trace = &watch;
    s.random = &random;
    s.ads = &ads;
    st = std::make_unique<Stage>(def, s);
    st->setViolationEcho(false);
    app = composition::makeApp(*st);
  }
  static stage::AdStandIn::Settings settings(const AdMode& m) {
    stage::AdStandIn::Settings s;
    s.supported = m.supported;
    s.fill = m.fill;
    return s;
  }

  std::uint64_t seed;
  stage::SeededRandom random;
  stage::AdStandIn ads;  // outlives the stage it serves
  std::unique_ptr<Stage> st;
  std::unique_ptr<stage::App> app;  // goes before its stage
};

// [SECTION] Memory

// Bytes the program holds from the allocator (not counting what the sanitizer keeps in quarantine).
std::size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const auto m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

std::size_t rssBytes() {
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string mib(std::size_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return b;
}

// [SECTION] The monkey

// What one event may be. The weights are per hundred; long waits are drawn apart (see next()).
enum class Kind { TapObject, TapPoint, TapAgain, Hold, Back, Frames, Seconds };
struct KindRow {
  Kind kind;
  int weight;
};
constexpr KindRow kKinds[] = {
    {Kind::TapObject, 34}, {Kind::TapPoint, 18}, {Kind::TapAgain, 5}, {Kind::Hold, 4},
    {Kind::Back, 6},       {Kind::Frames, 24},   {Kind::Seconds, 9},
};

std::string number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);  // enough digits that a float reads back the same
  return b;
}

class Monkey {
 public:
  explicit Monkey(const Options& o) : o_(o), gen_(o.seed) {}

  int run();

 private:
  std::string next();
  bool tappable(const DisplayObject& o) const;
  bool byName(DisplayObject& o);
  void collect(DisplayObject& o);
  std::string tapLine(DisplayObject& o);
  std::string execute(const std::string& line);
  std::string check();
  void newApp();
  int fail(const std::string& fault, bool withScript = true);
  void writeReplay(const std::string& path, const std::string& why);
  int uniform(int n) { return static_cast<int>(gen_() % static_cast<std::uint64_t>(n)); }
  Stage& st() { return *app_->st; }

  const Options& o_;
  std::mt19937_64 gen_;
  stage::StageDef def_;
  Watch watch_;
  std::unique_ptr<App> app_;

  // The current app's events as script lines, one a line.
  std::string log_;
  long appEvents_ = 0;
  long apps_ = 0;

  std::vector<DisplayObject*> shown_;
  bool holding_ = false;
  int holdWaits_ = 0;
  float pressX_ = 0, pressY_ = 0;  // the last press, where a lift releases
  float lastTapX_ = 400, lastTapY_ = 640;

  long events_ = 0;
  long quiet_ = 0, inputSeen_ = 0;
  long adsClosed_ = 0;
  double simulatedUs_ = 0;  // over every app
  std::vector<std::size_t> memory_;
};

bool Monkey::tappable(const DisplayObject& o) const {
  if (!o.tapEnabled()) return false;
  const stage::Rect b = o.stageBounds();
  const float x = b.x + b.w / 2, y = b.y + b.h / 2;
  // Presses stay inside the stage, where a device can press.
  return b.w > 0 && b.h > 0 && x >= 0 && y >= 0 && x < static_cast<float>(def_.width) &&
         y < static_cast<float>(def_.height);
}

void Monkey::collect(DisplayObject& o) {
  for (DisplayObject* c : o.displayList()) {
    if (!c->onDisplay() || !c->live()) continue;
    if (tappable(*c)) shown_.push_back(c);
    collect(*c);
  }
}

// Whether the driver finds this object by its name.
bool Monkey::byName(DisplayObject& o) {
  const std::string& n = o.name();
  return !n.empty() && n.find_first_of(" \t#") == std::string::npos && st().findShown(n) == &o;
}

// A tap on the object: by name when the driver finds it by that name, else at its centre.
std::string Monkey::tapLine(DisplayObject& o) {
  if (byName(o)) return "tap " + o.name();
  const stage::Rect b = o.stageBounds();
  return "tap-at " + number(b.x + b.w / 2) + " " + number(b.y + b.h / 2);
}

std::string Monkey::next() {
  if (holding_) {
    if (holdWaits_-- > 0) return "frames " + std::to_string(1 + uniform(60));
    holding_ = false;
    return "lift";
  }
  if (st().ads().view().interstitial && uniform(2) == 0) return "close-ad";

  // Waits long enough for a countdown to run out, in its activity and now and then anywhere.
  const std::string& scene = st().root().currentScene().name;
  if (scene == "quis" && uniform(100) < 8) return "seconds 61";
  if (scene == "gelembung" && uniform(100) < 6) return "seconds 161";
  if (uniform(500) == 0) return "seconds " + std::to_string(20 + uniform(180));

  int pick = uniform(100);
  Kind kind = Kind::Frames;
  for (const auto& k : kKinds) {
    if (pick < k.weight) {
      kind = k.kind;
      break;
    }
    pick -= k.weight;
  }
  if (kind == Kind::TapObject || kind == Kind::Hold) {
    shown_.clear();
    collect(st().root());
    if (shown_.empty()) kind = Kind::TapPoint;
  }
  switch (kind) {
    case Kind::TapObject: {
      DisplayObject& o = *shown_[static_cast<std::size_t>(uniform(static_cast<int>(shown_.size())))];
      const stage::Rect b = o.stageBounds();
      lastTapX_ = b.x + b.w / 2;
      lastTapY_ = b.y + b.h / 2;
      return tapLine(o);
    }
    case Kind::Hold: {
      DisplayObject& o = *shown_[static_cast<std::size_t>(uniform(static_cast<int>(shown_.size())))];
      if (!byName(o)) return tapLine(o);
      holding_ = true;
      holdWaits_ = uniform(3);
      return "touch " + o.name();
    }
    case Kind::TapPoint:
      // Half-pixel steps over the stage and 200 px past its edges, where a window's letterbox bars
      // are: short lines that read back exactly.
      lastTapX_ = static_cast<float>(uniform((def_.width + 400) * 2)) / 2 - 200;
      lastTapY_ = static_cast<float>(uniform((def_.height + 400) * 2)) / 2 - 200;
      return "tap-at " + number(lastTapX_) + " " + number(lastTapY_);
    case Kind::TapAgain:  // a double tap
      return "tap-at " + number(lastTapX_) + " " + number(lastTapY_);
    case Kind::Back:
      return "key back";
    case Kind::Seconds:
      return "seconds " + number(static_cast<double>(1 + uniform(50)) / 10);
    case Kind::Frames:
      break;
  }
  return "frames " + std::to_string(1 + uniform(45));
}

// [SECTION] Running an event and the checks after it

// Runs one script line as the headless driver would; returns what went wrong, or nothing.
std::string Monkey::execute(const std::string& line) {
  if (log_.size() + line.size() + 1 > log_.capacity()) return "the soak's script log is full (" + line + ")";
  log_ += line;
  log_ += '\n';
  ++appEvents_;
  std::istringstream in(line);
  std::vector<stage::headless::Command> cmds;
  const auto parsed = stage::headless::parseScript(in, cmds);
  if (parsed.exitCode != 0 || cmds.size() != 1) return "the soak wrote a line the driver rejects: " + parsed.message;
  const auto& c = cmds[0];
  const std::int64_t t0 = st().nowUs();
  const std::uint64_t i0 = st().intervals();
  const bool covered = st().ads().view().interstitial;
  try {
    if (c.verb == "lift") {
      // The driver releases where its last press was; within one script that is this hold's touch.
      st().pointerUp(pressX_, pressY_);
    } else {
      if (const DisplayObject* o = c.verb == "touch" ? st().findShown(c.args[0]) : nullptr) {
        const stage::Rect b = o->stageBounds();
        pressX_ = b.x + b.w / 2;
        pressY_ = b.y + b.h / 2;
      }
      const auto r = stage::headless::runScript(st(), cmds, "soak");
      if (r.exitCode != 0) return r.message;
    }
  } catch (const std::exception& e) {
    return std::string("an exception escaped: ") + e.what();
  } catch (...) {
    return "an exception escaped";
  }
  if (c.verb == "close-ad" && covered) ++adsClosed_;
  simulatedUs_ += static_cast<double>(st().nowUs() - t0);

  // The stage still advances: a wait runs its intervals.
  if (c.verb == "frames" && st().intervals() != i0 + static_cast<std::uint64_t>(c.count))
    return "frames " + std::to_string(c.count) + " ran " + std::to_string(st().intervals() - i0) +
           " intervals";
  if (c.verb == "seconds") {
    const auto due = static_cast<std::uint64_t>(std::floor(static_cast<double>(c.us) * def_.fps / 1e6)) + i0;
    if (st().nowUs() != t0 + c.us || st().intervals() + 1 < due)
      return "the clock did not run the wait: " + std::to_string(st().intervals() - i0) + " intervals";
  }
  return {};
}

bool negativeNumberIn(const std::string& t) {
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '-' || !std::isdigit(static_cast<unsigned char>(t[i + 1]))) continue;
    if (i == 0 || !std::isalnum(static_cast<unsigned char>(t[i - 1]))) return true;
  }
  return false;
}

void shownTexts(DisplayObject& o, std::vector<DisplayObject*>& out) {
  for (DisplayObject* c : o.displayList()) {
    if (!c->onDisplay() || !c->live()) continue;
    if (c->kind() == stage::ObjectKind::TextLabel) out.push_back(c);
    shownTexts(*c, out);
  }
}

// Everything that must hold after every event.
std::string Monkey::check() {
  if (!watch_.fault.empty()) return watch_.fault;
  if (!st().violations().empty()) return "asset contract broken: " + st().violations()[0].message;
  shown_.clear();
  shownTexts(st().root(), shown_);
  for (DisplayObject* t : shown_)
    if (negativeNumberIn(t->text())) return "text box " + t->name() + " shows \"" + t->text() + "\"";
  for (const char* box : kScoreBoxes) {
    const DisplayObject* o = st().findShown(box);
    if (o == nullptr) continue;
    const std::string& s = o->text();
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos || std::stol(s) % 5 != 0)
      return std::string("score box ") + box + " shows \"" + s + "\", not a multiple of 5";
  }
  // The app still answers input: some tap reaches a handler every so often, unless an ad covers it.
  if (watch_.inputHandled != inputSeen_) {
    inputSeen_ = watch_.inputHandled;
    quiet_ = 0;
  } else if (!st().ads().view().interstitial && ++quiet_ > kQuietLimit) {
    return "no tap has reached a handler in " + std::to_string(kQuietLimit) + " events (frame " +
           std::to_string(st().root().currentFrame()) + ")";
  }
  return {};
}

// A fresh app, as after the exit screen: a new stage and app on the same assets.
void Monkey::newApp() {
  app_.reset();
  watch_.reset(def_);
  watch_.fault.clear();
  ++apps_;
  app_ = std::make_unique<App>(def_, *o_.ads, gen_() % 1000000000, watch_);
  log_.clear();
  appEvents_ = 0;
  holding_ = false;
  quiet_ = 0;
  st().start();
}

// [SECTION] Replay scripts and figures

// The app's events so far, then what the soak saw after the last one, as expectations: the replay
// passes when it reproduces the state, and its last lines show what was wrong.
void Monkey::writeReplay(const std::string& path, const std::string& why) {
  std::ofstream out(path);
  out << "# Monkey soak, seed " << o_.seed << ", ads " << o_.ads->name << ": app " << apps_ << " of the run, " << appEvents_
      << " events.\n";
  std::istringstream lines(why);
  for (std::string l; std::getline(lines, l);) out << "# " << l << "\n";
  out << "# Replay: hijaiyah --headless --seed " << app_->seed << " " << o_.ads->driverOptions
      << " --script " << std::filesystem::path(path).filename().string() << "\n"
      << log_ << "# What the soak saw after the last line:\n";
  Stage& s = st();
  if (s.exited()) {
    out << "expect exited\n";
    return;
  }
  out << "expect frame " << s.root().currentFrame() << "\n" << (s.root().isPlaying() ? "expect playing\n" : "expect stopped\n");
  const auto v = s.ads().view();
  out << "expect ad "
      << (v.interstitial ? "interstitial"
          : v.banner     ? (v.bannerSize == stage::BannerSize::Box300x250 ? "box" : "banner")
                         : "none")
      << "\n";
  shown_.clear();
  shownTexts(s.root(), shown_);
  for (DisplayObject* t : shown_) {
    if (t->name().empty() || s.findShown(t->name()) != t) continue;
    if (t->text().find_first_of("\r\n") != std::string::npos) continue;
    out << "expect text " << t->name() << " " << t->text() << "\n";
  }
}

int Monkey::fail(const std::string& fault, bool withScript) {
  std::cerr << "soak: seed " << o_.seed << ", ads " << o_.ads->name << ": FAILED at event " << events_ << " (app " << apps_
            << ", its event " << appEvents_ << ", frame " << st().root().currentFrame() << ")\n  " << fault << "\n";
  if (!withScript) {
    std::cerr << "  again: soak --seed " << o_.seed << " --ads " << o_.ads->name << " --events " << events_ << "\n";
    return 1;
  }
  std::filesystem::create_directories(o_.replayDir);
  const std::string path =
      o_.replayDir + "/soak-" + std::to_string(o_.seed) + "-" + o_.ads->name + "-app" + std::to_string(apps_) + ".txt";
  writeReplay(path, fault);
  std::cerr << "  replay: hijaiyah --headless --seed " << app_->seed << " " << o_.ads->driverOptions << " --script "
            << path << "\n";
  return 1;
}

int Monkey::run() {
  const auto wallStart = std::chrono::steady_clock::now();
  auto wallSeconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  };
  try {
    def_ = stage::loadStageDir(HIJAIYAH_ASSETS_DIR);
  } catch (const std::exception& e) {
    std::cerr << "soak: the assets cannot be loaded: " << e.what() << "\n";
    return 1;
  }
  const long perApp = o_.minutes > 0 ? 200000 : o_.events;
  log_.reserve(static_cast<std::size_t>(perApp) * kLogLine);
  memory_.reserve(1 << 16);
  newApp();
  std::size_t rssStart = 0;
  while (o_.minutes > 0 ? wallSeconds() < o_.minutes * 60 : events_ < o_.events) {
    if (appEvents_ == perApp) newApp();  // a very long app: start again so the script stays replayable
    const std::string line = next();
    ++events_;
    std::string fault = execute(line);
    if (fault.empty()) fault = check();
    if (!fault.empty()) return fail(fault);
    if (st().exited()) newApp();
    if (events_ % kMemoryEvery == 0) {
      if (memory_.empty()) rssStart = rssBytes();  // after the first thousand events have warmed up
      memory_.push_back(allocatedBytes());
    }
  }

  // Memory stays flat: the largest holding in the last third of the run against the first third's.
  std::size_t first = 0, last = 0;
  const std::size_t n = memory_.size();
  std::size_t lo = n ? memory_[0] : 0;
  for (std::size_t i = 0; i < n; ++i) {
    lo = std::min(lo, memory_[i]);
    if (i < (n + 2) / 3) first = std::max(first, memory_[i]);
    if (i >= n - (n + 2) / 3) last = std::max(last, memory_[i]);
  }
  char figures[512];
  std::snprintf(figures, sizeof figures,
                "soak: seed %llu, ads %s: %ld events, %ld apps, %.1f simulated minutes, quiz entered %ld, its countdown run out %ld; "
                "bubble game %ld, %ld; %ld ads closed; allocated %s -> %s (least %s), resident %s -> %s; %.1f s\n",
                static_cast<unsigned long long>(o_.seed), o_.ads->name, events_, apps_, simulatedUs_ / 60e6,
                watch_.entered[0], watch_.ranOut[0], watch_.entered[1], watch_.ranOut[1], adsClosed_, mib(first).c_str(), mib(last).c_str(), mib(lo).c_str(),
                mib(rssStart).c_str(), mib(rssBytes()).c_str(), wallSeconds());
  std::cout << figures;
  if (n >= 3 && last > first + std::max<std::size_t>(first / 8, 1u << 20))
    return fail("memory grew over the run: " + mib(first) + " held in the first third, " + mib(last) + " in the last",
                false);
  if (!o_.writeReplay.empty()) {
    writeReplay(o_.writeReplay, "written on request after " + std::to_string(events_) + " events");
    std::cout << "--seed " << app_->seed << " " << o_.ads->driverOptions << "\n";
  }
  return 0;
}

// [SECTION] main

int usage() {
  std::cerr << "usage: soak [--seed N] [--ads always|never|unsupported] [--events N | --minutes M] [--replay-dir DIR]\n"
               "            [--write-replay FILE]\n"
               "  runs the real app on random taps, holds, back keys, ad closes and waits, checking it after every\n"
               "  event; a failure prints the seed and writes a script the headless driver replays\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    try {
      if (a == "--seed") {
        o.seed = std::stoull(v);
      } else if (a == "--events") {
        o.events = std::stol(v);
      } else if (a == "--minutes") {
        o.minutes = std::stod(v);
      } else if (a == "--replay-dir") {
        o.replayDir = v;
      } else if (a == "--write-replay") {
        o.writeReplay = v;
      } else if (a == "--ads") {
        o.ads = nullptr;
        for (const auto& m : kAdModes)
          if (v == m.name) o.ads = &m;
        if (o.ads == nullptr) return usage();
      } else {
        return usage();
      }
    } catch (const std::exception&) {
      return usage();
    }
  }
  return Monkey(o).run();
}
