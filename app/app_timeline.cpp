#include "app/app_timeline.hpp"

#include "app/ads.hpp"

namespace app {

AppTimeline::AppTimeline(stage::Stage& stage, Settings settings, const std::vector<ModuleFactory>& modules)
    : stage_(&stage), settings_(std::move(settings)), adSets_(std::make_unique<AdSets>(*this)) {
  for (const auto& make : modules) modules_.push_back(make(*this));
}

AppTimeline::~AppTimeline() = default;

void AppTimeline::script(int frame, std::function<void()> fn) {
  stage_->bindFrameScript(frame, "frame" + std::to_string(frame), std::move(fn));
}

void AppTimeline::handler(std::string name, std::function<void(const stage::Event&)> fn) {
  stage_->defineHandler(std::move(name), std::move(fn));
}

void AppTimeline::clipClass(const std::string& symbol, stage::ClipClass cls) {
  stage_->bindClipClass(symbol, std::move(cls));
}

}  // namespace app
