// AppTimeline: the app's main timeline object; owns the app's modules, their state and their handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.hpp"
#include "engine/app_host.hpp"
#include "engine/stage.hpp"

namespace app {

class AppTimeline;
class AdSets;

// A part of the app (the shell, the lessons, the quiz, the bubble game...): it registers its frame
// scripts, handlers and clip classes with AppTimeline when made, and keeps its state as members.
class Module {
 public:
  virtual ~Module() = default;
};

class AppTimeline final : public stage::App {
 public:
  using ModuleFactory = std::function<std::unique_ptr<Module>(AppTimeline&)>;

  // Binds every module's frame scripts; nothing else happens until the stage starts.
  AppTimeline(stage::Stage& stage, Settings settings, const std::vector<ModuleFactory>& modules);
  ~AppTimeline() override;

  stage::Stage& stage() { return *stage_; }
  const Settings& settings() const { return settings_; }

  // Registration, from a module's constructor.
  // A frame script, traced as "frame<N>". A frame that carries a label is bound by it, so the script
  // follows the label if the assets move it; binding such a frame by its number, a number off the
  // timeline or a label the assets lack fails when the app is built.
  void script(stage::Target frame, std::function<void()> fn);
  void handler(std::string name, std::function<void(const stage::Event&)> fn);
  void clipClass(const std::string& symbol, stage::ClipClass cls);

  // The timeline's own operations.
  void playFrom(stage::Target t, std::string_view scene = {}) { stage_->root().playFrom(t, scene); }
  void stopAt(stage::Target t, std::string_view scene = {}) { stage_->root().stopAt(t, scene); }
  void play() { stage_->root().play(); }
  void stop() { stage_->root().stop(); }

  // The placed object of that name on the current frame (an inert one, reported, if none).
  stage::DisplayObject& obj(std::string_view name) { return stage_->obj(name); }

  // The interstitial sets 1a, 2a, 3a that the safari ride, the quiz and the bubble game prepare and show.
  AdSets& adSets() { return *adSets_; }

  // App-wide operations that every module shares.
  void openLink(const stage::LinkRequest& link) { stage_->openLink(link); }  // a new browser window
  void stopAllSounds() { stage_->stopAllSounds(); }
  void exitApp() { stage_->exitApp(); }
  int random(int n) { return stage_->random(n); }  // floor(random * n), uniform

 private:
  stage::Stage* stage_;
  Settings settings_;
  std::unique_ptr<AdSets> adSets_;
  std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace app
