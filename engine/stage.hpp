// Stage runtime: playheads, the display list, sounds and links. Events, handlers and registrations
// (events.hpp), timers (timer.hpp) and trace lines (trace_line.hpp) have files of their own.
//
// [SECTION] DisplayObject: placed and created screen objects, each with its own timeline
// [SECTION] Sound, LinkRequest
// [SECTION] Stage: the root timeline, the clock, input and the shared operations
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/events.hpp"
#include "engine/model.hpp"
#include "engine/services.hpp"
#include "engine/timer.hpp"
#include "engine/trace_line.hpp"

namespace stage {

class DisplayObject;
struct ClipClass;
class Stage;
class AdService;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// [SECTION] DisplayObject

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
  Rect stageBounds() const;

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
  int currentFrame() const { return frame_; }
  bool isPlaying() const { return playing_; }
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

  int frame_ = 1;
  bool playing_ = true;
  std::uint64_t shownFrom_ = 0;   // first interval whose picture shows the current frame
  std::uint64_t advancedAt_ = 0;  // interval that last advanced it
  std::uint64_t jumps_ = 0;       // counts frame entries, so a caller sees a nested jump
  const ClipClass* class_ = nullptr;
  bool isRoot_ = false;

  Registrations regs_;
  std::vector<ObjectPtr> placed_;   // by child placement index; null when not on this frame
  std::vector<ObjectPtr> created_;  // added by code
  std::vector<DisplayObject*> displayList_;
  std::uint32_t displayVersion_ = 0;
};

// [SECTION] Sound, LinkRequest

struct SoundChannel {
  int id = 0;
  bool isNull() const { return id == 0; }
};

// A library sound, made from its asset class. Each play is a new overlapping playback.
class Sound {
 public:
  Sound(Stage& stage, int soundIndex) : stage_(&stage), index_(soundIndex) {}
  SoundChannel play();
  const std::string& name() const;

 private:
  Stage* stage_;
  int index_;
};
using SoundPtr = std::shared_ptr<Sound>;

struct LinkRequest {
  std::string url;
};

// Code bound to a symbol (its class): run on creation and when its own playhead enters a frame.
struct ClipClass {
  std::function<void(DisplayObject&)> onCreate;
  std::unordered_map<int, std::function<void(DisplayObject&)>> frameScripts;
};

// [SECTION] Stage

struct ViolationInfo {
  std::string message;
};

// Something over the whole app that takes input before it (an ad covering the stage). Each call
// returns true when it took the press, release or key, which then never reaches the app. A release
// is a tap on the overlay only when the overlay took its press too: a finger that pressed the app
// and lifts on an ad that came up meanwhile taps nothing. Releases off the stage are offered as well,
// so that the overlay can end its press.
class InputOverlay {
 public:
  virtual ~InputOverlay() = default;
  virtual bool pointerDown(float x, float y) = 0;
  virtual bool pointerUp(float x, float y) = 0;
  virtual bool keyDown(Key key) = 0;
};

class Stage {
 public:
  struct Services {
    SoundOutput* sound = nullptr;
    LinkOpener* links = nullptr;
    TraceSink* trace = nullptr;
    RandomSource* random = nullptr;
    AdService* ads = nullptr;  // a device without ads when none is given
  };

  Stage(const StageDef& def, Services services);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const StageDef& def() const { return *def_; }
  DisplayObject& root() { return *root_; }

  // Binding, before start().
  HandlerId defineHandler(std::string name, HandlerFn fn);
  HandlerId handlerId(std::string_view name) const;  // kNoHandler if unknown
  const std::string& handlerName(HandlerId id) const { return handlers_[id].name; }
  void bindFrameScript(int frame, std::string name, std::function<void()> fn);
  bool hasFrameScript(int frame) const {
    return frame >= 0 && frame < static_cast<int>(scripts_.size()) && scripts_[static_cast<std::size_t>(frame)] != nullptr;
  }
  void bindClipClass(const std::string& symbol, ClipClass cls);

  // Shows frame 1 and runs its script.
  void start();
  bool started() const { return started_; }

  // The clock: delivers every frame interval and timer tick due up to this time, in time order.
  void advanceTo(std::int64_t us);
  void advanceFrames(int n);  // exactly n more intervals (and the timer ticks due meanwhile)
  std::int64_t nowUs() const { return nowUs_; }
  std::int64_t nextIntervalUs() const;
  std::int64_t nextDueUs() const;  // the next interval or timer tick, whichever comes first
  std::uint64_t intervals() const { return interval_; }
  // Runs fn as an event of its own when the clock reaches dueUs (device services: an ad that has
  // loaded). It comes after the timer ticks and before the frame interval due at the same instant;
  // equal times keep the order they were scheduled in.
  void schedule(std::int64_t dueUs, std::function<void()> fn);

  // Input from the front end, in stage coordinates. A press off the stage (the letterbox bars)
  // reaches nothing, and neither does its release. Nor does the second tap of a double tap when the
  // first changed the screen: a press within kDoubleTapUs of that change and kDoubleTapSlop of its
  // point comes before the child could have seen the new screen, so it would land blind on whatever
  // the new screen shows there.
  static constexpr std::int64_t kDoubleTapUs = 300'000;
  static constexpr float kDoubleTapSlop = 100;
  void pointerDown(float x, float y);
  void pointerUp(float x, float y);
  bool keyDown(Key key);  // true when a handler prevented the key's default action
  void pressBack();       // the back key: its handlers, then (unless one prevented it) the app closes
  void setInputMode(InputMode m) { inputMode_ = m; }
  InputMode inputMode() const { return inputMode_; }
  DisplayObject* hitTest(float x, float y);  // null off the stage
  bool onStage(float x, float y) const;
  void setInputOverlay(InputOverlay* overlay) { overlay_ = overlay; }

  // The app-wide advertising service: the same instance at every call.
  AdService& ads() { return *services_.ads; }

  // App-wide key handlers (KeyDown).
  void onKey(std::string_view handler);
  void offKey(std::string_view handler);

  // Runs a named handler as an event from outside (ad service events), traced like input.
  void deliver(HandlerId id, const Event& ev);

  // Root fields: the placed object of that name on the current frame, or null.
  int fieldId(std::string_view name) const { return def_->fieldIndex(std::string(name)); }
  DisplayObject* field(int id) const {
    return id >= 0 && id < static_cast<int>(fields_.size()) ? fields_[id] : nullptr;
  }
  // For scripts: the object of that name on the current frame; names a contract violation and
  // returns an inert object when there is none.
  DisplayObject& obj(std::string_view name);
  // Any shown object of that name, inside clips too (topmost first); null if none.
  DisplayObject* findShown(std::string_view name);

  // Created objects and shared operations.
  ObjectPtr createClip(std::string_view symbol);
  void addToDisplay(const ObjectPtr& obj) { root_->addChild(obj); }
  void removeFromDisplay(DisplayObject& obj);
  bool boundsOverlap(const DisplayObject& a, const DisplayObject& b) const;
  TimerPtr createTimer(int intervalMs, int repeatCount);
  SoundPtr createSound(std::string_view name);
  void openLink(const LinkRequest& link);
  void stopAllSounds();
  void exitApp();
  bool exited() const { return exited_; }
  int random(int n);  // floor(random * n)
  void debug(std::string_view text);

  // Contract violations: a script naming an object that is not there, a missing label.
  void violation(std::string_view what);
  const std::vector<ViolationInfo>& violations() const { return violations_; }
  void setViolationEcho(bool on) { echoViolations_ = on; }

  DisplayObject& nullObject() { return *null_; }
  std::string_view currentHandler() const { return currentHandler_; }

  // Trace helpers (no-ops without a sink).
  bool tracing() const { return services_.trace != nullptr; }
  using TraceLine = stage::TraceLine;
  TraceLine trace(const char* ev);

 private:
  friend class DisplayObject;
  friend class SecondTimer;
  friend class Sound;

  struct HandlerEntry {
    std::string name;
    HandlerFn fn;
  };

  // For objects and timers: attaching handlers by name.
  void attach(Registrations& regs, EventKind kind, std::string_view handler);
  void detach(Registrations& regs, EventKind kind, std::string_view handler);
  void addTimer(TimerPtr t) { timers_.push_back(std::move(t)); }

  ObjectPtr instantiate(const PlacementDef& p, DisplayObject* parent);
  ObjectPtr makeObject(const SymbolDef& sym, const PlacementDef* p, ObjectKind kind, std::string name,
                       DisplayObject* parent);
  void jump(DisplayObject& o, Target t, std::string_view scene, bool play, const char* op);
  void enterFrame(DisplayObject& o, int frame, bool play);
  void syncChildren(DisplayObject& o);
  void applyKeys(DisplayObject& o);
  void releaseObject(DisplayObject& o);
  void runInterval();
  bool advanceClips(DisplayObject& parent, std::uint32_t rootVersionAtStart);
  void advanceOne(DisplayObject& o);
  void dispatch(DisplayObject& target, EventKind kind, float x, float y);
  void playFrameSounds(const DisplayObject& o);
  void runCreateHook(DisplayObject& o);
  void runScript(int frame);
  void invoke(HandlerId id, const Event& ev, bool traced);
  void deliverTimer(SecondTimer& t);
  SecondTimer* nextTimer();
  std::size_t nextScheduled() const;  // index of the earliest (first scheduled of a tie), or scheduled_.size()
  void playSound(int index);

  const StageDef* def_;
  Services services_;
  SilentSound silent_;
  NoLinks noLinks_;
  SeededRandom defaultRandom_{0};
  std::unique_ptr<AdService> defaultAds_;
  InputOverlay* overlay_ = nullptr;

  ObjectPtr root_;
  std::unique_ptr<DisplayObject> null_;
  std::vector<DisplayObject*> fields_;
  std::vector<HandlerEntry> handlers_;
  std::unordered_map<std::string, HandlerId> handlerByName_;
  std::vector<std::function<void()>> scripts_;  // by root frame
  std::vector<std::string> scriptNames_;
  std::unordered_map<const SymbolDef*, ClipClass> classes_;
  Registrations keyRegs_;
  std::vector<HandlerId> frameTickScratch_, timerScratch_;
  std::vector<TimerPtr> timers_;
  struct Scheduled {
    std::int64_t dueUs;
    std::function<void()> fn;
  };
  std::vector<Scheduled> scheduled_;  // in the order scheduled

  bool started_ = false;
  bool exited_ = false;
  InputMode inputMode_ = InputMode::Mouse;
  std::int64_t nowUs_ = 0;
  std::uint64_t interval_ = 0;  // intervals run so far
  std::uint64_t epoch_ = 1;     // the interval whose picture will show what happens now
  std::uint64_t nextSerial_ = 1;
  std::uint32_t structureVersion_ = 0;
  int jumpDepth_ = 0;
  bool inEvent_ = false;

  std::uint64_t pressSerial_ = 0;
  std::weak_ptr<DisplayObject> pressed_;
  float pressX_ = 0, pressY_ = 0;
  bool pressIgnored_ = false;  // the press under way reaches nothing, nor will its release
  // When and where the last input changed the screen (the main timeline's frame, or an ad's cover).
  std::int64_t changedUs_ = std::numeric_limits<std::int64_t>::min() / 2;
  float changedX_ = 0, changedY_ = 0;
  void noteChange(int frameBefore, bool coverBefore, float x, float y);

  std::string_view currentHandler_;
  std::vector<ViolationInfo> violations_;
  std::unordered_set<std::string> violationSeen_;
  bool echoViolations_ = true;
  std::string traceBuf_;
  int lastChannel_ = 0;
};

}  // namespace stage
