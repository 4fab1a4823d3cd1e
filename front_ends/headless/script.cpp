/*
 * Turns a line-based script into commands and plays them on a stage. parseScript checks each line
 * and appends a Command; runScript starts the stage if needed and hands the commands in order to
 * runCommand, which drives the clock and pointer or asks check about an expectation. The first
 * result with a non-zero exit code ends the run. The run half indexes args without testing their
 * size, so it relies on the counts parseScript enforced.
 */
#include "front_ends/headless/script.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

#include "engine/ads.hpp"

namespace stage::headless {

namespace {

// The same blanks the word split skips, so a line of blanks alone is empty.
constexpr const char* kBlanks = " \t\n\v\f\r";

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(kBlanks);
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// A number within [lo, hi], whole if asked; nothing else of the word.
bool parseNumber(const std::string& s, double lo, double hi, bool whole, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  // from_chars also reads "inf" and "nan", and an infinity would pass a limit of HUGE_VAL, hence
  // isfinite. Comparing ptr with end refuses a number with a tail, such as "5x".
  return r.ec == std::errc{} && r.ptr == end && std::isfinite(out) && out >= lo && out <= hi &&
         (!whole || std::floor(out) == out);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

ScriptResult bad(int line, const std::string& why) { return {2, "line " + std::to_string(line) + ": " + why}; }

// A name added here needs its own branch in check, which handles whatever is left over as "clip"
// and then reads a third argument.
const char* kExpectations[] = {"frame", "scene",     "label", "stopped", "playing", "text",
                               "shown", "not-shown", "clip",  "exited",  "ad"};
const char* kAdViews[] = {"banner", "box", "interstitial", "none"};

}  // namespace

ScriptResult parseScript(std::istream& in, std::vector<Command>& out, const std::vector<std::string>& extraVerbs) {
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so reported numbers match the script as an editor shows
    // it.
    ++n;
    const std::string line = trim(raw);
    // Only a leading # makes a comment, though it may be indented; further along it belongs to the
    // command.
    if (line.empty() || line[0] == '#') continue;
    Command c;
    c.line = n;
    c.source = line;
    auto w = words(line);
    // The line is not empty after trimming, so there is at least one word.
    c.verb = w[0];
    auto wantArgs = [&](std::size_t k) { return w.size() == k + 1; };
    double num = 0;
    if (c.verb == "frames") {
      // No upper limit and no whole-number test here: 2.5 or a huge count passes on to the more
      // exact messages below.
      if (!wantArgs(1) || !parseNumber(w[1], 0, HUGE_VAL, false, num))
        return bad(n, "frames takes one number of 0 or more");
      if (std::floor(num) != num) return bad(n, "frames takes a whole number");
      // This limit also keeps the cast to int in range.
      if (num > kMaxFrames)
        return bad(n, "frames " + w[1] + " is too long a run (at most " + std::to_string(kMaxFrames) + ")");
      c.count = static_cast<int>(num);
    } else if (c.verb == "seconds") {
      if (!wantArgs(1) || !parseNumber(w[1], 0, HUGE_VAL, false, num))
        return bad(n, "seconds takes one number of 0 or more");
      if (num > kMaxSeconds)
        return bad(n, "seconds " + w[1] + " is too long a run (at most " +
                          std::to_string(static_cast<int>(kMaxSeconds)) + ")");
      // Rounded to the nearest microsecond: 0.25 becomes 250000.
      c.us = std::llround(num * 1e6);
    } else if (c.verb == "tap" || c.verb == "touch") {
      if (!wantArgs(1)) return bad(n, c.verb + " takes one object name");
      c.args = {w[1]};
    } else if (c.verb == "lift") {
      if (!wantArgs(0)) return bad(n, "lift takes nothing");
    } else if (c.verb == "tap-at") {
      double x = 0, y = 0;
      if (!wantArgs(2) || !parseNumber(w[1], -kMaxCoordinate, kMaxCoordinate, false, x) ||
          !parseNumber(w[2], -kMaxCoordinate, kMaxCoordinate, false, y))
        return bad(n, "tap-at takes X and Y, each within 1000000 of the stage's corner");
      c.x = static_cast<float>(x);
      c.y = static_cast<float>(y);
    } else if (c.verb == "key") {
      if (!wantArgs(1) || w[1] != "back") return bad(n, "key takes \"back\"");
    } else if (c.verb == "close-ad") {
      if (!wantArgs(0)) return bad(n, "close-ad takes nothing");
    } else if (c.verb == "expect") {
      if (w.size() < 2) return bad(n, "expect what?");
      const std::string& what = w[1];
      bool known = false;
      for (auto* k : kExpectations) known = known || what == k;
      if (!known) return bad(n, "unknown expectation \"" + what + "\"");
      c.args = {what};
      if (what == "stopped" || what == "playing" || what == "exited") {
        if (w.size() != 2) return bad(n, "expect " + what + " takes nothing more");
      } else if (what == "frame") {
        // INT_MAX keeps the cast in range. A whole number in exponent form is accepted, so 2e1
        // means frame 20.
        if (w.size() != 3 || !parseNumber(w[2], 0, INT_MAX, true, num))
          return bad(n, "expect frame takes a frame number");
        c.count = static_cast<int>(num);
      } else if (what == "text") {
        if (w.size() < 3) return bad(n, "expect text takes a name and a text");
        c.args.push_back(w[2]);
        // The text is the rest of the line after the name and one space, kept as written.
        const auto at = raw.find(w[2], raw.find("text") + 4) + w[2].size();
        // Cut from raw, since trimming would lose trailing blanks. For "expect text title  Hi"
        // with two spaces, at is the index just past "title", one space is dropped and the rest is
        // " Hi". With nothing after the name the rest is empty, and the object's text must be
        // empty too.
        c.rest = at < raw.size() ? raw.substr(at + 1) : std::string();
        // getline leaves the carriage return of a CRLF line ending, which would otherwise count as
        // text.
        if (!c.rest.empty() && c.rest.back() == '\r') c.rest.pop_back();
      } else if (what == "ad") {
        bool view = false;
        for (auto* v : kAdViews) view = view || (w.size() == 3 && w[2] == v);
        if (!view) return bad(n, "expect ad takes banner, box, interstitial or none");
        c.args.push_back(w[2]);
      } else if (what == "clip") {
        if (w.size() != 4) return bad(n, "expect clip takes a clip name and a label");
        c.args.push_back(w[2]);
        c.args.push_back(w[3]);
      } else {
        // Scene, label, shown and not-shown take a single word, so a name with a blank in it is
        // refused here.
        if (w.size() != 3) return bad(n, "expect " + what + " takes one name");
        c.args.push_back(w[2]);
      }
    } else {
      // A form's first word is its verb; without a space, find gives npos and the whole form is
      // compared. The loop does not stop at a match, so the last form with that verb wins.
      // Built-in verbs are tested earlier and cannot be replaced.
      const std::string* form = nullptr;
      for (const auto& f : extraVerbs)
        if (f.compare(0, f.find(' '), c.verb) == 0) form = &f;
      if (form == nullptr) return bad(n, "unknown command \"" + c.verb + "\"");
      if (words(*form).size() != w.size()) return bad(n, "write it as \"" + *form + "\"");
      c.args.assign(w.begin() + 1, w.end());
    }
    // Commands are appended and out is not cleared, so after a bad line it still holds those
    // parsed before it.
    out.push_back(std::move(c));
  }
  return {};
}

namespace {

// Returns an empty string when the expectation holds, otherwise what was found instead, which
// becomes the failure message.
std::string check(Stage& st, const Command& c) {
  const std::string& what = c.args[0];
  DisplayObject& r = st.root();
  if (what == "exited") return st.exited() ? "" : "the app is still running";
  if (what == "frame") {
    return r.currentFrame() == c.count ? "" : "found frame " + std::to_string(r.currentFrame());
  }
  if (what == "scene") {
    const auto& s = r.currentScene().name;
    return s == c.args[1] ? "" : "found scene \"" + s + "\" (frame " + std::to_string(r.currentFrame()) + ")";
  }
  if (what == "label") {
    // The current frame itself must carry the label; being somewhere after it is not enough,
    // unlike for clip.
    return r.frameHasLabel(c.args[1]) ? "" : "frame " + std::to_string(r.currentFrame()) + " does not carry it";
  }
  if (what == "stopped")
    return r.isPlaying() ? "the timeline plays (frame " + std::to_string(r.currentFrame()) + ")" : "";
  if (what == "playing") return r.isPlaying() ? "" : "the timeline holds on frame " + std::to_string(r.currentFrame());
  if (what == "ad") {
    const AdView v = st.ads().view();
    const std::string& want = c.args[1];
    // Box and banner exclude each other: with a 300x250 banner up, "box" holds and "banner" does
    // not. Either can hold while an interstitial is up as well. The next two lines replace this
    // answer for the other two views.
    bool held = v.banner && (v.bannerSize == BannerSize::Box300x250) == (want == "box");
    if (want == "interstitial") held = v.interstitial;
    if (want == "none") held = !v.banner && !v.interstitial;
    if (held) return "";
    if (v.interstitial) return "an interstitial covers the app";
    if (v.banner) return std::string("a ") + bannerSizeName(v.bannerSize) + " banner is shown";
    return "no ad is shown";
  }
  if (what == "shown" || what == "not-shown") {
    const bool shown = st.findShown(c.args[1]) != nullptr;
    if (what == "shown")
      return shown ? "" : "no shown object of that name on frame " + std::to_string(r.currentFrame());
    return shown ? "it is shown on frame " + std::to_string(r.currentFrame()) : "";
  }
  // Only text and clip get this far, and both need an object that is shown.
  DisplayObject* o = st.findShown(c.args[1]);
  if (o == nullptr) return "no shown object \"" + c.args[1] + "\" on frame " + std::to_string(r.currentFrame());
  if (what == "text") return o->text() == c.rest ? "" : "found \"" + o->text() + "\"";
  // clip: at or after the label and before the clip's next label
  const int at = o->frameOfLabel(c.args[2]);
  if (at == 0) return "clip " + c.args[1] + " has no label \"" + c.args[2] + "\"";
  // Starts one past the last frame, then drops to the nearest later label in any scene. In a clip
  // of 30 frames with labels at 1, 10 and 20, the label at 10 covers frames 10 to 19 and the one
  // at 20 covers 20 to 30.
  int next = o->symbol().frameCount + 1;
  for (const auto& s : o->symbol().scenes)
    for (const auto& l : s.labels)
      if (l.frame > at && l.frame < next) next = l.frame;
  const int f = o->currentFrame();
  if (f >= at && f < next) return "";
  std::string found = "found its frame " + std::to_string(f);
  for (const auto& l : o->currentScene().labels)
    if (l.frame <= f) found = "found its frame " + std::to_string(f) + " (after \"" + l.name + "\")";
  return found;
}

// One command; a fault is returned with its exit code, the line is named by the caller.
ScriptResult runCommand(Stage& st, const Command& c, const CommandHook& hook, float& lastX, float& lastY) {
  // Remembers where the pointer went down, because lift has no coordinates of its own and releases
  // there.
  auto press = [&](float x, float y) {
    lastX = x;
    lastY = y;
    st.pointerDown(x, y);
  };
  auto centreOf = [&](const std::string& obj, float& x, float& y) -> bool {
    DisplayObject* o = st.findShown(obj);
    if (o == nullptr) return false;
    const Rect b = o->stageBounds();
    x = b.x + b.w / 2;
    y = b.y + b.h / 2;
    return true;
  };
  if (c.verb == "frames") {
    st.advanceFrames(c.count);
  } else if (c.verb == "seconds") {
    // The time is relative to the stage's present clock, so successive seconds lines add up.
    st.advanceTo(st.nowUs() + c.us);
  } else if (c.verb == "tap" || c.verb == "touch") {
    float x = 0, y = 0;
    if (!centreOf(c.args[0], x, y))
      return {1, "no shown object \"" + c.args[0] + "\" on frame " + std::to_string(st.root().currentFrame())};
    press(x, y);
    // A touch leaves the pointer down, so the following lines run with it held until a lift.
    if (c.verb == "tap") st.pointerUp(x, y);
  } else if (c.verb == "lift") {
    st.pointerUp(lastX, lastY);
  } else if (c.verb == "tap-at") {
    press(c.x, c.y);
    st.pointerUp(c.x, c.y);
  } else if (c.verb == "key") {
    st.pressBack();
  } else if (c.verb == "close-ad") {
    const AdView v = st.ads().view();
    if (!v.interstitial) return {1, "no interstitial covers the app"};
    // The ad is closed by a press and release at the middle of its button, the same pointer path a
    // tap takes.
    const float x = v.closeButton.x + v.closeButton.w / 2, y = v.closeButton.y + v.closeButton.h / 2;
    press(x, y);
    st.pointerUp(x, y);
  } else if (c.verb == "expect") {
    const std::string fault = check(st, c);
    if (!fault.empty()) return {1, fault};
  } else {
    std::string error;
    // A missing hook or one that returns false means the verb is nobody's, a script fault with
    // code 2. A hook that knows the verb but sets error gives code 1, like a failed expect.
    if (!hook || !hook(st, c, error)) return {2, "unknown command"};
    if (!error.empty()) return {1, error};
  }
  return {};
}

}  // namespace

ScriptResult runScript(Stage& st, const std::vector<Command>& commands, const std::string& name,
                       const CommandHook& hook) {
  // Violations recorded before this call are not held against the run; only those added from here
  // on count.
  const std::size_t atStart = st.violations().size();
  // Declared outside the try so that the handler can name the step that was under way.
  std::string where = name + ": at start-up";
  // Whatever the app throws ends the run with the line that made it, never the driver.
  try {
    if (!st.started()) st.start();
    if (st.violations().size() > atStart)
      return {1, where + "\n  asset contract broken: " + st.violations()[atStart].message};
    // Kept across commands, so a touch on one line can be lifted by a later one.
    float lastX = 0, lastY = 0;
    for (const auto& c : commands) {
      // The count before the command is also the index of the first violation it adds, which is
      // the one reported. A command's own failure is reported ahead of it.
      const std::size_t violationsBefore = st.violations().size();
      where = name + ":" + std::to_string(c.line) + ": " + c.source;
      const ScriptResult r = runCommand(st, c, hook, lastX, lastY);
      if (r.exitCode != 0) return {r.exitCode, where + "\n  " + r.message};
      if (st.violations().size() > violationsBefore)
        return {1, where + "\n  asset contract broken: " + st.violations()[violationsBefore].message};
    }
  } catch (const std::exception& e) {
    return {1, where + "\n  the run stopped on an error: " + e.what()};
  }
  // An empty command list still starts the stage, so success then means that start-up went
  // through.
  return {};
}

}  // namespace stage::headless
