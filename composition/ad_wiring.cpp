/*
 * Gives the command line a factory that copies its parsed ad options into a new ad service per
 * call.
 */
#include "composition/wiring.hpp"
#include "front_ends/ad_standin/ads_standin.hpp"

namespace composition {

stage::cli::AdFactory standInAds() {
  return [](const stage::cli::Options& o) {
    stage::AdStandIn::Settings s;
    s.supported = o.adsSupported;
    s.fill = o.adFill;
    return std::make_unique<stage::AdStandIn>(s);
  };
}

}  // namespace composition
