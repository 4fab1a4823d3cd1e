// DisplayObject: a placed or created screen object, with its own timeline and playhead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/events.hpp"
#include "engine/model.hpp"
#include "engine/playhead.hpp"

namespace stage {

class Stage;
struct ClipClass;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  // Made by the Stage only; a null symbol makes an inert object whose operations do nothing.
  DisplayObject(Stage* stage, const SymbolDef* symbol, const PlacementDef* placement, ObjectKind kind,
                std::string name);
  ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  const std::string& name() const { return name_; }
  ObjectKind kind() const { return kind_; }
  const SymbolDef& symbol() const { return *symbol_; }
  const PlacementDef* placement() const { return placement_; }
  DisplayObject* parent() const { return parent_; }
  bool isNull() const { return symbol_ == nullptr || stage_ == nullptr; }
  bool isRoot() const { return isRoot_; }
  std::uint64_t serial() const { return serial_; }

  // Geometry, in the parent's coordinates; y grows downward.
  float x() const { return x_; }
  float y() const { return y_; }
  float width() const { return w_; }
  float height() const { return h_; }
  void setX(float v);
  void setY(float v);
  void setWidth(float v);
  void setHeight(float v);
  Rect stageBounds() const {  // inline: collision checks call it for pairs of objects every interval
    Rect r{x_, y_, w_, h_};
    for (const DisplayObject* p = parent_; p != nullptr && !p->isRoot_; p = p->parent_) {
      const float sx = p->w_ / p->symbol_->width;
      const float sy = p->h_ / p->symbol_->height;
      r.x = p->x_ + r.x * sx;
      r.y = p->y_ + r.y * sy;
      r.w *= sx;
      r.h *= sy;
    }
    return r;
  }

  // How it is drawn, from its keys: alpha, rotation (degrees about its centre), tint; and the part of
  // its size that comes from keyed scale (drawing stretches cached art by it).
  float alpha() const { return alpha_; }
  float rotation() const { return rotate_; }
  Color tint() const { return tint_; }
  float keyScaleX() const { return keyScaleX_; }
  float keyScaleY() const { return keyScaleY_; }

  bool tapEnabled() const { return tapEnabled_; }
  void setTapEnabled(bool on) { tapEnabled_ = on; }

  // On the display: not taken off, and every parent on the display too.
  bool shown() const;
  bool onDisplay() const { return onDisplay_; }
  bool live() const { return alive_; }  // false once its parent's playhead left its run

  // TextLabel
  const std::string& text() const { return text_; }
  void setText(std::string_view t);

  // Own timeline (clips; the root has scenes).
  void playFrom(Target t, std::string_view scene = {});
  void stopAt(Target t, std::string_view scene = {});
  void play();
  void stop();
  int currentFrame() const { return playhead_.frame(); }
  bool isPlaying() const { return playhead_.playing(); }
  const SceneDef& currentScene() const;
  int frameOfLabel(std::string_view label) const;  // 0 if none, any scene
  bool frameHasLabel(std::string_view label) const;

  // Handlers; named, de-duplicated per event kind.
  void on(EventKind kind, std::string_view handler);
  void off(EventKind kind, std::string_view handler);
  const Registrations& registrations() const { return regs_; }

  // Children: placed ones by depth, then created ones in the order they were added.
  DisplayObject* child(std::string_view name) const;  // placed on the current frame, shown or not
  void addChild(const ObjectPtr& obj);                // on top of everything shown in this object
  void removeChild(DisplayObject& obj);               // takes it off the display
  const std::vector<DisplayObject*>& displayList() const { return displayList_; }
  std::uint32_t displayVersion() const { return displayVersion_; }

 private:
  friend class Stage;
  void rebuildDisplayList();
  void followKeys(int parentFrame);
  void takeGeometry();  // code set the geometry: keys stop moving and sizing it
  // Made by the Stage: its serial, where it is placed and the class bound to its symbol.
  void place(std::uint64_t serial, DisplayObject* parent, const ClipClass* cls);
  void becomeRoot(std::uint64_t serial);

  // The playhead's work.
  void jump(Target t, std::string_view scene, bool play, const char* op);
  void enterFrame(int frame, bool play);  // makes and releases children, sounds, the frame's script
  // Inline: the interval walk passes every shown object.
  bool step(std::uint64_t interval) {  // once per interval: false if this interval stepped it already
    if (!playhead_.claim(interval)) return false;
    advance(interval);
    return true;
  }
  void advance(std::uint64_t interval) {
    if (const int next = playhead_.next(*symbol_, interval, isRoot_)) enterFrame(next, true);
  }
  void syncChildren();
  void applyKeys();
  void playFrameSounds();
  void release();  // its parent's playhead left its run

  Stage* stage_;
  const SymbolDef* symbol_;
  const PlacementDef* placement_;
  ObjectKind kind_;
  std::string name_;
  std::uint64_t serial_ = 0;
  DisplayObject* parent_ = nullptr;
  float x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool tapEnabled_ = true;
  bool geometryFromKeys_ = true;
  float alpha_ = 1, rotate_ = 0, keyScaleX_ = 1, keyScaleY_ = 1;
  Color tint_;
  bool onDisplay_ = true;
  bool alive_ = true;  // false once its frame run is left
  std::string text_;

  Playhead playhead_;
  const ClipClass* class_ = nullptr;
  bool isRoot_ = false;

  Registrations regs_;
  std::vector<ObjectPtr> placed_;   // by child placement index; null when not on this frame
  std::vector<ObjectPtr> created_;  // added by code
  std::vector<DisplayObject*> displayList_;
  std::uint32_t displayVersion_ = 0;
};

// Code bound to a symbol (its class): run on creation and when its own playhead enters a frame.
struct ClipClass {
  std::function<void(DisplayObject&)> onCreate;
  std::unordered_map<int, std::function<void(DisplayObject&)>> frameScripts;
};

}  // namespace stage
