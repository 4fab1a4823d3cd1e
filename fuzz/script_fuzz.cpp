// The headless script parser and runner, driving the real app. The first byte picks the ad
// settings and the seed; the rest is a script.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "composition/modules.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"
#include "front_ends/headless/script.hpp"
#include "engine/loader.hpp"

namespace {

// Far more than any scenario runs, little enough that an input takes well under a second.
constexpr double kFrameBudget = 20'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const stage::StageDef def = stage::loadStageDir(HIJAIYAH_ASSETS_DIR);
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::vector<stage::headless::Command> commands;
  if (stage::headless::parseScript(in, commands).exitCode != 0) return 0;
  double frames = 0;
  for (const auto& c : commands)
    frames += c.verb == "frames" ? c.count : c.verb == "seconds" ? static_cast<double>(c.us) * def.fps / 1e6 : 0;
  if (frames > kFrameBudget) return 0;

  stage::SeededRandom random(mode >> 2);
  stage::AdStandIn::Settings adSettings;
  adSettings.supported = (mode & 1) == 0;
  adSettings.fill = (mode & 2) == 0;
  stage::AdStandIn ads(adSettings);
  stage::Stage::Services services;
  services.random = &random;
  services.ads = &ads;
  stage::Stage st(def, services);
  st.setViolationEcho(false);
  const auto app = composition::makeApp(st);
  stage::headless::runScript(st, commands, "fuzz");
  return 0;
}
