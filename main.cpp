// hijaiyah: the letter-learning app. Chooses a front end, loads the assets, builds AppTimeline, runs.
#include "app/app.hpp"
#include "platform/cli.hpp"
#include "platform/sdl/front_end.hpp"

int main(int argc, char** argv) { return stage::cli::run(argc, argv, app::makeApp, stage::sdl::extensions()); }
