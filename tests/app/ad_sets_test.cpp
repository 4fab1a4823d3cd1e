// The interstitial sets and the banner clips on a small fixture app: a menu run, banner clip screens
// and one activity that prepares its set at the start and shows it when the child leaves.
#include <gtest/gtest.h>

#include "app/ads.hpp"
#include "tests/stage_fixture.hpp"

using app::AdSet;
using stage::AdEventType;
using stage::BannerSize;
using stage::EventKind;
using testing_support::StageFixture;

namespace {

// Frames 2 to 7 are screens with banner clips (3 has none); "menu" plays on to the lesson menu on
// frame 10; the activity starts on frame 11.
const char* kApp = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [
    {"name": "menudepan", "frames": 10, "labels": {"menu": 8}},
    {"name": "aktivitas", "frames": 10}
  ],
  "symbols": {
    "iklan_banner": {"size": [1, 1]}, "iklan_kotak": {"size": [1, 1]}, "iklanjauh": {"size": [1, 1]},
    "panel": {"size": [800, 1280]}
  },
  "placements": [
    {"name": "iklanatas", "kind": "Clip", "symbol": "iklan_banner", "frames": [2, 2], "tap": false},
    {"name": "iklanhapus", "kind": "Clip", "symbol": "iklanjauh", "frames": [4, 4], "tap": false},
    {"name": "iklantengah", "kind": "Clip", "symbol": "iklan_kotak", "frames": [5, 5], "tap": false},
    {"name": "iklanhapus", "kind": "Clip", "symbol": "iklanjauh", "frames": [6, 7], "tap": false},
    {"name": "btn_menu", "kind": "Button", "symbol": "panel", "frames": [10, 10]},
    {"name": "btn_leave", "kind": "Button", "symbol": "panel", "scene": "aktivitas", "frames": [1, 1]}
  ]
})";

// The two ids differ, so a trace match on one can't count lines that belong to the other.
constexpr const char* kBannerUnit = "pub-0000000000000000/2000000002";
constexpr const char* kInterstitialUnit = "pub-0000000000000000/3000000003";

// An activity as the safari ride, the quiz and the bubble game use their set.
class Activity final : public app::Module {
 public:
  // The handlers keep references to the timeline and to the caller's counter, so both must outlive
  // every event that can still reach them. The set is copied into the lambdas.
  Activity(app::AppTimeline& a, AdSet set, int& menuTaps) {
    // Playing from "menu" enters at frame 8 and runs on; this stop is what holds the timeline at
    // 10, so a test may advance more frames than the two it needs.
    a.script(10, [&a] {
      a.stop();
      a.obj("btn_menu").on(EventKind::Click, "kemenu");
    });
    a.handler("kemenu", [&menuTaps](const stage::Event&) { ++menuTaps; });
    // Scripts are bound by timeline-global frame: the first scene has 10 frames, so 11 is frame 1
    // of "aktivitas".
    a.script(11, [&a, set] {
      a.adSets().prepare(set);
      a.stop();
      a.obj("btn_leave").on(EventKind::Click, "keluar");
    });
    // The way back doesn't depend on the ad: the jump to the menu follows whether or not an
    // interstitial came up.
    a.handler("keluar", [&a, set](const stage::Event&) {
      a.adSets().munculiklan(set);
      a.stage().stopAllSounds();
      a.playFrom("menu", "menudepan");
    });
  }
};

struct AdApp : StageFixture {
  // The modules are built with the timeline, before the stage starts, so their scripts are bound
  // by the time a frame is first entered. The root is then stopped; otherwise letting time pass
  // for an ad to load would also move the playhead, about 90 frames for 3 seconds at 30 fps.
  explicit AdApp(AdSet set = AdSet::k1a, stage::AdStandIn::Settings s = {}) : StageFixture(kApp, {}, s) {
    app::Settings settings;
    settings.bannerUnitId = kBannerUnit;
    settings.interstitialUnitId = kInterstitialUnit;
    std::vector<app::AppTimeline::ModuleFactory> modules = {
        [](app::AppTimeline& a) { return std::make_unique<app::BannerClips>(a); },
        [this, set](app::AppTimeline& a) { return std::make_unique<Activity>(a, set, menuTaps); },
    };
    timeline = std::make_unique<app::AppTimeline>(*st, settings, modules);
    st->start();
    st->root().stop();
  }
  app::AdSets& sets() { return timeline->adSets(); }
  // Moves the stage clock on from where it stands now, in microseconds: 3 becomes 3,000,000. Loads
  // that fall due on the way are delivered during the call.
  void seconds(double s) { st->advanceTo(st->nowUs() + static_cast<std::int64_t>(s * 1e6)); }
  // Calling this while already on the frame still counts as a new start: the frame's script runs
  // again and prepares the set again.
  void startActivity() { st->root().stopAt(1, "aktivitas"); }
  // The frame is relative to the scene, but "menudepan" comes first, so it equals the global
  // number used in the placements.
  void show(int frame) { st->root().stopAt(frame, "menudepan"); }
  bool covered() { return st->ads().view().interstitial; }

  // The ad lines of the trace as "op marks", the form of the options-alone request marked.
  std::vector<std::string> adOps() const {
    // Cuts out the text between the quote after the key and the next quote, so "op":"loaded" gives
    // loaded. A line without the key gives an empty string, which the code below reads as "no such
    // field".
    auto field = [](const std::string& l, const char* key) {
      const std::string k = std::string("\"") + key + "\":\"";
      const auto a = l.find(k);
      if (a == std::string::npos) return std::string();
      const auto b = a + k.size();
      return l.substr(b, l.find('"', b) - b);
    };
    std::vector<std::string> out;
    for (const auto& l : trace.matching({"\"ev\":\"ad\""})) {
      std::string op = field(l, "op");
      // Loads and failures name what they concern, so a banner's result can't pass for an
      // interstitial's.
      if (op == "loaded" || op == "failed") op += " " + field(l, "what");
      if (!field(l, "marks").empty()) op += " " + field(l, "marks");
      if (!field(l, "form").empty()) op += " alone";
      // The result tells a removal that took a banner away ("removed") from one that found none
      // ("nothing shown").
      if (op == "removeBanner") op += " " + field(l, "result");
      out.push_back(op);
    }
    return out;
  }
  // Requests are picked out by their unit field; initialisation is traced with marks "none" and
  // must stay outside this filter. The check for an empty list keeps the loop from passing without
  // having looked at anything.
  void expectEveryRequestMarked() const {
    const auto requests = trace.matching({"\"ev\":\"ad\"", "\"unit\":"});
    EXPECT_FALSE(requests.empty());
    for (const auto& l : requests) {
      EXPECT_NE(l.find("\"marks\":\"both\""), std::string::npos) << l;
      EXPECT_NE(l.find("\"result\":\"accepted\""), std::string::npos) << l;
    }
  }

  // Declared before the timeline, whose handlers refer to it: members are destroyed in reverse
  // order, so the counter outlives them.
  int menuTaps = 0;
  std::unique_ptr<app::AppTimeline> timeline;
};

struct SetCase {
  AdSet set;
  const char* handler;
  // The trace of a single start, without the later load, so a test can place the load where its
  // own timing puts it.
  std::vector<std::string> opsOfAStart;
};
const std::vector<SetCase>& setCases() {
  static const std::vector<SetCase> cases = {
      {AdSet::k1a, "onAdReceived1a", {"initialise none", "requestInterstitial both"}},
      {AdSet::k2a, "onAdReceived2a", {"initialise none", "requestInterstitial both"}},
      {AdSet::k3a, "onAdReceived3a", {"initialise none", "requestInterstitial both"}},
  };
  return cases;
}

TEST(AdSets, EveryStartPreparesTheSetAgainWithAFreshMarkedObjectAndANewRequest) {
  for (const auto& c : setCases()) {
    AdApp t(c.set);
    EXPECT_EQ(t.sets().admob(c.set), nullptr) << "nothing is set before the activity starts";
    t.startActivity();
    const stage::AdOptions* first = t.sets().extraParam(c.set);
    // Three seconds are enough for the first request to load, which puts "loaded interstitial"
    // between the two starts. No time passes after the second start, so no second load is
    // expected.
    t.seconds(3);
    t.startActivity();
    EXPECT_EQ(t.sets().admob(c.set), &t->ads());
    const stage::AdOptions* second = t.sets().extraParam(c.set);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "a fresh object each start";
    EXPECT_TRUE(second->childDirected && second->nonPersonalized);

    std::vector<std::string> want = c.opsOfAStart;
    want.push_back("loaded interstitial");
    want.insert(want.end(), c.opsOfAStart.begin(), c.opsOfAStart.end());
    EXPECT_EQ(t.adOps(), want) << c.handler;
    // The expected list has 2 + 1 + 2 = 5 entries; taking off two initialisations and one load
    // leaves 2, one request per start.
    EXPECT_EQ(t.trace.matching({"\"op\":\"requestInterstitial\"", kInterstitialUnit}).size(), want.size() - 3);
    for (auto type : {AdEventType::BannerLoaded, AdEventType::BannerFailed}) {
      const auto& regs = t->ads().registrations(type);
      EXPECT_EQ(regs.size(), 1u) << "attached once, however often prepared";
      EXPECT_TRUE(regs.has(EventKind::AdEvent, t->handlerId(c.handler)));
    }
    t.expectEveryRequestMarked();
  }
}

TEST(AdSets, OnAnUnsupportedDeviceNothingIsRequestedNoHandlerListensAndTheChildGoesOn) {
  for (const auto& c : setCases()) {
    // Only the named setting changes; the others keep their defaults.
    AdApp t(c.set, {.supported = false});
    t.startActivity();
    t.seconds(3);
    t.tap("btn_leave");
    t->advanceFrames(5);
    EXPECT_EQ(t.frame(), 10) << "back on the lesson menu";
    EXPECT_EQ(t.adOps(), std::vector<std::string>{"initialise none"}) << "only the initialisation, on every device";
    EXPECT_TRUE(t.sets().extraParam(c.set)->childDirected && t.sets().extraParam(c.set)->nonPersonalized);
    EXPECT_EQ(t->ads().registrations(AdEventType::BannerLoaded).size(), 0u);
    EXPECT_EQ(t->ads().registrations(AdEventType::BannerFailed).size(), 0u);
  }
}

TEST(AdSets, TheLeaveShowsOnlyAnInterstitialThatIsReadyAndNeverWaitsForOne) {
  for (const auto& c : setCases()) {
    AdApp t(c.set);
    t.startActivity();
    t.seconds(1);
    // One second after the request the ad is not ready, so this tap must go straight to the menu.
    // The five seconds below then let it load, to show that the missed showing isn't made up
    // later.
    t.tap("btn_leave");  // still loading
    t->advanceFrames(5);
    EXPECT_EQ(t.frame(), 10) << "the lesson menu at once";
    t.seconds(5);
    EXPECT_FALSE(t.covered()) << "not shown once it has loaded either";
    EXPECT_EQ(t.trace.matching({"\"op\":\"presentInterstitial\""}).size(), 0u);

    t.startActivity();  // the one that loaded meanwhile is still cached
    // No time has passed since this start, so an ad that shows here can only come from the earlier
    // request.
    t.tap("btn_leave");
    EXPECT_TRUE(t.covered());
    t->advanceFrames(5);
    EXPECT_EQ(t.frame(), 10) << "the timeline runs on to the menu beneath the ad";
    t.tap("btn_menu");
    EXPECT_EQ(t.menuTaps, 0) << "taps go to the ad while it covers the app";
    // The ad is closed by pressing the centre of its own button, since it isn't a stage object
    // that can be tapped by name. The menu tap that follows proves the button was live, so the
    // zero count above was due to the cover.
    const auto close = t->ads().view().closeButton;
    t->pointerDown(close.x + close.w / 2, close.y + close.h / 2);
    t->pointerUp(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(t.covered());
    t.tap("btn_menu");
    EXPECT_EQ(t.menuTaps, 1);
    t.expectEveryRequestMarked();
  }
  AdApp never(AdSet::k2a, {.fill = false});
  never.startActivity();
  never.seconds(5);
  never.tap("btn_leave");
  EXPECT_FALSE(never.covered());
  EXPECT_EQ(never.trace.matching({"\"op\":\"presentInterstitial\""}).size(), 0u);
}

TEST(AdSets, AdEventsReachOnlyTheDebugTraceThroughEachPreparedSetsHandlerOnce) {
  for (const bool fill : {true, false}) {
    AdApp t(AdSet::k1a, {.fill = fill});
    // The sets are prepared directly, without entering the activity: one twice, one once and k2a
    // not at all, so repeated and absent registrations would both show in the list below.
    t.sets().prepare(AdSet::k1a);
    t.sets().prepare(AdSet::k1a);
    t.sets().prepare(AdSet::k3a);
    t.show(2);
    // Taken after the banner is requested but before time passes, so only what the ad event itself
    // causes is examined.
    const std::size_t before = t.trace.lines.size();
    t.seconds(1);
    std::vector<std::string> after(t.trace.lines.begin() + static_cast<std::ptrdiff_t>(before), t.trace.lines.end());
    const std::string event = fill ? "BannerLoaded" : "BannerFailed";
    const std::string debug = event + ": 320x50 top centre " + kBannerUnit + (fill ? "" : ": no fill");
    std::vector<std::string> seen;
    for (const auto& l : after) {
      if (l.find("\"ev\":\"ad\"") != std::string::npos) continue;  // the service's own lines
      // Lines are cut from the name or text onwards, so the fields before it don't enter the
      // comparison.
      if (l.find("\"ev\":\"handler\"") != std::string::npos)
        seen.push_back(l.substr(l.find("\"name\":")));
      else if (l.find("\"ev\":\"debug\"") != std::string::npos)
        seen.push_back(l.substr(l.find("\"text\":")));
      else
        ADD_FAILURE() << "an ad event changed something: " << l;
    }
    // Two handlers with two lines each, in the order the sets were first prepared; the second
    // preparation of k1a adds nothing.
    const std::vector<std::string> want = {
        R"("name":"onAdReceived1a","event":"AdEvent","type":")" + event + "\"}",
        R"("text":")" + debug + "\"}",
        R"("name":"onAdReceived3a","event":"AdEvent","type":")" + event + "\"}",
        R"("text":")" + debug + "\"}",
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(t.frame(), 2);
    EXPECT_FALSE(t->root().isPlaying());
    EXPECT_TRUE(t->violations().empty());
  }
}

TEST(BannerClips, TheBannerStaysOverLaterScreensUntilIklanjauhAndIklanjauhAloneChangesNothing) {
  AdApp t;
  struct Step {
    int frame;
    bool banner;
    BannerSize size;
    std::vector<std::string> ops;
  };
  // Each step depends on the one before. Going from 6 to 4 enters another placement, so a new clip
  // is created and finds no banner; going from 7 to 6 stays within one placement, so nothing runs.
  const std::vector<Step> walk = {
      {2, true, BannerSize::Banner320x50, {"initialise none", "placeBanner both", "loaded banner"}},
      {3, true, BannerSize::Banner320x50, {}},  // no banner clip: the banner stays
      {4, false, {}, {"initialise none", "removeBanner removed"}},
      {5, true, BannerSize::Box300x250, {"initialise none", "placeBanner both", "loaded banner"}},
      {6, false, {}, {"initialise none", "removeBanner removed"}},
      {4, false, {}, {"initialise none", "removeBanner nothing shown"}},
      {2, true, BannerSize::Banner320x50, {"initialise none", "placeBanner both", "loaded banner"}},
      {7, false, {}, {"initialise none", "removeBanner removed"}},  // arriving from frame 2: a new iklanjauh
      {6, false, {}, {}},                                           // the same clip's run: not created again
  };

  // Counts the operations already checked, so each step is compared only with what it added to the
  // growing trace.
  std::size_t seen = 0;
  for (const auto& s : walk) {
    t.show(s.frame);
    // The banner loads within this second, which keeps its "loaded banner" in the step that placed
    // it.
    t.seconds(1);
    const auto ops = t.adOps();
    EXPECT_EQ(std::vector<std::string>(ops.begin() + static_cast<std::ptrdiff_t>(seen), ops.end()), s.ops)
        << "frame " << s.frame;
    seen = ops.size();
    const auto v = t->ads().view();
    EXPECT_EQ(v.banner, s.banner) << "frame " << s.frame;
    // The size means nothing without a banner, so steps that expect none leave it empty.
    if (s.banner) {
      EXPECT_EQ(v.bannerSize, s.size) << "frame " << s.frame;
    }
  }
  EXPECT_TRUE(t->violations().empty());
  t.expectEveryRequestMarked();
}

TEST(BannerClips, OnAnUnsupportedDeviceTheyOnlyInitialise) {
  AdApp t(AdSet::k1a, {.supported = false});
  for (int f : {2, 3, 4, 5, 6}) {
    t.show(f);
    t.seconds(1);
    EXPECT_FALSE(t->ads().view().banner);
  }
  // Five screens give four initialisations because frame 3 has no banner clip; the clips on 4 and
  // 6 initialise too, but no removal is traced.
  EXPECT_EQ(t.adOps(), std::vector<std::string>(4, "initialise none"));
}

}  // namespace
