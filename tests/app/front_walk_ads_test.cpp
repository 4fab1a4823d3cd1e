// A walk through every front screen and into every activity on the real app: every ad request the
// service receives carries both marks, and no ad ever covers a control the child needs.
#include <gtest/gtest.h>

#include "engine/ads.hpp"
#include "tests/app_fixture.hpp"

namespace {

using testing_support::AppFixture;

// The shown tappable objects on the current screen, with their stage bounds.
void controls(stage::DisplayObject& o, std::vector<stage::DisplayObject*>& out) {
  for (auto* c : o.displayList()) {
    if (!c->shown()) continue;
    if (c->tapEnabled()) out.push_back(c);
    controls(*c, out);
  }
}

TEST(FrontWalk, EveryAdRequestIsMarkedAndNoAdCoversAControl) {
  AppFixture f;
  // Each screen is held for a second, long enough for a banner to load and show.
  const char* walk = R"(frames 125
seconds 1
tap btn_mulai
seconds 1
tap btn_tahap1
seconds 1
tap btn_perkenalan
seconds 1
tap btn_kembaliperkenalan
seconds 5
tap btn_fathah
seconds 1
touch btn_kembalifathah
lift
seconds 5
tap btn_kembaliawal
seconds 1
tap btn_tahap2
seconds 1
tap btn_tahap2_1
seconds 1
tap btn_kembalitahap2_1
seconds 3
tap btn_kembaliawal2
seconds 1
tap btn_keluar
seconds 1
)";
  std::vector<std::string> covered;
  std::istringstream in(walk);
  std::vector<stage::headless::Command> cmds;
  ASSERT_EQ(stage::headless::parseScript(in, cmds).exitCode, 0);
  for (const auto& c : cmds) {
    auto r = stage::headless::runScript(*f.st, {c}, "walk");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    if (c.verb != "seconds") continue;
    const stage::AdView v = f.st->ads().view();
    std::vector<stage::DisplayObject*> shown;
    controls(f.st->root(), shown);
    for (auto* o : shown) {
      const stage::Rect b = o->stageBounds();
      const auto hit = [&](const stage::Rect& ad) {
        return b.x < ad.x + ad.w && ad.x < b.x + b.w && b.y < ad.y + ad.h && ad.y < b.y + b.h;
      };
      if ((v.banner && hit(v.bannerRect)) || (v.interstitial && hit(v.interstitialRect)))
        covered.push_back(o->name() + " on frame " + std::to_string(f.frame()));
    }
  }
  EXPECT_EQ(f.frame(), 268) << "the walk ends on the exit screen";
  EXPECT_TRUE(covered.empty()) << covered.front();
  const auto requests = f.trace.matching({"\"ev\":\"ad\"", "\"unit\""});
  EXPECT_GE(requests.size(), 4u) << "banners on the menus and the box on the exit screen";
  for (const auto& r : requests) {
    EXPECT_NE(r.find("\"marks\":\"both\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"result\":\"accepted\""), std::string::npos) << r;
  }
  EXPECT_FALSE(f.trace.matching({"\"op\":\"placeBanner\"", "\"size\":\"300x250\""}).empty());
}

}  // namespace
