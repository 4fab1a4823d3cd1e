#include "app/standin.hpp"

namespace app {

namespace {

// The first scripted frame of each activity still to come.
constexpr int kFirstScreens[] = {
    4642,  // quis
};

}  // namespace

StandIn::StandIn(AppTimeline& tl) {
  // The way back every stage-1 activity takes.
  tl.handler("standin_kembali", [&tl](const stage::Event&) { tl.playFrom("menu", "menudepan"); });
  for (const int frame : kFirstScreens) {
    tl.script(frame, [&tl] {
      tl.stop();
      tl.obj("btn_standin_kembali").on(stage::EventKind::Click, "standin_kembali");
    });
  }
}

}  // namespace app
