/*
 * Keeps the ad event handlers by name, one registration set per event type, and delivers events to
 * them through the bound stage. Without a stage, on(), off() and send() do nothing, so a handler
 * attached before bind() is not kept.
 */
#include "engine/ads.hpp"

#include <string>
#include <vector>

namespace stage {

const char* adEventName(AdEventType type) {
  return type == AdEventType::BannerLoaded ? "BannerLoaded" : "BannerFailed";
}

const char* bannerSizeName(BannerSize size) { return size == BannerSize::Banner320x50 ? "320x50" : "300x250"; }

const char* bannerPositionName(BannerPosition position) {
  return position == BannerPosition::TopCentre ? "top centre" : "middle centre";
}

void AdService::on(AdEventType type, std::string_view handler) {
  if (stage_ == nullptr) return;
  const HandlerId id = stage_->handlerId(handler);
  // An unknown name is reported here and not registered, while off() passes over it silently.
  if (id == kNoHandler) {
    stage_->violation("attaches unknown handler " + std::string(handler) + " to " + adEventName(type));
    return;
  }
  regs_[static_cast<int>(type)].add(EventKind::AdEvent, id);
}

void AdService::off(AdEventType type, std::string_view handler) {
  if (stage_ == nullptr) return;
  const HandlerId id = stage_->handlerId(handler);
  if (id != kNoHandler) regs_[static_cast<int>(type)].remove(EventKind::AdEvent, id);
}

void AdService::send(AdEventType type, std::string_view data) {
  if (stage_ == nullptr) return;
  // Collected before the first delivery, so changes made by a handler do not disturb this loop and
  // count from the next event.
  std::vector<HandlerId> ids;  // a handler may attach or detach while the event runs
  regs_[static_cast<int>(type)].collect(EventKind::AdEvent, ids);
  Event ev;
  ev.kind = EventKind::AdEvent;
  ev.type = adEventName(type);
  ev.data = data;
  for (HandlerId id : ids) stage_->deliver(id, ev);
}

}  // namespace stage
