/*
 * Copies the store and ad values that the build defines as macros into a Settings object, after a
 * preprocessor check that stops compilation if one is undefined.
 */
#include "app/settings.hpp"

// Set by cmake/Settings.cmake on the app library.
#if !defined(HIJAIYAH_STORE_HOST) || !defined(HIJAIYAH_APP_ID_A) || !defined(HIJAIYAH_APP_ID_B) ||         \
    !defined(HIJAIYAH_APP_ID_C) || !defined(HIJAIYAH_DEVELOPER_ID) || !defined(HIJAIYAH_BANNER_UNIT_ID) || \
    !defined(HIJAIYAH_INTERSTITIAL_UNIT_ID)
#error "the build settings are missing: build through CMake, which includes cmake/Settings.cmake"
#endif

namespace app {

// A new setting needs a field, a macro in the check above and an assignment here.
Settings Settings::fromBuild() {
  Settings s;
  s.storeHost = HIJAIYAH_STORE_HOST;
  s.appIdA = HIJAIYAH_APP_ID_A;
  s.appIdB = HIJAIYAH_APP_ID_B;
  s.appIdC = HIJAIYAH_APP_ID_C;
  s.developerId = HIJAIYAH_DEVELOPER_ID;
  s.bannerUnitId = HIJAIYAH_BANNER_UNIT_ID;
  s.interstitialUnitId = HIJAIYAH_INTERSTITIAL_UNIT_ID;
  return s;
}

}  // namespace app
