/*
 * Ties the app's modules to the stage: each module registers scripts, handlers and clip classes
 * while it is constructed, and these calls pass them on to the stage.
 */
#include "app/app_timeline.hpp"

#include <stdexcept>
#include <string>

#include "app/ads.hpp"

namespace app {

// Members initialise in declaration order, so stage_ is already set when the AdSets constructor
// calls handler().
AppTimeline::AppTimeline(stage::Stage& stage, Settings settings, const std::vector<ModuleFactory>& modules)
    : stage_(&stage), settings_(std::move(settings)), adSets_(std::make_unique<AdSets>(*this)) {
  for (const auto& make : modules) modules_.push_back(make(*this));
}

// Defaulted here because the header only forward-declares AdSets, and unique_ptr needs the
// complete type to delete it.
AppTimeline::~AppTimeline() = default;

void AppTimeline::script(stage::Target where, std::function<void()> fn) {
  const stage::SymbolDef& timeline = stage_->def().root;
  int frame = where.frame;
  if (!where.label.empty()) {
    frame = timeline.frameOfLabel(where.label);
    if (frame == 0)
      throw std::out_of_range("a frame script is bound to the label \"" + std::string(where.label) +
                              "\", which the timeline does not have");
  } else if (const stage::LabelDef* l = timeline.labelOn(frame)) {
    // With "menu" on frame 131, script("menu") binds "frame131", while script(131) throws here.
    throw std::logic_error("frame " + std::to_string(frame) + " carries the label \"" + l->name +
                           "\": bind its script by the label");
  }
  stage_->bindFrameScript(frame, "frame" + std::to_string(frame), std::move(fn));
}

void AppTimeline::handler(std::string name, std::function<void(const stage::Event&)> fn) {
  stage_->defineHandler(std::move(name), std::move(fn));
}

void AppTimeline::clipClass(const std::string& symbol, stage::ClipClass cls) {
  stage_->bindClipClass(symbol, std::move(cls));
}

}  // namespace app
