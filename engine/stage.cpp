/*
 * Runs one timeline: a microsecond clock hands out timer ticks, scheduled calls and frame
 * intervals in time order, while pointer and key events come in through calls of their own. Named
 * handlers live in a table and run by index through invoke, which records the running name so that
 * a violation can say who caused it. Frame scripts and clip classes must be bound before the stage
 * starts; advanceTo starts it if nothing else has. Any callback may jump, release objects or exit,
 * so the delivery code holds references across callbacks and tests exited_ again between them.
 */
#include "engine/stage.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "engine/ads.hpp"

namespace stage {

namespace {
// Size of the array in which dispatch holds its route, counted from the target outwards; in deeper
// nesting the ancestors past the 32nd get no event.
constexpr int kMaxBubbleDepth = 32;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Sounds

SoundChannel Sound::play() {
  // createSound hands over a negative index for an unknown name; the default channel returned here
  // has id 0, which isNull() reports.
  if (index_ < 0) return {};
  stage_->playSound(index_);
  return {stage_->lastChannel_};
}

// Returns a reference, so the nameless case needs a string that outlives the call.
const std::string& Sound::name() const {
  static const std::string none;
  return index_ < 0 ? none : stage_->def_->sounds[index_].name;
}

// ---------------------------------------------------------------------------------------------
// Stage: construction and binding

Stage::Stage(const StageDef& def, Services services) : def_(&def), services_(services) {
  // After these fallbacks the other services can be called without a null test; only trace may
  // stay null, which tracing() checks. The default random source has a fixed seed, so each run
  // without a given source draws the same numbers.
  if (services_.sound == nullptr) services_.sound = &silent_;
  if (services_.links == nullptr) services_.links = &noLinks_;
  if (services_.random == nullptr) services_.random = &defaultRandom_;
  if (services_.ads == nullptr) {
    defaultAds_ = std::make_unique<NullAdService>();
    services_.ads = defaultAds_.get();
  }
  null_ = std::make_unique<DisplayObject>(this, nullptr, nullptr, ObjectKind::Clip, "");
  root_ = std::make_shared<DisplayObject>(this, &def.root, nullptr, ObjectKind::Clip, "root");
  root_->becomeRoot(nextSerial_++);
  fields_.assign(def.fieldNames.size(), nullptr);
  // Frames count from 1, so a timeline of 10 frames gets 11 slots and slot 0 stays empty.
  scripts_.resize(static_cast<std::size_t>(def.root.frameCount) + 1);
  scriptNames_.resize(scripts_.size());
  frameTickScratch_.reserve(256);
  timerScratch_.reserve(32);
  traceBuf_.reserve(512);
  scheduled_.reserve(8);
  // Comes last, so a service that calls back from bind finds the root, fields and tables in place.
  services_.ads->bind(this);
}

// The service may outlive the stage, so it is told to let go. The default service is a member and
// still exists while this body runs.
Stage::~Stage() { services_.ads->bind(nullptr); }

// An id is the handler's index: with five defined, the next gets 5. Entries are never removed, so
// an id stays good for the life of the stage.
HandlerId Stage::defineHandler(std::string name, HandlerFn fn) {
  if (handlerByName_.count(name) != 0) throw std::logic_error("handler defined twice: " + name);
  const auto id = static_cast<HandlerId>(handlers_.size());
  // The map copies the name here, before the next line moves it away.
  handlerByName_.emplace(name, id);
  handlers_.push_back({std::move(name), std::move(fn)});
  return id;
}

HandlerId Stage::handlerId(std::string_view name) const {
  auto it = handlerByName_.find(std::string(name));
  return it == handlerByName_.end() ? kNoHandler : it->second;
}

void Stage::bindFrameScript(int frame, std::string name, std::function<void()> fn) {
  if (started_) throw std::logic_error("frame scripts are bound before the stage starts");
  if (frame < 1 || frame > def_->root.frameCount)
    throw std::out_of_range("frame script " + name + " on frame " + std::to_string(frame) + ", but the timeline has " +
                            std::to_string(def_->root.frameCount) + " frames");
  if (scripts_[frame]) throw std::logic_error("two scripts on frame " + std::to_string(frame));
  scripts_[frame] = std::move(fn);
  scriptNames_[frame] = std::move(name);
}

void Stage::bindClipClass(const std::string& symbol, ClipClass cls) {
  if (started_) throw std::logic_error("clip classes are bound before the stage starts");
  const int idx = def_->symbolIndex(symbol);
  if (idx < 0) throw std::out_of_range("clip class " + symbol + " has no symbol in the assets");
  // Keyed by the symbol's address, which makeObject looks up again, so the definition must outlive
  // the stage and its symbols must not move. A second binding for a symbol replaces the first,
  // where a second frame script throws.
  classes_[&def_->symbols[idx]] = std::move(cls);
}

void Stage::start() {
  if (started_) return;
  // Set before frame 1 is entered, so that its script can neither start the stage again nor bind
  // anything.
  started_ = true;
  // Frame 1 is first shown by interval 1. A playhead entered with epoch 1 therefore gets no step
  // in interval 1 and leaves its frame in interval 2 at the earliest.
  epoch_ = interval_ + 1;
  root_->enterFrame(1, true);
}

// ---------------------------------------------------------------------------------------------
// Objects the timelines make

ObjectPtr Stage::instantiate(const PlacementDef& p, DisplayObject* parent) {
  return makeObject(def_->symbols[p.symbol], &p, p.kind, p.name, parent);
}

ObjectPtr Stage::makeObject(const SymbolDef& sym, const PlacementDef* p, ObjectKind kind, std::string name,
                            DisplayObject* parent) {
  auto obj = std::make_shared<DisplayObject>(this, &sym, p, kind, std::move(name));
  auto it = classes_.find(&sym);
  // Serial, parent and class are set before frame 1 is entered, and only clips are entered
  // playing. The create hook is not run here; createClip runs it on the finished object.
  obj->place(nextSerial_++, parent, it == classes_.end() ? nullptr : &it->second);
  obj->enterFrame(1, kind == ObjectKind::Clip);
  return obj;
}

void Stage::runCreateHook(DisplayObject& o) {
  if (o.class_ == nullptr || !o.class_->onCreate) return;
  // Keeps the object alive if its own hook drops the last other reference.
  ObjectPtr keep = o.shared_from_this();
  // Saved and restored, not cleared, because runs nest: a handler that creates a clip gets its
  // name back when the hook returns.
  const std::string_view prev = currentHandler_;
  currentHandler_ = o.symbol().name;
  if (tracing()) trace("handler").str("name", o.symbol().name).str("object", o.name()).str("on", "create").end();
  o.class_->onCreate(o);
  currentHandler_ = prev;
}

void Stage::runClassScript(DisplayObject& o, int frame, const std::function<void(DisplayObject&)>& fn) {
  ObjectPtr keep = o.shared_from_this();
  const std::string_view prev = currentHandler_;
  currentHandler_ = o.symbol().name;
  if (tracing()) trace("handler").str("name", o.symbol().name).num("clipFrame", frame).str("object", o.name()).end();
  fn(o);
  currentHandler_ = prev;
}

// Reached from beginEntry when 64 entries are already nested. The depth was not raised for the
// refused one, so it must not be matched by endEntry.
bool Stage::entriesTooDeep(int frame) {
  violation("jumps recurse without end (frame " + std::to_string(frame) + ")");
  return false;
}

// ---------------------------------------------------------------------------------------------
// The clock

std::int64_t Stage::nextIntervalUs() const {
  // Computed from the interval count, so rounding does not add up: at 24 fps the first two fall at
  // 41667 and 83333, where adding a rounded step would give 83334.
  return std::llround(static_cast<double>(interval_ + 1) * 1e6 / def_->fps);
}

std::int64_t Stage::nextDueUs() const {
  std::int64_t due = nextIntervalUs();
  for (const auto& t : timers_)
    if (t->running()) due = std::min(due, t->dueUs());
  return due;
}

SecondTimer* Stage::nextTimer() {
  SecondTimer* best = nullptr;
  // The strict comparison leaves a tie to the timer that was added first.
  for (const auto& t : timers_)
    if (t->running() && (best == nullptr || t->dueUs() < best->dueUs())) best = t.get();
  return best;
}

std::size_t Stage::nextScheduled() const {
  std::size_t best = scheduled_.size();
  // A linear search keeps ties in scheduling order: due times 500, 300, 300 give index 1.
  for (std::size_t i = 0; i < scheduled_.size(); ++i)
    if (best == scheduled_.size() || scheduled_[i].dueUs < scheduled_[best].dueUs) best = i;
  return best;
}

void Stage::schedule(std::int64_t dueUs, std::function<void()> fn) { scheduled_.push_back({dueUs, std::move(fn)}); }

void Stage::advanceTo(std::int64_t us) {
  if (!started_) start();
  // Choices are made afresh on each round, since any callback may add a timer, schedule a call or
  // exit. If all three are due at 100000, the timer goes first, then the scheduled call, then the
  // frame.
  while (!exited_) {
    const std::int64_t frameDue = nextIntervalUs();
    SecondTimer* t = nextTimer();
    const std::size_t si = nextScheduled();
    const std::int64_t schedDue =
        si < scheduled_.size() ? scheduled_[si].dueUs : std::numeric_limits<std::int64_t>::max();
    if (t != nullptr && t->dueUs() <= us && t->dueUs() <= frameDue && t->dueUs() <= schedDue) {
      // The clock never runs backwards: something due at 700000 but added at 900000 is delivered
      // with the time still at 900000.
      nowUs_ = std::max(nowUs_, t->dueUs());
      deliverTimer(*t);
    } else if (schedDue <= us && schedDue <= frameDue) {
      nowUs_ = std::max(nowUs_, schedDue);
      // Taken out of the list before it runs: fn may call schedule, which can reallocate the list,
      // and the entry must not be found again.
      std::function<void()> fn = std::move(scheduled_[si].fn);
      scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(si));
      fn();
    } else if (frameDue <= us) {
      nowUs_ = std::max(nowUs_, frameDue);
      runInterval();
    } else {
      break;
    }
  }
  nowUs_ = std::max(nowUs_, us);
}

void Stage::advanceFrames(int n) {
  for (int i = 0; i < n && !exited_; ++i) advanceTo(nextIntervalUs());
}

void Stage::runInterval() {
  ++interval_;
  // While interval 7 runs, what is entered belongs to picture 7. Afterwards the epoch is 8, so a
  // clip made by a tap between the two is first shown by interval 8 and steps in 9.
  epoch_ = interval_;
  DisplayObject& r = *root_;
  // The root steps first, so that the clip walk sees the display list of the frame just entered.
  r.advance(interval_);
  // A clip script may change the display (even move the root), so the walk restarts until it
  // gets through unchanged; advancedAt_ keeps every clip to one step per interval.
  for (int guard = 0; guard < 10000 && !exited_; ++guard)
    if (!advanceClips(r, structureVersion_)) break;
  if (!exited_) {
    // The loop runs over a collected list, so handlers can attach and detach freely; one attached
    // during the tick first runs in the next interval.
    r.registrations().collect(EventKind::FrameTick, frameTickScratch_);
    Event ev;
    ev.kind = EventKind::FrameTick;
    ev.target = &r;
    ev.current = &r;
    for (HandlerId id : frameTickScratch_) {
      if (exited_) break;
      invoke(id, ev, false);
    }
  }
  epoch_ = interval_ + 1;
}

// Returns true when the walk has to stop, because the structure changed or the app exited. Parents
// step before their children.
bool Stage::advanceClips(DisplayObject& parent, std::uint32_t version) {
  const auto& list = parent.displayList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    DisplayObject* c = list[i];
    if (!c->onDisplay() || !c->live()) continue;
    // After a structural change the list reference and c may no longer be good, so the walk
    // returns without touching either.
    if (c->step(interval_) && (structureVersion_ != version || exited_)) return true;
    if (!c->displayList().empty() && advanceClips(*c, version)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Events

void Stage::invoke(HandlerId id, const Event& ev, bool traced) {
  const std::string& name = handlers_[id].name;
  const std::string_view prev = currentHandler_;
  currentHandler_ = name;
  if (traced && tracing()) {
    auto line = trace("handler").str("name", name).str("event", eventName(ev.kind));
    if (ev.current != nullptr) line.str("object", ev.current->name());
    if (ev.kind == EventKind::AdEvent) line.str("type", ev.type);
    line.end();
  }
  handlers_[id].fn(ev);
  currentHandler_ = prev;
}

void Stage::runScript(int frame) {
  if (!scripts_[frame]) return;
  const std::string_view prev = currentHandler_;
  currentHandler_ = scriptNames_[frame];
  if (tracing()) trace("handler").str("name", scriptNames_[frame]).end();
  scripts_[frame]();
  currentHandler_ = prev;
}

void Stage::deliver(HandlerId id, const Event& ev) {
  // An id past the table is dropped without a violation.
  if (exited_ || id >= handlers_.size()) return;
  invoke(id, ev, true);
}

DisplayObject* Stage::hitTest(float x, float y) {
  struct Walk {
    static DisplayObject* hit(DisplayObject& o, float x, float y) {
      const auto& list = o.displayList();
      // From the end of the list, where the topmost object is. The test comes before the
      // decrement, so three entries give 2, 1, 0 and an empty list gives none.
      for (std::size_t i = list.size(); i-- > 0;) {
        DisplayObject* c = list[i];
        if (!c->onDisplay() || !c->live()) continue;
        // Children are tried before their parent, so a button inside a tappable clip wins over the
        // clip. A parent that takes no taps, or whose bounds miss the point, still lets its
        // children be hit.
        if (DisplayObject* h = hit(*c, x, y)) return h;
        if (c->tapEnabled() && c->stageBounds().contains(x, y)) return c;
      }
      return nullptr;
    }
  };
  return onStage(x, y) ? Walk::hit(*root_, x, y) : nullptr;
}

bool Stage::onStage(float x, float y) const {
  // The far edges are outside: on a stage 800 wide, 799.5 is on it and 800 is not.
  return x >= 0 && y >= 0 && x < static_cast<float>(def_->width) && y < static_cast<float>(def_->height);
}

void Stage::dispatch(DisplayObject& target, EventKind kind, float x, float y) {
  // Hold the target and its parents: a handler may jump away and release them mid-dispatch.
  std::array<ObjectPtr, kMaxBubbleDepth> chain;
  std::size_t n = 0;
  // The route is fixed before any handler runs, so a handler that moves or removes objects does
  // not change who hears the event. The root is left out.
  for (DisplayObject* o = &target; o != nullptr && !o->isRoot() && n < chain.size(); o = o->parent())
    chain[n++] = o->shared_from_this();
  Event ev;
  ev.kind = kind;
  ev.target = &target;
  ev.x = x;
  ev.y = y;
  std::vector<HandlerId> ids;
  for (std::size_t i = 0; i < n && !exited_; ++i) {
    DisplayObject& cur = *chain[i];
    cur.registrations().collect(kind, ids);
    ev.current = &cur;
    for (HandlerId id : ids) {
      if (exited_) break;
      invoke(id, ev, true);
    }
    // Tested once per object: the other handlers of the same object still run, and only the outer
    // objects are skipped.
    if (ev.propagationStopped) break;
  }
}

void Stage::pointerDown(float x, float y) {
  if (exited_ || !started_) return;
  pressed_.reset();
  const float dx = x - changedX_, dy = y - changedY_;
  // After a change at (100, 100) and time 1000000, a press at (160, 180) and 1200000 is ignored,
  // as 60² + 80² is just within 100². From 1300000 on it counts. The initial changedUs_ lies far
  // in the past, yet near enough to zero for the subtraction not to overflow.
  const bool secondTap =
      nowUs_ - changedUs_ < kDoubleTapUs && dx * dx + dy * dy <= kDoubleTapSlop * kDoubleTapSlop;
  pressIgnored_ = !onStage(x, y) || secondTap;
  if (pressIgnored_) return;
  // Taken before anyone handles the press, for noteChange to compare with afterwards.
  const int frame = root_->currentFrame();
  const bool cover = ads().view().interstitial;
  if (overlay_ != nullptr && overlay_->pointerDown(x, y)) {
    noteChange(frame, cover, x, y);
    return;
  }
  DisplayObject* t = hitTest(x, y);
  if (t == nullptr) return;
  // A weak reference: an object released while the finger is down is not kept alive, and gets no
  // click.
  pressed_ = t->shared_from_this();
  // Sounds on the press, not on the click. Clips from createClip have no placement, hence the null
  // test.
  if (t->placement() != nullptr && t->placement()->tapSound >= 0) playSound(t->placement()->tapSound);
  if (inputMode_ == InputMode::TouchPoint) dispatch(*t, EventKind::TouchBegin, x, y);
  noteChange(frame, cover, x, y);
}

void Stage::pointerUp(float x, float y) {
  if (exited_ || !started_) return;
  ObjectPtr pressed = pressed_.lock();
  pressed_.reset();
  // The release of an ignored press ends here, before the overlay; after an ordinary press, a
  // release off the stage still reaches the overlay.
  if (pressIgnored_) {
    pressIgnored_ = false;
    return;
  }
  const int frame = root_->currentFrame();
  const bool cover = ads().view().interstitial;
  if (overlay_ != nullptr && overlay_->pointerUp(x, y)) {
    noteChange(frame, cover, x, y);
    return;
  }
  DisplayObject* t = hitTest(x, y);
  if (t == nullptr) return;
  ObjectPtr keep = t->shared_from_this();
  dispatch(*t, EventKind::MouseUp, x, y);
  // A click needs press and release on the same object, which must still be shown after its
  // MouseUp handlers. MouseUp itself goes to whatever lies under the finger, wherever the press
  // was.
  if (pressed.get() == t && t->shown() && !exited_) dispatch(*t, EventKind::Click, x, y);
  noteChange(frame, cover, x, y);
}

void Stage::noteChange(int frameBefore, bool coverBefore, float x, float y) {
  // Only the main timeline's frame and the ad cover count. A change inside a clip does not start
  // the double-tap window.
  if (root_->currentFrame() == frameBefore && ads().view().interstitial == coverBefore) return;
  changedUs_ = nowUs_;
  changedX_ = x;
  changedY_ = y;
}

bool Stage::keyDown(Key key) {
  if (exited_ || !started_) return false;
  if (overlay_ != nullptr && overlay_->keyDown(key)) return true;  // the overlay's own, the app's default kept back
  Event ev;
  ev.kind = EventKind::KeyDown;
  ev.key = key;
  std::vector<HandlerId> ids;
  keyRegs_.collect(EventKind::KeyDown, ids);
  for (HandlerId id : ids) {
    invoke(id, ev, true);
    // Stops straight after the handler that asked for it, where dispatch finishes the current
    // object's handlers first.
    if (ev.propagationStopped || exited_) break;
  }
  return ev.defaultPrevented;
}

void Stage::pressBack() {
  // keyDown also returns false before the start, so the back key closes the app then too.
  if (!keyDown(Key::Back)) exitApp();
}

void Stage::onKey(std::string_view handler) { attach(keyRegs_, EventKind::KeyDown, handler); }
void Stage::offKey(std::string_view handler) { detach(keyRegs_, EventKind::KeyDown, handler); }

void Stage::attach(Registrations& regs, EventKind kind, std::string_view handler) {
  const HandlerId id = handlerId(handler);
  if (id == kNoHandler) {
    violation(std::string("attaches unknown handler ") + std::string(handler));
    return;
  }
  regs.add(kind, id);
}

void Stage::detach(Registrations& regs, EventKind kind, std::string_view handler) {
  const HandlerId id = handlerId(handler);
  // attach refuses unknown names, so there is nothing to remove and no violation to report.
  if (id != kNoHandler) regs.remove(kind, id);
}

void Stage::deliverTimer(SecondTimer& t) {
  TimerPtr keep = t.shared_from_this();
  // Comes before the handlers, so they see the timer as it stands after this tick.
  t.countTick();
  t.registrations().collect(EventKind::TimerTick, timerScratch_);
  Event ev;
  ev.kind = EventKind::TimerTick;
  ev.timer = &t;
  for (HandlerId id : timerScratch_) {
    if (exited_) break;
    invoke(id, ev, true);
  }
  // Sweeps out every stopped timer, not just this one. Until then a stopped timer stays listed,
  // and nextTimer and nextDueUs pass over it.
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const TimerPtr& p) { return !p->running(); }),
                timers_.end());
}

// ---------------------------------------------------------------------------------------------
// Objects and shared operations

DisplayObject& Stage::obj(std::string_view name) {
  const int id = fieldId(name);
  if (DisplayObject* o = field(id)) return *o;
  violation("names " + std::string(name) + ", which is not on this frame");
  return *null_;
}

DisplayObject* Stage::findShown(std::string_view name) {
  struct Walk {
    static DisplayObject* find(DisplayObject& o, std::string_view name) {
      const auto& list = o.displayList();
      for (std::size_t i = list.size(); i-- > 0;) {
        DisplayObject* c = list[i];
        if (!c->onDisplay() || !c->live()) continue;
        // Looks inside a clip before comparing its own name, so a child wins over a parent of the
        // same name.
        if (DisplayObject* h = find(*c, name)) return h;
        if (c->name() == name) return c;
      }
      return nullptr;
    }
  };
  return Walk::find(*root_, name);
}

ObjectPtr Stage::createClip(std::string_view symbol) {
  const int idx = def_->symbolIndex(std::string(symbol));
  if (idx < 0) {
    violation("creates " + std::string(symbol) + ", which is not a symbol of the assets");
    // The caller gets an object without a symbol instead of a null pointer, and no create hook
    // runs.
    return std::make_shared<DisplayObject>(this, nullptr, nullptr, ObjectKind::Clip, std::string(symbol));
  }
  ObjectPtr o = makeObject(def_->symbols[idx], nullptr, ObjectKind::Clip, std::string(symbol), nullptr);
  // The hook runs while the clip has no parent yet; it joins the display when the caller passes it
  // to addToDisplay.
  runCreateHook(*o);
  return o;
}

void Stage::removeFromDisplay(DisplayObject& obj) {
  if (obj.isNull() || !obj.onDisplay() || obj.parent() == nullptr) return;
  obj.parent()->removeChild(obj);
}

bool Stage::boundsOverlap(const DisplayObject& a, const DisplayObject& b) const {
  if (a.isNull() || b.isNull()) return false;
  return a.stageBounds().overlaps(b.stageBounds());
}

TimerPtr Stage::createTimer(int intervalMs, int repeatCount) {
  // The clock does not know this timer until addTimer puts it in the list.
  return std::make_shared<SecondTimer>(*this, intervalMs, repeatCount);
}

SoundPtr Stage::createSound(std::string_view name) {
  const int idx = def_->soundIndex(std::string(name));
  if (idx < 0) violation("creates sound " + std::string(name) + ", which is not in the assets");
  return std::make_shared<Sound>(*this, idx);
}

void Stage::playSound(int index) {
  // The index is not checked here: callers must rule out negative ones, as Sound::play and
  // pointerDown do.
  const SoundDef& s = def_->sounds[index];
  trace("sound").str("name", s.name).end();
  lastChannel_ = services_.sound->play(s);
}

void Stage::openLink(const LinkRequest& link) {
  trace("link").str("url", link.url).end();
  // rfind from position 0 tests the prefix alone, and case matters. The trace line comes first, so
  // refused links show up in it too.
  if (link.url.rfind("https://", 0) != 0) {
    debug("link refused, not https: " + link.url);
    return;
  }
  if (!services_.links->open(link.url)) debug("link failed to open: " + link.url);
}

void Stage::stopAllSounds() {
  trace("stopAllSounds").end();
  services_.sound->stopAll();
}

void Stage::exitApp() {
  if (exited_) return;
  trace("exit").end();
  // Only a flag: the handler under way runs to its end, and the loops stop at their next test.
  exited_ = true;
}

int Stage::random(int n) {
  // Draws nothing from the source, so the sequence does not move on.
  if (n <= 0) return 0;
  const int k = static_cast<int>(std::floor(services_.random->next() * n));
  // For n = 6, a draw of 0.99 gives 5.94 and so 5; the clamp keeps a source that returns 1.0 from
  // giving 6.
  return std::clamp(k, 0, n - 1);
}

void Stage::debug(std::string_view text) { trace("debug").str("text", text).end(); }

void Stage::violation(std::string_view what) {
  std::string msg = "frame " + std::to_string(root_->currentFrame());
  if (!root_->symbol().scenes.empty()) msg += " (" + root_->currentScene().name + ")";
  if (!currentHandler_.empty()) msg += ", " + std::string(currentHandler_);
  msg += ": ";
  msg += what;
  trace("violation").str("text", msg).end();
  // Each distinct message is echoed once, while violations_ records every occurrence. The set
  // takes a copy, so the move has to come after it.
  if (violationSeen_.insert(msg).second && echoViolations_) std::cerr << "asset contract: " << msg << "\n";
  violations_.push_back({std::move(msg)});
}

Stage::TraceLine Stage::trace(const char* ev) {
  // An empty line lets callers chain str and end without testing for a sink.
  if (!tracing()) return {};
  // Times are traced in whole milliseconds, rounded down: 41667 becomes 41. The frame is 0 as long
  // as there is no root.
  return {traceBuf_, *services_.trace, ev, nowUs_ / 1000, root_ ? root_->currentFrame() : 0};
}

}  // namespace stage
