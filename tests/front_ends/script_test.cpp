// The headless script: parsing, expectations and their messages, on a fixture stage.
#include "front_ends/headless/script.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "tests/stage_fixture.hpp"

namespace {

using stage::headless::Command;
using stage::headless::parseScript;
using stage::headless::runScript;
using testing_support::StageFixture;

// The two scenes run on as frames 1 to 10 and 11 to 15, so a range of [3, 15] spans both while the
// button's [3, 10] ends with the first. That is why btn_mulai is gone once the root plays in
// fathah. The talker's labels start at its own frames 2 and 6, which count apart from the root's.
const char* kStage = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "menudepan", "frames": 10, "labels": {"awal": 3}}, {"name": "fathah", "frames": 5}],
  "symbols": {"btn": {"size": [120, 120]}, "talker": {"frames": 9, "labels": {"bicara": 2, "datang": 6}}},
  "placements": [
    {"name": "btn_mulai", "kind": "Button", "symbol": "btn", "frames": [3, 10], "at": [100, 100]},
    {"name": "txt_bilang", "kind": "TextLabel", "symbol": "btn", "frames": [3, 15], "at": [400, 100], "text": "?"},
    {"name": "karakter", "kind": "Clip", "symbol": "talker", "frames": [3, 15], "at": [400, 400]}
  ]
})";

struct Scripted : StageFixture {
  Scripted() : StageFixture(kStage) {
    st->defineHandler("kebtnmulai", [this](const stage::Event&) {
      st->obj("txt_bilang").setText("ba ba");
      st->obj("karakter").playFrom("bicara");
      st->root().playFrom(1, "fathah");
    });
    // The root holds from frame 3 on, so a script may run more frames than it needs and still find
    // frame 3. The handler is attached here because the button is placed from this frame.
    st->bindFrameScript(3, "frame3", [this] {
      st->root().stop();
      st->obj("btn_mulai").on(stage::EventKind::Click, "kebtnmulai");
    });
    // Defined but attached to nothing here: a plain run lets the back key close the app, and a
    // test that wants it prevented calls onKey("onKeyDown") itself.
    st->defineHandler("onKeyDown", [](const stage::Event& e) { e.preventDefault(); });
  }
};

// The tap sends the clip to its frame 2, inside bicara, and the root to frame 11. Five more
// intervals carry the clip into datang, which starts at 6, while the root plays on because the
// stop is bound to frame 3.
TEST(Script, AWalkWhoseExpectationsAllHold) {
  Scripted s;
  const auto r = s.run(R"(# the title holds, the button moves on
frames 5
expect frame 3
expect label awal
expect stopped
expect text txt_bilang ?
tap btn_mulai
expect scene fathah
expect text txt_bilang ba ba
expect clip karakter bicara
frames 5
expect clip karakter datang
expect playing
expect not-shown btn_mulai
key back
expect exited
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

// Exit code 1 is a script that ran and failed, 2 one refused while parsing. The messages are
// fragments to be found in the whole text, so the empty one of a passing case matches whatever the
// run says.
TEST(Script, FailuresSayTheLineWhatWasExpectedAndWhatWasFound) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"frames 5\nexpect frame 4\n", 1, "s:2: expect frame 4\n  found frame 3"},
      {"frames 5\nexpect scene fathah\n", 1, "found scene \"menudepan\" (frame 3)"},
      {"frames 5\nexpect text txt_bilang x\n", 1, "found \"?\""},
      {"frames 5\ntap nothing\n", 1, "no shown object \"nothing\" on frame 3"},
      {"frames 5\nexpect clip karakter datang\n", 1, "found its frame"},
      {"frames 5\nexpect playing\n", 1, "the timeline holds on frame 3"},
      {"frames 5\nexpect exited\n", 1, "the app is still running"},
      {"frames x\n", 2, "line 1: frames takes one number of 0 or more"},
      {"\n\nfly away\n", 2, "line 3: unknown command \"fly\""},
      {"expect colour red\n", 2, "line 1: unknown expectation \"colour\""},
      {"frames 1.5\n", 2, "frames takes a whole number"},
      {"key home\n", 2, "key takes \"back\""},
      // Blanks the word split skips make an empty line, whichever they are.
      {"\f\n\v\n \t\f\v\r\nexpect frame 1\n", 0, ""},
      {"\f\nfly\n", 2, "line 2: unknown command \"fly\""},
      // Every number is checked into the type and range the run uses.
      {"tap-at 1e300 5\n", 2, "line 1: tap-at takes X and Y, each within 1000000"},
      {"tap-at 5 -1e7\n", 2, "tap-at takes X and Y"},
      {"tap-at 5 1e-300\nexpect frame 1\n", 0, ""},
      {"tap-at nan 5\n", 2, "tap-at takes X and Y"},
      {"expect frame 1e20\n", 2, "line 1: expect frame takes a frame number"},
      {"expect frame -1\n", 2, "expect frame takes a frame number"},
      {"expect frame 2.5\n", 2, "expect frame takes a frame number"},
      {"frames 10000001\n", 2, "frames 10000001 is too long a run (at most 10000000)"},
      {"frames inf\n", 2, "frames takes one number of 0 or more"},
      {"seconds 10000000\n", 2, "seconds 10000000 is too long a run (at most 36000)"},
      {"seconds -0.5\n", 2, "seconds takes one number of 0 or more"},
      // A front end's command is checked with the rest, before anything runs.
      {"frames 1\nscreenshot\n", 2, "line 2: write it as \"screenshot FILE\""},
      {"screenshot a b\n", 2, "line 1: write it as \"screenshot FILE\""},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, since a run moves the timeline and would leave the next script
    // starting elsewhere than frame 1.
    Scripted s;
    // The second argument adds a front end's command by its usage line; the last two cases give it
    // none and two words where its usage has one.
    const auto r = s.run(c.script, {"screenshot FILE"});
    EXPECT_EQ(r.exitCode, c.code) << c.script;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.script << " gave: " << r.message;
  }
}

TEST(Script, TheBackKeyClosesTheAppOnlyWhenNoHandlerPreventsIt) {
  Scripted s;
  s->start();
  s->onKey("onKeyDown");
  // Exit code 1 rather than 2 shows that the script parsed and that the expectation itself failed:
  // the app was still running after the key.
  EXPECT_EQ(s.run("key back\nexpect exited\n").exitCode, 1);
}

TEST(Script, ABrokenAssetContractFailsTheRunAtItsCommand) {
  Scripted s;
  s->defineHandler("broken", [&](const stage::Event&) { s->obj("nothing_here").setText("x"); });
  s->bindFrameScript(5, "frame5", [&] { s->root().stop(); });
  s->start();
  // The button is placed from frame 3, so the timeline has to stand there before obj can find it
  // and take a handler.
  s->root().stopAt(3);
  s->obj("btn_mulai").on(stage::EventKind::MouseUp, "broken");
  const auto r = s.run("frames 1\ntap btn_mulai\nframes 1\n");
  EXPECT_EQ(r.exitCode, 1);
  // The message must carry the script line, the command, the frame with its scene, the handler
  // that ran and the missing name, so a failure can be traced without a debugger.
  EXPECT_NE(
      r.message.find("s:2: tap btn_mulai\n  asset contract broken: frame 3 (menudepan), broken: names nothing_here"),
      std::string::npos)
      << r.message;
}

TEST(Script, AnErrorTheAppThrowsEndsTheRunAtItsLine) {
  Scripted s;
  s->defineHandler("throws", [](const stage::Event&) { throw std::out_of_range("stoi"); });
  s->start();
  s->root().stopAt(3);
  s->obj("btn_mulai").on(stage::EventKind::MouseUp, "throws");
  const auto r = s.run("frames 1\ntap btn_mulai\nframes 1\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("s:2: tap btn_mulai\n  the run stopped on an error: stoi"), std::string::npos) << r.message;
}

TEST(Script, SecondsAdvanceVirtualTimeInFractions) {
  Scripted s;
  // At 30 fps, 0.1 s is three intervals. Two take the root from frame 1 to 3, and the third finds
  // it held there by the frame script.
  EXPECT_EQ(s.run("seconds 0.1\nexpect frame 3\n").exitCode, 0);
  EXPECT_EQ(s->nowUs(), 100'000);
}

}  // namespace
