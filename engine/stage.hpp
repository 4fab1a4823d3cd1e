// Stage runtime: the root timeline, the clock, input and the shared operations. Its parts have files
// of their own: events.hpp (events, handlers, registrations), display_object.hpp (screen objects and
// their playheads), timer.hpp, trace_line.hpp; jump targets resolve in model.hpp.
//
// [SECTION] Sound, LinkRequest
// [SECTION] Stage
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

#include "engine/display_object.hpp"
#include "engine/events.hpp"
#include "engine/model.hpp"
#include "engine/services.hpp"
#include "engine/timer.hpp"
#include "engine/trace_line.hpp"

namespace stage {

class AdService;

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

  // For objects and timers: attaching by name, creation, frame entries and the root's fields.
  void attach(Registrations& regs, EventKind kind, std::string_view handler);
  void detach(Registrations& regs, EventKind kind, std::string_view handler);
  void addTimer(TimerPtr t) { timers_.push_back(std::move(t)); }
  ObjectPtr instantiate(const PlacementDef& p, DisplayObject* parent);
  ObjectPtr makeObject(const SymbolDef& sym, const PlacementDef* p, ObjectKind kind, std::string name,
                       DisplayObject* parent);
  bool beginEntry(int frame) {  // false past the jump-depth guard
    if (jumpDepth_ >= kMaxJumpDepth) return entriesTooDeep(frame);
    ++jumpDepth_;
    return true;
  }
  bool entriesTooDeep(int frame);
  void endEntry() { --jumpDepth_; }
  std::uint64_t epoch() const { return epoch_; }
  void structureChanged() { ++structureVersion_; }
  void setField(int field, DisplayObject* o) { fields_[field] = o; }
  void clearField(int field, const DisplayObject* o) {
    if (fields_[field] == o) fields_[field] = nullptr;
  }
  void runInterval();
  bool advanceClips(DisplayObject& parent, std::uint32_t rootVersionAtStart);
  void dispatch(DisplayObject& target, EventKind kind, float x, float y);
  void runCreateHook(DisplayObject& o);
  void runClassScript(DisplayObject& o, int frame, const std::function<void(DisplayObject&)>& fn);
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
  static constexpr int kMaxJumpDepth = 64;
  int jumpDepth_ = 0;
  bool inEvent_ = false;

  std::uint64_t pressSerial_ = 0;
  std::weak_ptr<DisplayObject> pressed_;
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
