// Routine plumbing: starting a coroutine on its owner (run to its first wait), registering waits
// with the engine's queues, resuming, stopping (destroying the frame so its locals' destructors run)
// and joining. The frame loop that decides when a wait is due is in engine.cpp.
#include "platform/engine/routine.h"

#include <exception>

#include "platform/base/log.h"
#include "platform/engine/engine_internals.h"

namespace pel {

using Promise = Routine::promise_type;

namespace {
// Rebuilds the typed handle from the bare frame address. Nothing checks the type, so it must only
// be given frames whose promise is Routine::promise_type.
std::coroutine_handle<Promise> AsRoutine(std::coroutine_handle<> h) {
  return std::coroutine_handle<Promise>::from_address(h.address());
}
}  // namespace

// Rethrows the current exception to read its message, then swallows it. The coroutine goes on to
// its final suspend, so ResumeRoutine finds it done and finishes it like one that returned
// normally.
void Promise::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  LogError("Routine", "routine \"" + (state ? state->name : std::string()) + "\" ended by an exception: " + what);
}

// The child runs to its first wait inside this call, before the parent suspends. If it has already
// ended, or could not start, the handle reads "not running" and await_ready lets the parent carry
// on without waiting.
JoinAwaiter Promise::await_transform(Routine&& child) {
  if (!state) return JoinAwaiter{};
  return JoinAwaiter{state->engine->StartChild(std::coroutine_handle<Promise>::from_promise(*this), std::move(child))};
}

Engine* RoutineHandle::LiveEngine() const { return engine_ ? Engine::FromSerial(engine_) : nullptr; }

bool RoutineHandle::IsRunning() const {
  Engine* e = LiveEngine();
  return e && e->IsRoutineRunning(*this);
}

void RoutineHandle::Stop() const {
  if (Engine* e = LiveEngine()) e->StopRoutine(*this);
}

void JoinAwaiter::await_suspend(std::coroutine_handle<> h) const {
  Promise& p = AsRoutine(h).promise();
  p.state->engine->WaitJoin(h, target);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
  AsRoutine(h).promise().state->engine->WaitTime(h, seconds, false);
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
  AsRoutine(h).promise().state->engine->WaitTime(h, seconds, true);
}
void WaitNextFrame::await_suspend(std::coroutine_handle<> h) const { AsRoutine(h).promise().state->engine->WaitFrame(h); }
void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const { AsRoutine(h).promise().state->engine->WaitEnd(h); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  // The flag is the predicate value that keeps the routine waiting: false here, true for
  // WaitWhile.
  AsRoutine(h).promise().state->engine->WaitPredicate(h, predicate, false);
}
void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
  AsRoutine(h).promise().state->engine->WaitPredicate(h, predicate, true);
}

// ---------------------------------------------------------------------------------------------

detail::RoutineState* Engine::StateOf(std::coroutine_handle<> h) const { return AsRoutine(h).promise().state; }

RoutineHandle Engine::StartRoutine(Component& owner, std::string name, Routine routine) {
  AssertMainThread("StartRoutine");
  // From here the frame belongs to this function, which must either destroy it or hand it to a
  // RoutineState.
  std::coroutine_handle<Promise> h = routine.Release();
  if (!h) return {};
  GameObject* o = owner.gameObject();
  if (!owner.alive() || !o || o->engine() != this || !o->activeInHierarchy()) {
    LogWarning("Routine", "routine \"" + name + "\" not started: its owner " +
                              (o ? o->Path() : std::string("(detached)")) + " is inactive or destroyed");
    h.destroy();
    return {};
  }
  detail::RoutineState* s;
  if (!in_->freeRoutines.empty()) {
    // A reused state keeps its gen and waitSeq, so handles and queued items from its earlier
    // routine do not match the new one.
    s = in_->routines[in_->freeRoutines.back()].get();
    in_->freeRoutines.pop_back();
  } else {
    // States are held by pointer because promises keep their raw address, which must survive
    // growth of the vector.
    in_->routines.push_back(std::make_unique<detail::RoutineState>());
    s = in_->routines.back().get();
    s->slot = static_cast<std::uint32_t>(in_->routines.size() - 1);
  }
  s->engine = this;
  s->inUse = true;
  s->h = h;
  s->owner = &owner;
  s->name = std::move(name);
  s->running = false;
  s->stopped = false;
  s->wait = detail::WaitKind::None;
  s->predicate = nullptr;
  s->join = {};
  h.promise().state = s;
  owner.routines_.push_back(s->slot);
  // The handle is filled in before the first resume. A routine that ends during that run has its
  // gen raised by FinishRoutine, so this handle then correctly reads "not running".
  RoutineHandle handle;
  handle.engine_ = serial_;
  handle.slot_ = s->slot;
  handle.gen_ = s->gen;
  ResumeRoutine(s);
  return handle;
}

RoutineHandle Engine::StartChild(std::coroutine_handle<> parent, Routine child) {
  detail::RoutineState* s = StateOf(parent);
  if (!s || !s->owner || !s->owner->alive()) return {};
  // The child takes the parent's name as well as its owner, so StopRoutines with that name stops
  // both.
  return StartRoutine(*s->owner, s->name, std::move(child));
}

void Engine::ResumeRoutine(detail::RoutineState* s) {
  const std::uint32_t gen = s->gen;
  s->running = true;
  s->wait = detail::WaitKind::None;
  s->h.resume();
  if (!s->inUse || s->gen != gen) return;  // ended from inside (cannot happen while running, kept safe)
  s->running = false;
  // The coroutine is suspended again here, which makes it legal to destroy its frame. A stop
  // requested during the run takes effect at this point.
  if (s->h.done() || s->stopped) FinishRoutine(s);
}

void Engine::FinishRoutine(detail::RoutineState* s) {
  if (!s->inUse) return;
  // Handles read "not running" from here on, also inside the destructors of the frame's locals.
  s->inUse = false;
  // Skips 0 on wrap-around, since 0 is the gen of a default-constructed handle.
  if (++s->gen == 0) s->gen = 1;
  std::coroutine_handle<Promise> h = std::exchange(s->h, {});
  Component* owner = std::exchange(s->owner, nullptr);
  s->predicate = nullptr;
  s->wait = detail::WaitKind::None;
  if (owner) std::erase(owner->routines_, s->slot);
  if (h) h.destroy();
  // The slot is released last, so a routine started by a destructor in the frame cannot take over
  // this state while it is being torn down.
  in_->freeRoutines.push_back(s->slot);
}

void Engine::StopRoutineState(detail::RoutineState* s) {
  if (!s->inUse) return;
  if (s->running) {
    s->stopped = true;  // goes on to its next wait, then ends
    return;
  }
  FinishRoutine(s);
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  if (handle.engine_ != serial_) return false;
  const detail::RoutineState* s = in_->Lookup(handle.slot_, handle.gen_);
  return s != nullptr && !s->stopped;
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (handle.engine_ != serial_) return;
  if (detail::RoutineState* s = in_->Lookup(handle.slot_, handle.gen_)) StopRoutineState(s);
}

void Engine::StopRoutines(Component& owner, std::string_view name) {
  // Iterates over a copy because FinishRoutine erases from owner.routines_. Destructors run on the
  // way may also free a later slot or give it to another owner, hence the fresh check of inUse and
  // owner for each one.
  std::vector<std::uint32_t> slots = owner.routines_;
  for (std::uint32_t slot : slots) {
    detail::RoutineState* s = in_->routines[slot].get();
    if (s->inUse && s->owner == &owner && s->name == name) StopRoutineState(s);
  }
}

void Engine::StopAllRoutines(Component& owner) {
  // Copied for the same reason as in StopRoutines. Routines started while this loop runs are not
  // in the copy, so they are not visited.
  std::vector<std::uint32_t> slots = owner.routines_;
  for (std::uint32_t slot : slots) {
    detail::RoutineState* s = in_->routines[slot].get();
    if (s->inUse && s->owner == &owner) StopRoutineState(s);
  }
}

void Engine::WaitTime(std::coroutine_handle<> h, double seconds, bool real) {
  detail::RoutineState* s = StateOf(h);
  // A routine stopped during its own run registers nothing; control returns to ResumeRoutine,
  // which finishes it.
  if (s->stopped) return;
  s->wait = detail::WaitKind::Time;
  s->realTime = real;
  // A negative duration counts as 0, so the deadline is never earlier than the current time of the
  // chosen clock.
  s->deadline = (real ? realNow_ : scaledNow_) + std::max<Micros>(0, SecondsToMicros(seconds));
  detail::TimedItem& it = PushItem();
  it.kind = detail::TimedItem::Kind::Routine;
  it.real = real;
  it.deadline = s->deadline;
  it.routineSlot = s->slot;
  it.routineGen = s->gen;
  // Numbers each wait of this state, so a queued item can be matched to the wait that made it. If
  // the first wait takes 1 and the next takes 2, an item still carrying 1 is out of date.
  it.waitSeq = ++s->waitSeq;
}

namespace {
void PushPolled(Engine&, detail::RoutineState* s, detail::TimedItem& it, Micros now) {
  it.kind = detail::TimedItem::Kind::Routine;
  // The deadline is the present moment, so the item is already due at the next check, even if
  // scaled time stands still.
  it.deadline = now;
  it.routineSlot = s->slot;
  it.routineGen = s->gen;
  it.waitSeq = ++s->waitSeq;
}
}  // namespace

void Engine::WaitFrame(std::coroutine_handle<> h) {
  detail::RoutineState* s = StateOf(h);
  if (s->stopped) return;
  s->wait = detail::WaitKind::Frame;
  PushPolled(*this, s, PushItem(), scaledNow_);
}

void Engine::WaitPredicate(std::coroutine_handle<> h, std::function<bool()> pred, bool whileTrue) {
  detail::RoutineState* s = StateOf(h);
  if (s->stopped) return;
  s->wait = detail::WaitKind::Predicate;
  // Kept in the state for repeated testing; FinishRoutine clears it, which also releases whatever
  // it captured.
  s->predicate = std::move(pred);
  s->whileTrue = whileTrue;
  PushPolled(*this, s, PushItem(), scaledNow_);
}

void Engine::WaitJoin(std::coroutine_handle<> h, RoutineHandle target) {
  detail::RoutineState* s = StateOf(h);
  if (s->stopped) return;
  s->wait = detail::WaitKind::Join;
  // Held as a handle, not a state pointer, so a later routine in the target's slot is not mistaken
  // for the target.
  s->join = target;
  PushPolled(*this, s, PushItem(), scaledNow_);
}

void Engine::WaitEnd(std::coroutine_handle<> h) {
  detail::RoutineState* s = StateOf(h);
  if (s->stopped) return;
  s->wait = detail::WaitKind::EndOfFrame;
  // These waits have no deadline and go to a list of their own, in the order they were registered.
  in_->endOfFrame.push_back({s->slot, s->gen, ++s->waitSeq});
}

}  // namespace pel
