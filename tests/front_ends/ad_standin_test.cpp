// The ad service's stand-in and the stage machinery it runs on: scheduled events, the input overlay.
#include <gtest/gtest.h>

#include "front_ends/ad_standin/ads_standin.hpp"
#include "tests/stage_fixture.hpp"

using stage::AdEventType;
using stage::AdOptions;
using stage::AdStandIn;
using stage::BannerPosition;
using stage::BannerSize;
using stage::EventKind;
using testing_support::StageFixture;

namespace {

// One long playing scene with a button over the whole stage, so any tap that reaches the app lands.
const char* kStage = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "menudepan", "frames": 600}],
  "symbols": {"panel": {"size": [800, 1280]}},
  "placements": [{"name": "under", "kind": "Button", "symbol": "panel", "frames": [1, 600]}]
})";

// The order is childDirected, then nonPersonalized, as the table of marks further down shows. A
// request is served only with both set, so tests that are not about refusal pass this.
constexpr AdOptions kMarked{true, true};
// A publisher part, one slash and digits, the shape isUnitId accepts. The same text comes back in
// the data of a banner event.
constexpr const char* kUnit = "pub-0000000000000000/1000000001";

// A started stage whose handlers count what gets through: appTaps for clicks that reach the app,
// heard and heard2 for ad events. The handlers capture this, so an AdStage has to stay where it
// was built. Trace and counters run on for the whole test, so later expectations include what
// earlier steps added.
struct AdStage : StageFixture {
  explicit AdStage(AdStandIn::Settings s = {}) : StageFixture(kStage, {}, s) {
    st->defineHandler("kebawah", [this](const stage::Event&) { ++appTaps; });
    // Keeps type and data joined by a space, so a test can compare a whole event as one string,
    // such as "BannerFailed 320x50 top centre ...".
    st->defineHandler(
        "heard", [this](const stage::Event& e) { heard.push_back(std::string(e.type) + " " + std::string(e.data)); });
    st->defineHandler("heard2", [this](const stage::Event&) { ++heard2; });
    st->start();
    st->obj("under").on(EventKind::Click, "kebawah");
  }
  stage::AdService& service() { return st->ads(); }
  // Moves on from the present stage time, so successive calls add up: seconds(0.4) and then
  // seconds(0.2) end 0.6 s after the start.
  void seconds(double s) { st->advanceTo(st->nowUs() + static_cast<std::int64_t>(s * 1e6)); }
  // Press and release come at the same point with no stage time between them, so nothing scheduled
  // can run in the middle of a tap.
  void tapAt(float x, float y) {
    st->pointerDown(x, y);
    st->pointerUp(x, y);
  }
  // Gives the trace lines holding both fragments, refused or fruitless calls included. A count
  // from here is of calls made, not of ads shown.
  std::vector<std::string> ad(std::string_view op) const {
    return trace.matching({"\"ev\":\"ad\"", std::string("\"op\":\"") + std::string(op) + "\""});
  }
  int appTaps = 0;
  std::vector<std::string> heard;
  int heard2 = 0;
};

TEST(StageSchedule, ServiceEventsRunInTimeOrderAfterTimerTicksAndBeforeTheIntervalOfTheSameInstant) {
  StageFixture t(kStage);
  t->start();
  std::vector<std::string> order;
  // Appends the number of intervals already run, which shows on which side of an interval an event
  // fell. At 30 fps interval 15 falls at 500 ms, so "half@14" means the event ran before it.
  auto note = [&](const char* what) { order.push_back(std::string(what) + "@" + std::to_string(t->intervals())); };
  t->defineHandler("mundur", [&](const stage::Event&) { note("tick"); });
  // One tick after 1000 ms, at the very instant of interval 30 and of the two events scheduled for
  // 1 s. That makes a three-way tie for the order to settle.
  auto timer = t->createTimer(1000, 1);
  timer->on("mundur");
  timer->start();
  // Scheduled before "early" but due later, so time decides first. Against "second-again", due at
  // the same instant, the order of scheduling decides.
  t->schedule(1'000'000, [&] { note("second"); });
  t->schedule(990'000, [&] { note("early"); });  // before the tick, though the tick comes before the next interval
  t->schedule(1'000'000, [&] { note("second-again"); });
  t->schedule(500'000, [&] {
    note("half");
    t->schedule(0, [&] { note("overdue"); });  // already due: runs next, before anything later
  });
  // The end instant is included: the tick, both events due at 1 s and interval 30 itself all run
  // within this call.
  t->advanceTo(1'000'000);
  // 500 ms and 1 s are also the instants of intervals 15 and 30.
  EXPECT_EQ(order,
            (std::vector<std::string>{"half@14", "overdue@14", "early@29", "tick@29", "second@29", "second-again@29"}));
  EXPECT_EQ(t->intervals(), 30u);
}

TEST(AdService, TheStageGivesTheSameInstanceAtEveryCallAndADeviceWithoutAdsWhenNoneIsGiven) {
  AdStage given;
  EXPECT_EQ(&given->ads(), given.ads.get());
  StageFixture plain(kStage);
  // Takes down the fixture's own stage first, so that the bare one below is the only stage on this
  // definition.
  plain.st.reset();
  stage::Stage bare(*plain.def, {});
  // Keeps the address so the next call can be compared with it: the fallback service must be one
  // lasting object, not a new one per call.
  stage::AdService* first = &bare.ads();
  EXPECT_EQ(first, &bare.ads());
  EXPECT_FALSE(first->isSupported()) << "the composition chooses the ad service; the engine alone serves none";
}

TEST(AdStandIn, ServesOnlyRequestsWhoseOptionsCarryBothMarks) {
  struct Case {
    AdOptions options;
    const char* marks;
    const char* why;
  };
  // A null why marks the served case; the other texts must appear in the refusal's trace line.
  const Case cases[] = {
      {{false, false}, "none", "options lack childDirected and nonPersonalized"},
      {{true, false}, "childDirected", "options lack nonPersonalized"},
      {{false, true}, "nonPersonalized", "options lack childDirected"},
      {{true, true}, "both", nullptr},
  };
  for (const auto& c : cases) {
    AdStage t;
    t.service().on(AdEventType::BannerLoaded, "heard");
    t.service().on(AdEventType::BannerFailed, "heard");
    t.service().placeBanner(kUnit, BannerSize::Banner320x50, BannerPosition::TopCentre, c.options);
    t.service().requestInterstitial(kUnit, c.options);
    t.service().requestInterstitial(c.options);
    // Longer than either load, a banner taking about half a second and an interstitial about two,
    // so anything still absent was refused and not merely late.
    t.seconds(5);
    const bool served = c.why == nullptr;
    EXPECT_EQ(t.service().view().banner, served) << c.marks;
    EXPECT_EQ(t.service().hasInterstitial(), served) << c.marks;
    EXPECT_EQ(t.heard.size(), served ? 1u : 0u) << "a refused request sends no event either";
    // All three requests are traced with their marks, served or not. In the served case the third
    // finds an interstitial already loading and still counts as a request.
    const auto requests = t.trace.matching({"\"ev\":\"ad\"", std::string("\"marks\":\"") + c.marks + "\""});
    const auto refused = t.trace.matching({"\"ev\":\"ad\"", "\"result\":\"refused\""});
    EXPECT_EQ(requests.size(), 3u) << c.marks;
    // Has to stop the test on a mismatch, because refused[0] is read next.
    ASSERT_EQ(refused.size(), served ? 0u : 3u) << c.marks;
    if (!served) {
      EXPECT_NE(refused[0].find(c.why), std::string::npos) << refused[0];
    }
  }
}

TEST(AdStandIn, OnAnUnsupportedDeviceNothingLoadsNothingShowsAndNoEventIsSent) {
  AdStage t({.supported = false});
  EXPECT_FALSE(t.service().isSupported());
  // Listens for the failure event because a request without fill does send one; an unsupported
  // device stays silent instead.
  t.service().on(AdEventType::BannerFailed, "heard");
  t.service().initialise(kMarked);
  t.service().placeBanner(kUnit, BannerSize::Box300x250, BannerPosition::MiddleCentre, kMarked);
  t.service().requestInterstitial(kUnit, kMarked);
  t.seconds(5);
  t.service().presentInterstitial();
  EXPECT_FALSE(t.service().hasInterstitial());
  EXPECT_FALSE(t.service().view().banner);
  EXPECT_FALSE(t.service().view().interstitial);
  EXPECT_TRUE(t.heard.empty());
  // Two lines for two requests, the banner placement and the interstitial.
  EXPECT_EQ(t.trace.matching({"\"why\":\"unsupported device\""}).size(), 2u);
}

TEST(AdStandIn, ABannerLoadsInTheBackgroundWhereItWasPlacedAndTellsEachHandlerOnce) {
  struct Case {
    BannerSize size;
    BannerPosition position;
    stage::Rect at;
  };
  // Centring on the 800 by 1280 stage gives the corners: (800 - 320) / 2 = 240 for the wide banner
  // at the top, and (800 - 300) / 2 = 250 with (1280 - 250) / 2 = 515 for the box.
  const Case cases[] = {
      {BannerSize::Banner320x50, BannerPosition::TopCentre, {240, 0, 320, 50}},
      {BannerSize::Box300x250, BannerPosition::MiddleCentre, {250, 515, 300, 250}},
  };
  for (const auto& c : cases) {
    AdStage t;
    t.service().on(AdEventType::BannerLoaded, "heard");
    // The same name attached a second time must not make the handler run twice, which the single
    // entry in heard checks below.
    t.service().on(AdEventType::BannerLoaded, "heard");
    t.service().on(AdEventType::BannerLoaded, "heard2");
    t.service().placeBanner(kUnit, c.size, c.position, kMarked);
    EXPECT_FALSE(t.service().view().banner) << "the call returns before anything has loaded";
    // The two waits bracket the load: not there at 0.4 s, there at 0.6 s. A change to the loading
    // time has to stay between them or move these numbers.
    t.seconds(0.4);
    EXPECT_FALSE(t.service().view().banner);
    t.seconds(0.2);
    const auto v = t.service().view();
    ASSERT_TRUE(v.banner);
    EXPECT_EQ(v.bannerSize, c.size);
    EXPECT_FLOAT_EQ(v.bannerRect.x, c.at.x);
    EXPECT_FLOAT_EQ(v.bannerRect.y, c.at.y);
    EXPECT_FLOAT_EQ(v.bannerRect.w, c.at.w);
    EXPECT_FLOAT_EQ(v.bannerRect.h, c.at.h);
    ASSERT_EQ(t.heard.size(), 1u);
    EXPECT_EQ(t.heard2, 1);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(t.heard[0].rfind("BannerLoaded ", 0), 0u);
    EXPECT_EQ(t.trace.matching({"\"ev\":\"handler\"", "\"name\":\"heard\"", "\"type\":\"BannerLoaded\""}).size(), 1u);
  }
}

TEST(AdStandIn, AFailedOrRemovedBannerShowsNothingAndRemovingNoneChangesNothing) {
  AdStage never({.fill = false});
  never.service().on(AdEventType::BannerFailed, "heard");
  never.service().placeBanner(kUnit, BannerSize::Banner320x50, BannerPosition::TopCentre, kMarked);
  never.seconds(1);
  EXPECT_FALSE(never.service().view().banner);
  ASSERT_EQ(never.heard.size(), 1u);
  // The data names size, position and unit, then the reason after a colon.
  EXPECT_EQ(never.heard[0], std::string("BannerFailed 320x50 top centre ") + kUnit + ": no fill");

  AdStage t;
  t.service().on(AdEventType::BannerLoaded, "heard");
  t.service().removeBanner();  // nothing shown yet
  t.service().placeBanner(kUnit, BannerSize::Banner320x50, BannerPosition::TopCentre, kMarked);
  t.seconds(0.2);
  t.service().removeBanner();  // still loading: it never shows
  t.seconds(2);
  EXPECT_FALSE(t.service().view().banner);
  EXPECT_TRUE(t.heard.empty());
  // Only the first removal counts here. The second found a banner still loading and cancelled it,
  // which is traced with another result.
  EXPECT_EQ(t.trace.matching({"\"op\":\"removeBanner\"", "\"result\":\"nothing shown\""}).size(), 1u);

  // A new placement takes the place of one still loading, and loads from its own start.
  t.service().placeBanner(kUnit, BannerSize::Banner320x50, BannerPosition::TopCentre, kMarked);
  // The first placement is 0.3 s old when the second replaces it. After 0.3 s more the first would
  // have loaded, but the second is only 0.3 s old, so nothing shows; at 0.6 s of its own it does.
  t.seconds(0.3);
  t.service().placeBanner(kUnit, BannerSize::Box300x250, BannerPosition::MiddleCentre, kMarked);
  t.seconds(0.3);
  EXPECT_FALSE(t.service().view().banner);
  t.seconds(0.3);
  EXPECT_EQ(t.service().view().bannerSize, BannerSize::Box300x250);
  // One event in all: neither the cancelled placement nor the replaced one ever reported.
  EXPECT_EQ(t.heard.size(), 1u);
  t.service().removeBanner();

  t.service().placeBanner("no unit", BannerSize::Banner320x50, BannerPosition::TopCentre, kMarked);
  t.seconds(1);
  EXPECT_FALSE(t.service().view().banner) << "a malformed unit id fails to load";
  // A bad unit id is an ordinary failure to load, not a contract violation as an unknown handler
  // name is.
  EXPECT_TRUE(t->violations().empty());
}

TEST(AdStandIn, AnInterstitialIsReadyOnlyOnceLoadedAndIsShownOnce) {
  AdStage t;
  t.service().presentInterstitial();  // nothing requested
  t.service().requestInterstitial(kUnit, kMarked);
  t.seconds(1);
  // Asked again at 1 s. The ad is ready at 2.1 s, which it could not be had this call started the
  // two-second load afresh.
  t.service().requestInterstitial(kMarked);  // the one loading is kept, not started again
  t.seconds(0.9);
  EXPECT_FALSE(t.service().hasInterstitial());
  t.service().presentInterstitial();
  EXPECT_FALSE(t.service().view().interstitial) << "one still loading is not shown";
  t.seconds(0.2);
  EXPECT_TRUE(t.service().hasInterstitial());
  t.service().presentInterstitial();
  EXPECT_TRUE(t.service().view().interstitial);
  EXPECT_FALSE(t.service().hasInterstitial()) << "shown once";
  // Each attempt is traced, the one with nothing requested and the one made too early included;
  // only the last has the result "shown".
  EXPECT_EQ(t.ad("presentInterstitial").size(), 3u);
  EXPECT_EQ(t.trace.matching({"\"op\":\"presentInterstitial\"", "\"result\":\"shown\""}).size(), 1u);

  // The form with the options alone asks for the unit of the last request.
  t.service().requestInterstitial(kMarked);
  // The interstitial shown above was never closed, so this one loads while the other still covers
  // the app.
  t.seconds(2.1);
  EXPECT_TRUE(t.service().hasInterstitial());
  AdStage alone;
  alone.service().requestInterstitial(kMarked);
  alone.seconds(3);
  EXPECT_FALSE(alone.service().hasInterstitial()) << "no unit was ever named";
  AdStage never({.fill = false});
  never.service().requestInterstitial(kUnit, kMarked);
  never.seconds(3);
  EXPECT_FALSE(never.service().hasInterstitial());
  EXPECT_EQ(never.trace.matching({"\"op\":\"failed\"", "\"what\":\"interstitial\"", "no fill"}).size(), 1u);
}

TEST(AdStandIn, UnitIdsAreAPublisherPartASlashAndAUnitNumber) {
  // The refused ones lack a part, have a letter after the digits, a space in the publisher part,
  // or a second slash.
  const std::pair<const char*, bool> cases[] = {
      {kUnit, true}, {"a/1", true},   {"", false},      {"/1", false},
      {"a/", false}, {"a/1x", false}, {"a b/1", false}, {"a/b/1", false},
  };
  for (const auto& [unit, ok] : cases) EXPECT_EQ(AdStandIn::isUnitId(unit), ok) << unit;
}

TEST(AdStandIn, ACoveringInterstitialTakesEveryTapAndKeyUntilItIsClosedWhileTheAppRunsBeneath) {
  AdStage t;
  t.service().requestInterstitial(kUnit, kMarked);
  t.seconds(2.5);
  t->pointerDown(400, 900);  // a press on the app just before the ad covers it
  t.service().presentInterstitial();
  t->pointerUp(400, 900);
  EXPECT_EQ(t.appTaps, 0) << "its release lands on the ad";
  EXPECT_TRUE(t.ad("tap").empty()) << "and is no tap on the ad: its press was on the app";
  t.seconds(0.5);
  // Taken before the tap, which uses no stage time, so the one second that follows accounts for
  // exactly 30 frames at 30 fps.
  const int before = t.frame();
  t.tapAt(400, 900);
  EXPECT_EQ(t.ad("tap").size(), 1u) << "a press and a release on the ad are a tap on it";
  t.seconds(1);
  EXPECT_EQ(t.appTaps, 0);
  EXPECT_EQ(t.frame(), before + 30) << "the timeline runs on beneath";
  const auto close = t.service().view().closeButton;
  EXPECT_GE(close.w, 96);
  EXPECT_GE(close.h, 96);
  // Ten units in from the corner is inside the button, since both sides were just found to be at
  // least 96.
  t->pointerDown(close.x + 10, close.y + 10);
  t->pointerUp(400, 900);  // pressed on the button, released elsewhere: stays
  EXPECT_TRUE(t.service().view().interstitial);
  t.tapAt(close.x + close.w / 2, close.y + close.h / 2);
  EXPECT_FALSE(t.service().view().interstitial);
  t.tapAt(400, 900);
  EXPECT_EQ(t.appTaps, 1) << "taps reach the app again";

  // The back key closes it too, and neither the app's key handlers nor its default see the key.
  int keys = 0;
  t->defineHandler("onKeyDown", [&](const stage::Event&) { ++keys; });
  t->onKey("onKeyDown");
  t.service().requestInterstitial(kUnit, kMarked);
  t.seconds(2.5);
  t.service().presentInterstitial();
  // True means the key was used up, here by closing the ad.
  EXPECT_TRUE(t->keyDown(stage::Key::Back));
  EXPECT_FALSE(t.service().view().interstitial);
  EXPECT_EQ(keys, 0);
  // One close by the button and one by the back key; the press that slid off the button added
  // none.
  EXPECT_EQ(t.ad("closeInterstitial").size(), 2u);
}

// The app's leave buttons show the interstitial as the finger lands; the same finger's lift is no ad click.
TEST(AdStandIn, AnInterstitialShownAsTheFingerLandsTakesNoTapFromThatFingersLift) {
  AdStage t;
  t->defineHandler("munculiklan", [&](const stage::Event&) { t.service().presentInterstitial(); });
  t->setInputMode(stage::InputMode::TouchPoint);
  t->obj("under").on(EventKind::TouchBegin, "munculiklan");
  // Must have finished loading before the press, since presenting one that is still loading shows
  // nothing and the lift would then prove nothing.
  t.service().requestInterstitial(kUnit, kMarked);
  t.seconds(2.5);
  t->pointerDown(400, 900);
  ASSERT_TRUE(t.service().view().interstitial);
  t->pointerUp(420, 910);
  EXPECT_TRUE(t.ad("tap").empty());
  EXPECT_EQ(t.appTaps, 0);
  t.seconds(1);
  t->pointerDown(400, 900);
  // The stage is 1280 high, so 1400 lies below it. A tap needs both its press and its lift on the
  // ad.
  t->pointerUp(400, 1400);  // pressed on the ad, lifted on the bar below the stage
  EXPECT_TRUE(t.ad("tap").empty());
  EXPECT_TRUE(t.service().view().interstitial);
}

TEST(AdStandIn, ATapOnABannerGoesNowhereAndOneBesideItReachesTheApp) {
  AdStage t;
  t.service().placeBanner(kUnit, BannerSize::Banner320x50, BannerPosition::TopCentre, kMarked);
  t.seconds(1);
  // The banner covers x 240 to 560 and y 0 to 50. This point is inside it, while x = 100 is to its
  // left, where the button beneath takes the tap.
  t.tapAt(400, 25);
  EXPECT_EQ(t.appTaps, 0);
  t.tapAt(100, 25);
  EXPECT_EQ(t.appTaps, 1);
  t.service().removeBanner();
  t.tapAt(400, 25);
  EXPECT_EQ(t.appTaps, 2);
}

TEST(AdStandIn, UnknownHandlersAreAContractViolationAndDetachingWhatIsNotAttachedDoesNothing) {
  AdStage t;
  t.service().on(AdEventType::BannerLoaded, "nosuch");
  t.service().off(AdEventType::BannerFailed, "heard");
  // Exactly one: attaching the unknown name is the violation, and detaching a known handler that
  // was not attached adds none.
  ASSERT_EQ(t->violations().size(), 1u);
  EXPECT_NE(t->violations()[0].message.find("nosuch"), std::string::npos);
  t.service().on(AdEventType::BannerLoaded, "heard");
  t.service().off(AdEventType::BannerLoaded, "heard");
  EXPECT_EQ(t.service().registrations(AdEventType::BannerLoaded).size(), 0u);
}

TEST(ScriptAds, ExpectAdAndCloseAdSeeWhatTheServiceShows) {
  AdStage t;
  t->defineHandler("kedua", [&](const stage::Event&) {  // on the second interval
    // FrameTick comes at every interval, so without this guard the ads would be requested again
    // and again and the banner would keep restarting its load.
    if (t->intervals() != 2) return;
    t.service().placeBanner(kUnit, BannerSize::Box300x250, BannerPosition::MiddleCentre, kMarked);
    t.service().requestInterstitial(kUnit, kMarked);
  });
  t->root().on(EventKind::FrameTick, "kedua");
  struct Case {
    const char* script;
    int exitCode;
    const char* message;
  };
  // The scripts run in turn on one stage, so each starts from what the last left. The first ends
  // with the box shown and the interstitial loaded but not presented, which the next two rely on.
  // Exit code 1 is an expectation or action that did not hold, 2 a command that could not be
  // understood.
  const Case cases[] = {
      {"expect ad none\nframes 2\nexpect ad none\nseconds 1\nexpect ad box\nseconds 2\n", 0, ""},
      {"expect ad banner\n", 1, "a 300x250 banner is shown"},
      {"close-ad\n", 1, "no interstitial covers the app"},
      {"expect ad sideways\n", 2, "expect ad takes banner, box, interstitial or none"},
      {"close-ad now\n", 2, "close-ad takes nothing"},
  };
  for (const auto& c : cases) {
    const auto r = t.run(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
  t.service().presentInterstitial();
  // The interstitial hides the box from neither view nor script: both are expected at once, and
  // the box is still there after the close.
  const auto r = t.run("expect ad interstitial\nexpect ad box\nclose-ad\nexpect ad box\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(t.appTaps, 0) << "closing the ad is not a tap on the app";
}

}  // namespace
