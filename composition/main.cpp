// hijaiyah: the letter-learning app: its modules on the window, with the local ad service, run by the
// command line.
#include "composition/modules.hpp"
#include "composition/wiring.hpp"

int main(int argc, char** argv) {
  stage::cli::Wiring w;
  w.app = composition::makeApp;
  w.ads = composition::standInAds();
  composition::addWindow(w);
  return stage::cli::run(argc, argv, w);
}
