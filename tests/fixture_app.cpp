// A tiny app on the real command line: frame 3 holds, its button writes "ba". Built twice: headless
// only, and with the SDL front end for the window test.
#include "front_ends/cli/cli.hpp"
#ifdef HIJAIYAH_FIXTURE_WINDOW
#include "front_ends/window/front_end.hpp"
#endif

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
#ifdef HIJAIYAH_FIXTURE_WINDOW
  const stage::cli::Extensions ext = stage::sdl::extensions();
#else
  const stage::cli::Extensions ext;
#endif
  return stage::cli::run(
      argc, argv, [](stage::Stage& st) { return std::make_unique<FixtureApp>(st); }, ext);
}
