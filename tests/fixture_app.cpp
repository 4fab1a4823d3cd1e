// A tiny app on the real command line: frame 3 holds, its button writes "ba". Built twice: headless
// only, and with the window front end for the window test.
#include "composition/wiring.hpp"

namespace {

class FixtureApp final : public stage::App {
 public:
  explicit FixtureApp(stage::Stage& st) {
    st.defineHandler("kebtn_ba", [&st](const stage::Event&) { st.obj("txt_bilang").setText("ba"); });
    st.bindFrameScript(3, "frame3", [&st] {
      st.root().stop();
      st.obj("btn_ba").on(stage::EventKind::Click, "kebtn_ba");
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  stage::cli::Wiring w;
  w.app = [](stage::Stage& st) { return std::make_unique<FixtureApp>(st); };
  w.ads = composition::standInAds();
#ifdef HIJAIYAH_FIXTURE_WINDOW
  composition::addWindow(w);
#endif
  return stage::cli::run(argc, argv, w);
}
