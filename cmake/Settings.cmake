# Build-time settings: the store links and the ad units. Neutral examples by default; a release
# build sets its own, e.g. cmake --preset dev -DstoreHost=... -DappIdA=...
set(storeHost "store.example.org" CACHE STRING "Web host of the app store that the store links open")
set(appIdA "org.example.hijaiyah.a" CACHE STRING "Package id of the maker's first other app (title link 1, exit promotion 2)")
set(appIdB "org.example.hijaiyah.b" CACHE STRING "Package id of the maker's second other app (title link 2)")
set(appIdC "org.example.hijaiyah.c" CACHE STRING "Package id of the maker's third other app (exit promotion 1)")
set(developerId "1234567890" CACHE STRING "The maker's developer id in the store, a decimal number (title link 3)")
set(bannerUnitId "example-publisher/1000000001" CACHE STRING "Ad unit of the banner and the box ad")
set(interstitialUnitId "example-publisher/1000000002" CACHE STRING "Ad unit of the interstitials")

# The values become C string literals: refuse what would break one, and what cannot be a host or id.
foreach(name storeHost appIdA appIdB appIdC developerId bannerUnitId interstitialUnitId)
  if("${${name}}" STREQUAL "" OR "${${name}}" MATCHES "[\"\\\\\n\r]")
    message(FATAL_ERROR "${name} must be non-empty, without quotes, backslashes or line breaks")
  endif()
endforeach()
if(NOT storeHost MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "storeHost must be a host name, optionally with :port (got \"${storeHost}\")")
endif()
if(NOT developerId MATCHES "^[0-9]+$")
  message(FATAL_ERROR "developerId must be a decimal number (got \"${developerId}\")")
endif()

set(HIJAIYAH_SETTING_DEFINITIONS
  HIJAIYAH_STORE_HOST="${storeHost}"
  HIJAIYAH_APP_ID_A="${appIdA}"
  HIJAIYAH_APP_ID_B="${appIdB}"
  HIJAIYAH_APP_ID_C="${appIdC}"
  HIJAIYAH_DEVELOPER_ID="${developerId}"
  HIJAIYAH_BANNER_UNIT_ID="${bannerUnitId}"
  HIJAIYAH_INTERSTITIAL_UNIT_ID="${interstitialUnitId}"
)
