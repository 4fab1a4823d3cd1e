/*
 * Runs one screen object: its geometry, its children and its own timeline. A jump resolves its
 * target to a frame and hands it to enterFrame, which moves the playhead, releases and makes
 * placed children, applies keys, plays sounds and runs the frame's script, in that order. Scripts
 * can move the same playhead while an entry is under way, so the steps compare the playhead's
 * entry count with the one they started from and give up when it has changed. Children are owned
 * through shared pointers, while parent_ and displayList_ hold raw ones.
 */
#include "engine/display_object.hpp"

#include <algorithm>
#include <cmath>

#include "engine/stage.hpp"

namespace stage {

DisplayObject::DisplayObject(Stage* stage, const SymbolDef* symbol, const PlacementDef* placement, ObjectKind kind,
                             std::string name)
    : stage_(stage), symbol_(symbol), placement_(placement), kind_(kind), name_(std::move(name)) {
  if (symbol_ == nullptr) {
    alive_ = false;
    onDisplay_ = false;
    playhead_.setPlaying(false);
    return;
  }
  w_ = symbol_->width;
  h_ = symbol_->height;
  if (placement_ != nullptr) {
    x_ = placement_->x;
    y_ = placement_->y;
    w_ = placement_->w;
    h_ = placement_->h;
    tapEnabled_ = placement_->tapEnabled;
    text_ = placement_->text;
  } else {
    tapEnabled_ = kind_ != ObjectKind::TextLabel;
  }
  playhead_.setPlaying(kind_ == ObjectKind::Clip);
  placed_.resize(symbol_->children.size());
}

// Children are shared, so one held elsewhere can outlive this object; clearing its parent_ keeps
// shown() and stageBounds() from walking into freed memory.
DisplayObject::~DisplayObject() {
  for (auto& c : placed_)
    if (c) c->parent_ = nullptr;
  for (auto& c : created_)
    if (c) c->parent_ = nullptr;
}

// Setting a single value detaches position and size together from the keys, while alpha, rotation
// and tint go on following them. The size reached so far stays: a width of 50 keyed at scale 2
// remains 100, now with a key scale of 1.
void DisplayObject::takeGeometry() {
  geometryFromKeys_ = false;
  keyScaleX_ = keyScaleY_ = 1;
}
void DisplayObject::setX(float v) { takeGeometry(), x_ = v; }
void DisplayObject::setY(float v) { takeGeometry(), y_ = v; }
void DisplayObject::setWidth(float v) { takeGeometry(), w_ = v; }
void DisplayObject::setHeight(float v) { takeGeometry(), h_ = v; }

// Mixes the keys on either side of a frame of the parent. With keys at frames 1 and 11 and x going
// from 0 to 100, frame 6 gives t = 5 / 10 and x = 50. The key list must not be empty; both callers
// check that.
void DisplayObject::followKeys(int parentFrame) {
  const auto& keys = placement_->keys;
  auto next =
      std::upper_bound(keys.begin(), keys.end(), parentFrame, [](int f, const KeyFrame& k) { return f < k.frame; });
  // Before the first key a and b are both that key, and from the last key on both are the last
  // one; t is then 0 and no division by a zero span takes place.
  const KeyFrame& a = next == keys.begin() ? *next : *(next - 1);
  const KeyFrame& b = next == keys.end() ? a : *next;
  const float t = &a == &b ? 0.0f : static_cast<float>(parentFrame - a.frame) / static_cast<float>(b.frame - a.frame);
  auto mix = [t](float u, float v) { return u + (v - u) * t; };
  auto mixByte = [&](std::uint8_t u, std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(mix(u, v))); };
  if (geometryFromKeys_) {
    keyScaleX_ = mix(a.scaleX, b.scaleX);
    keyScaleY_ = mix(a.scaleY, b.scaleY);
    x_ = mix(a.x, b.x);
    y_ = mix(a.y, b.y);
    w_ = placement_->w * keyScaleX_;
    h_ = placement_->h * keyScaleY_;
  }
  alpha_ = mix(a.alpha, b.alpha);
  rotate_ = mix(a.rotate, b.rotate);
  tint_ = {mixByte(a.tint.r, b.tint.r), mixByte(a.tint.g, b.tint.g), mixByte(a.tint.b, b.tint.b),
           mixByte(a.tint.a, b.tint.a)};
}

// Only a walk that reaches the root gives true, so an object in a detached tree is not shown even
// if each parent in it is on the display.
bool DisplayObject::shown() const {
  const DisplayObject* o = this;
  while (o != nullptr) {
    if (!o->alive_ || !o->onDisplay_) return false;
    if (o->isRoot_) return true;
    o = o->parent_;
  }
  return false;
}

void DisplayObject::setText(std::string_view t) {
  if (isNull()) return;
  text_.assign(t);
  stage_->trace("text").str("object", name_).str("text", text_).end();
}

const SceneDef& DisplayObject::currentScene() const { return symbol_->sceneOf(playhead_.frame()); }

int DisplayObject::frameOfLabel(std::string_view label) const { return isNull() ? 0 : symbol_->frameOfLabel(label); }

bool DisplayObject::frameHasLabel(std::string_view label) const {
  if (isNull()) return false;
  for (const auto& l : currentScene().labels)
    if (l.frame == playhead_.frame() && l.name == label) return true;
  return false;
}

void DisplayObject::playFrom(Target t, std::string_view scene) {
  if (!isNull()) jump(t, scene, true, "playFrom");
}
void DisplayObject::stopAt(Target t, std::string_view scene) {
  if (!isNull()) jump(t, scene, false, "stopAt");
}
void DisplayObject::play() {
  if (isNull()) return;
  if (!isRoot_) stage_->trace("clip").str("object", name_).str("op", "play").end();
  playhead_.setPlaying(true);
}
void DisplayObject::stop() {
  if (isNull()) return;
  if (!isRoot_) stage_->trace("clip").str("object", name_).str("op", "stop").end();
  playhead_.setPlaying(false);
}

void DisplayObject::on(EventKind kind, std::string_view handler) {
  if (!isNull()) stage_->attach(regs_, kind, handler);
}

void DisplayObject::off(EventKind kind, std::string_view handler) {
  if (!isNull()) stage_->detach(regs_, kind, handler);
}

DisplayObject* DisplayObject::child(std::string_view name) const {
  for (const auto& c : placed_)
    if (c && c->name_ == name) return c.get();
  for (const auto& c : created_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

void DisplayObject::addChild(const ObjectPtr& obj) {
  if (isNull() || !obj || obj->isNull() || obj.get() == this) return;
  if (obj->parent_ != nullptr && obj->parent_ != this) obj->parent_->removeChild(*obj);
  auto it = std::find(created_.begin(), created_.end(), obj);
  if (it != created_.end()) created_.erase(it);
  created_.push_back(obj);
  obj->parent_ = this;
  obj->onDisplay_ = true;
  rebuildDisplayList();
}

// A placed child is only hidden: it stays in placed_ with its parent, so child() still finds it
// until the playhead leaves its frames. A created child is dropped from created_ and loses its
// parent.
void DisplayObject::removeChild(DisplayObject& obj) {
  if (obj.parent_ != this) return;
  obj.onDisplay_ = false;
  auto it = std::find_if(created_.begin(), created_.end(), [&](const ObjectPtr& p) { return p.get() == &obj; });
  if (it != created_.end()) {
    ObjectPtr keep = *it;  // the caller may hold the last other reference
    created_.erase(it);
    obj.parent_ = nullptr;
  }
  rebuildDisplayList();
}

// displayList_ borrows raw pointers from placed_ and created_, so a change to either needs this
// call.
void DisplayObject::rebuildDisplayList() {
  displayList_.clear();
  for (const auto& c : placed_)
    if (c) displayList_.push_back(c.get());
  for (const auto& c : created_) displayList_.push_back(c.get());
  ++displayVersion_;
  if (stage_ != nullptr) stage_->structureChanged();
}

void DisplayObject::place(std::uint64_t serial, DisplayObject* parent, const ClipClass* cls) {
  serial_ = serial;
  parent_ = parent;
  if (placement_ != nullptr && !placement_->keys.empty() && parent != nullptr) followKeys(parent->currentFrame());
  class_ = cls;
}

void DisplayObject::becomeRoot(std::uint64_t serial) {
  isRoot_ = true;
  serial_ = serial;
}

// ---------------------------------------------------------------------------------------------
// The playhead's work

void DisplayObject::jump(Target t, std::string_view scene, bool play, const char* op) {
  if (!alive_) return;
  if (!isRoot_ && stage_->tracing()) {
    auto line = stage_->trace("clip").str("object", name_).str("op", op);
    if (t.label.empty())
      line.num("target", t.frame);
    else
      line.str("target", t.label);
    line.end();
  }
  // A target that does not resolve leaves the playhead where it is and is reported as a violation.
  const JumpResolution r = symbol_->resolve(t, scene, playhead_.frame());
  if (r.ok()) {
    enterFrame(r.frame, play);
    return;
  }
  // The loader gives a symbol's single scene no name, so a nameless scene is reported as the clip
  // itself.
  const std::string where =
      r.scene == nullptr || r.scene->name.empty() ? "clip " + name_ : "scene \"" + r.scene->name + "\"";
  switch (r.error) {
    case JumpError::UnknownScene:
      stage_->violation(std::string(op) + " names scene \"" + std::string(scene) + "\", which does not exist");
      break;
    case JumpError::UnknownLabel:
      stage_->violation(std::string(op) + " names label \"" + std::string(t.label) + "\", missing from " + where);
      break;
    case JumpError::FrameOutOfRange:
      stage_->violation(std::string(op) + " names frame " + std::to_string(t.frame) + " of " + where + ", which has " +
                        std::to_string(r.scene->count));
      break;
    case JumpError::None:
      break;
  }
}

void DisplayObject::enterFrame(int frame, bool play) {
  Stage& stage = *stage_;  // a frame script may release this object: the entry ends on the stage alone
  if (!stage.beginEntry(frame)) return;
  // The value in mine identifies this entry. If a child's script enters another frame on this
  // timeline, entries() moves past it and the remaining steps here are skipped, as they belong to
  // a frame already left.
  const std::uint64_t mine = playhead_.enter(*symbol_, frame, play && kind_ == ObjectKind::Clip, stage.epoch());
  syncChildren();
  if (playhead_.entries() == mine && alive_ && symbol_->keyedChildren) applyKeys();
  if (playhead_.entries() == mine && alive_) {
    if (isRoot_ && stage_->tracing()) stage_->trace("enter").str("scene", currentScene().name).end();
    playFrameSounds();
    if (isRoot_) {
      stage_->runScript(frame);
    } else if (class_ != nullptr) {
      auto it = class_->frameScripts.find(frame);
      if (it != class_->frameScripts.end()) stage.runClassScript(*this, frame, it->second);
    }
  }
  // Also reached when the entry was overtaken, so a beginEntry that said yes still gets its
  // endEntry.
  stage.endEntry();
}

void DisplayObject::playFrameSounds() {
  const int f = playhead_.frame();
  for (const auto& s : symbol_->sounds) {
    // Works because the loader sorts sounds by frame.
    if (s.frame > f) break;
    if (s.frame == f) stage_->playSound(s.sound);
  }
}

// Matches placed children to the current frame. An instance whose run covers both the old and the
// new frame is kept with its state: placed on 3 to 6, it survives a move from 4 to 6, is released
// at 7, and a return to 3 makes a new one.
void DisplayObject::syncChildren() {
  const auto& kids = symbol_->children;
  if (kids.empty()) return;
  const int f = playhead_.frame();
  const std::uint64_t mine = playhead_.entries();
  bool changed = false;
  // Leaving runs first, so a name that one placement hands to the next on the same frame ends up
  // naming the new instance.
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const auto& p = kids[i];
    if (placed_[i] && (f < p.first || f > p.last)) {
      ObjectPtr gone = std::move(placed_[i]);
      gone->release();
      changed = true;
    }
  }
  if (changed) rebuildDisplayList();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const auto& p = kids[i];
    if (!placed_[i] && f >= p.first && f <= p.last) {
      ObjectPtr made = stage_->instantiate(p, this);
      if (playhead_.entries() != mine || !alive_) return;  // a child's script moved this timeline on
      // The child goes into its slot, its field and the display list before its create hook runs,
      // so the hook can already find it by name.
      placed_[i] = std::move(made);
      if (isRoot_ && p.field >= 0) stage_->setField(p.field, placed_[i].get());
      rebuildDisplayList();
      stage_->runCreateHook(*placed_[i]);
      if (playhead_.entries() != mine || !alive_) return;
    }
  }
}

void DisplayObject::applyKeys() {
  for (const auto& c : placed_)
    if (c && !c->placement_->keys.empty()) c->followKeys(playhead_.frame());
}

// Ends this object and everything below it, created children included. Holders of a shared pointer
// keep the memory, but live() is false from here on and jump does nothing.
void DisplayObject::release() {
  alive_ = false;
  playhead_.invalidate();
  stage_->structureChanged();
  if (parent_ != nullptr && parent_->isRoot_ && placement_ != nullptr && placement_->field >= 0)
    stage_->clearField(placement_->field, this);
  for (auto& c : placed_)
    if (c) c->release();
  for (auto& c : created_) c->release();
}

}  // namespace stage
