// Build-time settings: the store links and the ad units (see cmake/Settings.cmake).
#pragma once

#include <string>

namespace app {

struct Settings {
  std::string storeHost, appIdA, appIdB, appIdC, developerId;
  std::string bannerUnitId, interstitialUnitId;

  static Settings fromBuild();  // the values this build was configured with
};

}  // namespace app
