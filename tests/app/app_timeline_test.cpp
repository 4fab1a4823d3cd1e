// AppTimeline's frame-script binding on a tiny timeline: by label where the assets have one, checked
// against the assets when the app is built.
#include "app/app_timeline.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/stage_fixture.hpp"

using testing_support::StageFixture;

namespace {

const char* kTimeline = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "menudepan", "frames": 10, "labels": {"awal": 4}}]
})";

// A module that binds one script where it is told and records when it runs.
struct Binder final : app::Module {
  Binder(app::AppTimeline& tl, stage::Target where, int* runs) {
    tl.script(where, [tl = &tl, runs] {
      ++*runs;
      tl->stop();
    });
  }
};

TEST(AppTimelineScripts, BindByLabelAndRefuseWhatTheAssetsDoNotBear) {
  struct Case {
    stage::Target where;
    bool binds;
    const char* why;
  };
  const Case cases[] = {
      {"awal", true, "a label binds the frame it stands on"},
      {3, true, "an unlabelled frame binds by its number"},
      {4, false, "a labelled frame bound by number would not follow the label"},
      {"nowhere", false, "a label the timeline lacks"},
      {11, false, "a frame past the timeline's end"},
  };
  for (const Case& c : cases) {
    StageFixture f(kTimeline);
    int runs = 0;
    auto build = [&] {
      return app::AppTimeline(*f, app::Settings{},
                              {[&](app::AppTimeline& tl) { return std::make_unique<Binder>(tl, c.where, &runs); }});
    };
    if (!c.binds) {
      EXPECT_ANY_THROW(build()) << c.why;
      continue;
    }
    auto tl = build();
    f->start();
    f->advanceFrames(10);
    EXPECT_EQ(runs, 1) << c.why;
    EXPECT_EQ(f.frame(), c.where.label.empty() ? c.where.frame : 4) << c.why;
  }
}

}  // namespace
