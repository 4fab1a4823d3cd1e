// The shell: start-up, the title, the stage menu, the lesson and stage-2 menus, the exit screen,
// the stage buttons' own animations and the small back and exit clips.
#pragma once

#include <string>
#include <string_view>

#include "app/app_timeline.hpp"

namespace app {

// Store links: https on the store host; the query value is percent-encoded (all but A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view s);
std::string appPageLink(const Settings& s, std::string_view packageId);
std::string developerPageLink(const Settings& s);

class Shell final : public Module {
 public:
  explicit Shell(AppTimeline& tl);

 private:
  void title();
  void exitScreen();
  void attach(std::string_view object, stage::EventKind kind, std::string_view handler);

  AppTimeline& tl_;
  // State of these screens, under the app's own names.
  stage::LinkRequest apps0, apps1, apps3;           // title: appIdA, appIdB, the developer page
  stage::SoundPtr suaradatang;                      // the greeting, made anew on each showing of the title
  stage::SoundChannel suaradatangla;                // the latest greeting playback; nothing reads it
  stage::LinkRequest iklanapps1nya, iklanapps2nya;  // exit screen promotions: appIdC, appIdA
};

}  // namespace app
