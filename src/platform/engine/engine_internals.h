// Engine bookkeeping shared by the engine's own .cpp files: routine states, the timer queue, the
// start and update lists and the objects waiting for their end-of-frame destruction. Not part of the
// public interface; code outside platform/engine must not include it.
#pragma once
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace pel {
namespace detail {

enum class WaitKind : std::uint8_t { None, Time, Frame, EndOfFrame, Predicate, Join };

struct RoutineState {
  Engine* engine = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t gen = 1;
  bool inUse = false;
  std::coroutine_handle<Routine::promise_type> h;
  Component* owner = nullptr;  // valid while the routine runs: the owner's death stops it
  std::string name;
  bool running = false;  // its body is on the stack right now
  bool stopped = false;  // stop requested while running: ended at its next wait
  WaitKind wait = WaitKind::None;
  bool realTime = false;
  Micros deadline = 0;
  std::function<bool()> predicate;
  bool whileTrue = false;
  RoutineHandle join;
  std::uint64_t waitSeq = 0;  // identifies the current wait; older queue entries are stale
};

struct TimedItem {
  enum class Kind : std::uint8_t { Call, Destroy, Routine };
  Kind kind = Kind::Call;
  bool real = false;
  bool done = false;
  Micros deadline = 0;
  std::int64_t regFrame = 0;
  std::uint64_t seq = 0;
  AnyHandle owner;      // Call: the component; Destroy: the object
  std::string name;     // Call
  std::function<void()> fn;
  Micros period = -1;   // Call: >= 0 for a repeating call
  std::uint32_t routineSlot = 0;
  std::uint32_t routineGen = 0;
  std::uint64_t waitSeq = 0;
};

struct EndOfFrameEntry {
  std::uint32_t slot;
  std::uint32_t gen;
  std::uint64_t waitSeq;
};

}  // namespace detail

struct Engine::Internals {
  std::vector<std::unique_ptr<detail::RoutineState>> routines;
  std::vector<std::uint32_t> freeRoutines;
  std::deque<detail::TimedItem> timers;
  std::uint64_t nextSeq = 0;
  std::vector<detail::EndOfFrameEntry> endOfFrame;
  std::vector<Handle<Component>> startQueue;
  std::vector<Component*> updaters;
  std::size_t updaterHoles = 0;
  std::vector<std::unique_ptr<GameObject>> dyingObjects;
  std::vector<std::unique_ptr<Component>> dyingComponents;
  Scene* buildTarget = nullptr;  // the scene being built: new roots go there

  detail::RoutineState* Lookup(std::uint32_t slot, std::uint32_t gen) const {
    if (slot >= routines.size()) return nullptr;
    detail::RoutineState* s = routines[slot].get();
    return (s->inUse && s->gen == gen) ? s : nullptr;
  }
};

}  // namespace pel
