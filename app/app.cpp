#include "app/app.hpp"

namespace app {

namespace {
class Placeholder final : public stage::cli::App {};
}  // namespace

std::unique_ptr<stage::cli::App> makeApp(stage::Stage&) { return std::make_unique<Placeholder>(); }

}  // namespace app
