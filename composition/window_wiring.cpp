#include "composition/wiring.hpp"
#include "front_ends/window/front_end.hpp"

namespace composition {

void addWindow(stage::cli::Wiring& w) {
  stage::cli::Extensions window = stage::sdl::extensions();
  w.window = std::move(window.window);
  w.scriptVerbs = std::move(window.scriptVerbs);
  w.scriptHook = std::move(window.scriptHook);
}

}  // namespace composition
