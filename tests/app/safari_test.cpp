// The safari ride on the real assets: the ride through, stop and go, the ways back with and without
// the interstitial, riding again, and the controls a child taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using testing_support::AppFixture;

namespace {

constexpr int kStart = 552, kEnd = 4474;
constexpr int kRunToLessonMenu = 116;  // intervals from "menu" (131) to the lesson menu (258)
const std::string kRide =
    "frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 11\ntap btn_safarihijaiyah\n";  // on frame 552
// Right after a jump onto 552, the intervals that reach a frame of the ride: the frame a jump lands on
// is shown for one interval before the ride moves on.
std::string until(int frame) { return "frames " + std::to_string(frame - kStart + 1) + "\n"; }
const std::string kToEnd = until(kEnd);

// What stops and goes with the ride; the car's wheels are inside it.
const char* const kMovers[] = {"gunung", "jalan", "pagar", "ban1", "ban2"};

std::vector<int> moverFrames(AppFixture& f) {
  std::vector<int> out;
  for (const char* name : kMovers) {
    DisplayObject* o = f.st->findShown(name);
    out.push_back(o == nullptr ? -1 : o->currentFrame());
  }
  return out;
}

bool allMoving(AppFixture& f) {
  for (const char* name : kMovers) {
    DisplayObject* o = f.st->findShown(name);
    if (o == nullptr || !o->isPlaying()) return false;
  }
  return true;
}

std::size_t count(const AppFixture& f, std::initializer_list<std::string_view> parts) {
  return f.trace.matching(parts).size();
}
std::size_t requests(const AppFixture& f) { return count(f, {"\"op\":\"requestInterstitial\"", "\"marks\":\"both\""}); }
std::size_t shows(const AppFixture& f) { return count(f, {"\"op\":\"presentInterstitial\""}); }

// The objects of one clip operation in the trace during the ride, in order.
std::vector<std::string> clipOps(const AppFixture& f, const std::string& op) {
  std::vector<std::string> out;
  for (const auto& l : f.trace.matching({"\"ev\":\"clip\"", "\"op\":\"" + op + "\""})) {
    if (std::stoi(l.substr(l.find("\"frame\":") + 8)) < kStart) continue;
    const auto a = l.find("\"object\":\"") + 10;
    out.push_back(l.substr(a, l.find('"', a) - a));
  }
  return out;
}

TEST(SafariRide, StartsOnSafari1PlayingWithSet1aPreparedAndStopsAtItsEnd) {
  AppFixture f;
  f.run("frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 11\nseconds 1\nexpect ad banner\ntap btn_safarihijaiyah");
  f.run("expect frame 552\nexpect label safari1\nexpect playing\nexpect ad none");  // the menu's banner is gone
  EXPECT_EQ(requests(f), 1u);
  f.run(until(kEnd - 1) + "expect frame 4473\nexpect playing\nexpect ad none");
  f.run("frames 1\nexpect frame 4474\nexpect stopped\nframes 60\nexpect frame 4474");
  EXPECT_EQ(shows(f), 0u);
  // Along the way every letter is heard once, in order, between the welcome and the arrival.
  std::vector<std::string> heard;
  for (const auto& s : f.sound.playing)
    if (s.rfind("safari_", 0) == 0 || s.rfind("les_huruf_", 0) == 0) heard.push_back(s);
  ASSERT_EQ(heard.size(), 31u);
  EXPECT_EQ(heard.front(), "safari_ayo");
  EXPECT_EQ(heard.back(), "safari_hore");
  const char* const letters[] = {"alif", "ba",   "ta",   "tsa", "jim", "ha",  "kha", "dal", "dzal", "ra",
                                 "zai",  "sin",  "syin", "shad", "dhad", "tha", "zha", "ain", "ghain", "fa",
                                 "qaf",  "kaf",  "lam",  "mim", "nun", "waw", "hha", "hamzah", "ya"};
  for (int i = 0; i < 29; ++i) EXPECT_EQ(heard[i + 1], std::string("les_huruf_") + letters[i]);
}

TEST(SafariRide, ALetterTappedOnTheWaySaysItsNameAndMovesNothing) {
  AppFixture f;
  f.run(kRide + until(760) + "tap safari_huruf_alif\nexpect frame 760\nexpect playing");
  EXPECT_EQ(std::count(f.sound.playing.begin(), f.sound.playing.end(), "les_huruf_alif"), 2) << "heard, then tapped";
  EXPECT_EQ(count(f, {"\"event\":", "\"frame\":760"}), 0u) << "no handler answers it";
}

// Early in the ride and on its last frames, where go runs on into the end.
TEST(SafariRide, StopHoldsTheRideTheSceneryAndTheWheelsButNotTheCarAndGoGoesOnFromThere) {
  for (const int at : {600, kEnd - 4}) {
    AppFixture f;
    f.run(kRide + until(at));
    ASSERT_EQ(f.frame(), at);
    DisplayObject* car = f.st->findShown("mobil");
    ASSERT_NE(car, nullptr);
    f.run("tap btn_stopsafari1\nexpect stopped");
    const std::vector<int> held = moverFrames(f);
    const int carFrame = car->currentFrame();
    f.run("frames 7\ntap btn_stopsafari1\nframes 7\nexpect frame " + std::to_string(at) + "\nexpect stopped");
    EXPECT_EQ(moverFrames(f), held) << at;
    EXPECT_NE(car->currentFrame(), carFrame) << "the car idles while the ride stands, at " << at;
    EXPECT_EQ(clipOps(f, "stop"), (std::vector<std::string>{"gunung", "jalan", "pagar", "ban1", "ban2", "gunung",
                                                             "jalan", "pagar", "ban1", "ban2"}));

    f.run("tap btn_jalansafari1\nexpect playing\nframes 1\ntap btn_jalansafari1\nframes 1");
    EXPECT_EQ(f.frame(), at + 2) << "go while the ride goes changes nothing";
    const std::vector<int> now = moverFrames(f);
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NE(now[i], held[i]) << kMovers[i] << " moves again";
    EXPECT_EQ(clipOps(f, "play").size(), 10u);
    f.run("frames 2");
    EXPECT_EQ(f.frame(), std::min(at + 4, kEnd)) << at;
    EXPECT_EQ(f.st->root().isPlaying(), at + 4 < kEnd) << at;
  }
}

TEST(SafariRide, EachControlIsOneObjectForTheWholeRideWithOneRegistration) {
  AppFixture f;
  f.run(kRide);
  std::vector<DisplayObject*> controls;
  for (const char* name : {"btn_stopsafari1", "btn_jalansafari1", "btn_menusafari"})
    controls.push_back(f.st->findShown(name));
  f.run(until(kEnd - 1) + "expect frame 4473");  // the ride's last frame
  for (DisplayObject* c : controls) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->shown()) << c->name();
    EXPECT_EQ(f.st->findShown(c->name()), c) << c->name();
    EXPECT_EQ(c->registrations().size(), 1u) << c->name();
  }
}

TEST(SafariRide, LeavingDuringTheRideStopsSoundsShowsNoAdAndTheNextRidePlaysFromTheStart) {
  for (const bool stopped : {false, true}) {
    AppFixture f;
    f.run(kRide + "seconds 3" + (stopped ? "\ntap btn_stopsafari1" : "") + "\ntap btn_menusafari");
    f.run("expect frame 131\nexpect playing\nexpect ad none");
    EXPECT_EQ(f.sound.stops, 1) << stopped;
    EXPECT_EQ(shows(f), 0u) << stopped;
    f.run("frames " + std::to_string(kRunToLessonMenu) + "\nexpect frame 258\ntap btn_safarihijaiyah\nframes 5");
    EXPECT_EQ(f.frame(), kStart + 4) << stopped;
    EXPECT_TRUE(allMoving(f)) << "fresh scenery, " << stopped;
    EXPECT_EQ(requests(f), 2u) << stopped;
  }
}

TEST(SafariRide, LeavingFromTheEndShowsTheInterstitialOnlyWhenOneIsReady) {
  struct Case {
    const char* name;
    stage::AdStandIn::Settings ads;
    std::size_t requests, shows;
  };
  const Case cases[] = {
      {"loaded", {}, 1, 1},
      {"failed to load", {.fill = false}, 1, 0},
      {"no ad support", {.supported = false}, 0, 0},
  };
  for (const auto& c : cases) {
    AppFixture f(1, std::nullopt, c.ads);
    f.run(kRide + kToEnd + "expect frame 4474\ntap btn_menusafari1\nexpect frame 131");
    EXPECT_EQ(requests(f), c.requests) << c.name;
    EXPECT_EQ(shows(f), c.shows) << c.name;
    EXPECT_EQ(f.sound.stops, 1) << c.name;
    f.run(std::string(c.shows > 0 ? "expect ad interstitial\nclose-ad\n" : "expect ad none\n") + "frames " +
          std::to_string(kRunToLessonMenu) + "\nexpect frame 258\nexpect stopped");
  }
}

TEST(SafariRide, RidingAgainStartsAtSafari1PreparesSet1aAgainAndItsControlsWorkAsBefore) {
  AppFixture f;
  f.run(kRide + kToEnd + "tap btn_kembalisafari\nexpect frame 552\nexpect playing");
  EXPECT_EQ(requests(f), 2u);
  EXPECT_EQ(count(f, {"\"name\":\"frame552\""}), 2u);
  EXPECT_EQ(shows(f), 0u);
  f.run(until(582) + "tap btn_stopsafari1\nexpect frame 582\nexpect stopped\nframes 5\ntap btn_jalansafari1\nframes 1");
  f.run("expect frame 583\nexpect playing\ntap btn_menusafari\nexpect frame 131");
  EXPECT_EQ(shows(f), 0u);
  EXPECT_EQ(count(f, {"\"event\":\"Click\"", "\"name\":\"kestopsafari1\""}), 1u);
}

// Every control of the ride answers a whole tap on it: a finger that only lands on it, or only lifts
// over it, does nothing.
TEST(SafariRide, ItsControlsAnswerOnlyAWholeTap) {
  struct Screen {
    int frame;
    std::vector<std::pair<const char*, const char*>> controls;
  };
  const Screen screens[] = {
      {kStart,
       {{"btn_stopsafari1", "kestopsafari1"},
        {"btn_jalansafari1", "kejalansafari1"},
        {"btn_menusafari", "kemenusafari"}}},
      {kEnd, {{"btn_menusafari1", "kemenusafari1"}, {"btn_kembalisafari", "kembalisafari"}}},
  };
  constexpr float kSkyX = 400, kSkyY = 300;  // scenery that lets taps through
  for (const auto& s : screens) {
    AppFixture f;
    f.run(kRide + until(s.frame));
    ASSERT_EQ(f.frame(), s.frame);
    for (const auto& [name, handler] : s.controls) {
      DisplayObject* o = f.st->findShown(name);
      ASSERT_NE(o, nullptr) << name;
      const stage::Rect b = o->stageBounds();
      const float x = b.x + b.w / 2, y = b.y + b.h / 2;
      f.st->pointerDown(x, y);
      f.st->pointerUp(kSkyX, kSkyY);
      f.st->pointerDown(kSkyX, kSkyY);
      f.st->pointerUp(x, y);
      EXPECT_EQ(count(f, {"\"ev\":\"handler\"", "\"name\":\"" + std::string(handler) + "\""}), 0u) << name;
    }
    EXPECT_EQ(f.frame(), s.frame);
  }
}

// Big targets, apart from each other, that take the tap at their centre: on the first screen, late in the
// ride as the finish comes into view, and at the end.
TEST(SafariRide, ItsControlsAreBigTargetsApartThatTakeTheTapAtTheirCentre) {
  struct Screen {
    int frame;
    std::vector<const char*> controls;
  };
  const Screen screens[] = {
      {kStart, {"btn_menusafari", "btn_stopsafari1", "btn_jalansafari1"}},
      {kEnd - 40, {"btn_menusafari", "btn_stopsafari1", "btn_jalansafari1"}},
      {kEnd, {"btn_menusafari1", "btn_kembalisafari"}},
  };
  for (const auto& s : screens) {
    AppFixture f;
    f.run(kRide + until(s.frame));
    ASSERT_EQ(f.frame(), s.frame);
    std::vector<stage::Rect> boxes;
    for (const char* name : s.controls) {
      DisplayObject* o = f.st->findShown(name);
      ASSERT_NE(o, nullptr) << name;
      const stage::Rect b = o->stageBounds();
      EXPECT_GE(std::min(b.w, b.h), 96) << name;
      EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= 800 && b.y + b.h <= 1280) << name;
      EXPECT_EQ(f.st->hitTest(b.x + b.w / 2, b.y + b.h / 2), o) << name << " at frame " << f.frame();
      for (const stage::Rect& a : boxes)
        EXPECT_GE(std::max({b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h)}), 20) << name;
      boxes.push_back(b);
    }
  }
}

}  // namespace
