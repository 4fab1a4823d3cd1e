// hijaiyah: the letter-learning app. Chooses a front end, loads the assets, builds AppTimeline, runs.
#include "composition/modules.hpp"
#include "front_ends/cli/cli.hpp"
#include "front_ends/window/front_end.hpp"

int main(int argc, char** argv) { return stage::cli::run(argc, argv, composition::makeApp, stage::sdl::extensions()); }
