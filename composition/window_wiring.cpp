/*
 * Plugs the window front end and its screenshot command into the command line's wiring.
 */
#include <memory>

#include "composition/wiring.hpp"
#include "front_ends/window/front_end.hpp"

namespace composition {

void addWindow(stage::cli::Wiring& w) {
  w.window = [](const stage::cli::Options& o, const stage::StageDef& def, std::string& error) {
    using stage::sdl::Presentation;
    // Any value other than "gpu" or "surface" falls back to Auto.
    const Presentation p = o.present == "gpu"       ? Presentation::Gpu
                           : o.present == "surface" ? Presentation::Surface
                                                    : Presentation::Auto;
    return stage::sdl::openWindow(def, p, error);
  };
  w.scriptVerbs = {"screenshot FILE"};
  // Shared with the hook, so it outlives this call.
  auto shots = std::make_shared<stage::sdl::Screenshots>();
  w.scriptHook = [shots](stage::Stage& st, const stage::headless::Command& c, std::string& error) {
    // False leaves other verbs unclaimed; a screenshot returns true whatever take() puts in error.
    if (c.verb != "screenshot") return false;
    shots->take(st, c.args[0], error);
    return true;
  };
}

}  // namespace composition
