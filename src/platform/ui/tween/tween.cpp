// Tween bookkeeping and stepping: slots with generations (so a Tween reference reads dead after the end),
// delay then start value, eased progress, loops and yoyo, ids, and silent death with the target.
#include "platform/ui/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Steps single tweens and sequences that play several tweens and callbacks on one timeline. Both
// live as Data in reusable slots and are reached through a slot and generation pair, which stops
// matching once the slot is freed. Step runs plain tweens itself and hands sequences to
// StepSequence, which turns elapsed time into a timeline position; SeekSequence then puts each
// child at that position through SeekChild. A tween added to a sequence is owned by it: Step skips
// it, and it ends when the sequence does. Callbacks may change or kill what is running, so the
// code keeps generations and looks slots up again after them.
struct TweenManager::Entry {
  // Start on the sequence's timeline, counted from the start of a pass; a child's own delay comes
  // after it.
  Micros at = 0;
  std::uint32_t slot = 0, gen = 0;  // a tween, or gen 0 for a callback
  std::function<void()> callback;
  bool fired = false;  // callbacks: on the current pass
  // Identifies the entry in both the live list and the snapshot SeekSequence walks, where
  // positions may differ after an insertion.
  std::uint64_t uid = 0;
  Micros length = 0;  // a tween's length when added (kept once it is gone, so the timeline keeps its times)
};

struct TweenManager::Data {
  std::uint32_t gen = 0;
  bool bound = false;  // has a target to watch
  AnyHandle target;
  AnyHandle object;  // the target's object (for kill-by-object)
  int channels = 1;
  Getter get;
  Setter set;
  // Filled from the property at the start and then kept, so later passes of a sequence replay from
  // the same start value.
  std::array<float, 4> from{}, to{};
  // One loop's length. StartTween overwrites it for a speed based tween, which can change the
  // length of a sequence holding it.
  Micros duration = 0;
  double speed = 0;  // when speed based: value given at creation
  bool speedBased = false;
  // Kept whole beside the countdown in delayLeft, because a sequence places its children by the
  // full delay on each pass.
  Micros delay = 0;
  Micros delayLeft = 0;
  Micros elapsed = 0;  // within the current loop
  Ease ease = Ease::OutQuad;
  // Negative is endless when the tween runs alone; inside a sequence it counts as a single loop.
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool paused = false;
  bool started = false;
  std::int64_t createdAtFrame = 0;
  std::function<std::array<float, 4>(const std::array<float, 4>&)> resolveTo;
  std::string id;
  std::function<void()> onStart, onUpdate, onComplete;
  // In a sequence: stepped by it, not by the stage; completed on the sequence's current pass.
  bool owned = false;
  // Stops SeekChild from completing a child again on later frames of the same pass. Cleared when
  // the position falls before the child's end or the sequence rewinds.
  bool doneInPass = false;
  // A sequence: its timeline.
  bool isSequence = false;
  // Sorted by start time, which lets SeekSequence walk it forwards or backwards.
  std::vector<Entry> entries;
  Micros lastStart = 0;  // where the last appended entry starts (Join)
};

namespace {
// Managers alive now, so a Tween that outlived its manager reads dead instead of dangling; generations
// are unique across managers, so a new manager at the same address never matches an old Tween.
std::vector<const TweenManager*>& LiveManagers() {
  static std::vector<const TweenManager*> live;
  return live;
}
std::uint32_t NextGeneration() {
  // Zero is left out because it marks a callback in an Entry and an invalid tween in Find.
  static std::uint32_t next = 1;
  return next++;
}
}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) { LiveManagers().push_back(this); }
TweenManager::~TweenManager() { std::erase(LiveManagers(), this); }

// Searches for the address without reading through it, so a pointer to a destroyed manager gives
// false.
bool TweenManager::IsLive(const TweenManager* m) {
  if (!m) return false;
  for (const TweenManager* l : LiveManagers())
    if (l == m) return true;
  return false;
}

// --- Tween (reference)

bool Tween::alive() const { return TweenManager::IsLive(manager_) && manager_->Find(slot_, gen_); }
// True during the delay as well, since only the paused flag is tested on a live tween.
bool Tween::isPlaying() const {
  auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr;
  return d && !d->paused;
}

// Looks the tween up, runs stmt on it as d, and returns *this either way, so chained setters on an
// ended tween do nothing. stmt may contain semicolons, but a comma outside parentheses would end
// the macro argument.
#define PEL_TWEEN_SET(stmt)                                  \
  if (auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr) { \
    stmt;                                                    \
  }                                                          \
  return *this

Tween& Tween::SetEase(Ease ease) { PEL_TWEEN_SET(d->ease = ease); }
// Sets the full delay and restarts the countdown, so a tween already running alone pauses for the
// new delay. Negative values become 0.
Tween& Tween::SetDelay(double seconds) {
  PEL_TWEEN_SET(d->delay = d->delayLeft = std::max<Micros>(0, SecondsToMicros(seconds)));
}
Tween& Tween::SetLoops(int loops, LoopType type) { PEL_TWEEN_SET(d->loops = loops == 0 ? 1 : loops; d->loopType = type); }
Tween& Tween::SetId(std::string id) { PEL_TWEEN_SET(d->id = std::move(id)); }
Tween& Tween::SetUnscaled(bool unscaled) { PEL_TWEEN_SET(d->unscaled = unscaled); }
// Takes the creation duration as a speed in units per second; StartTween later divides the
// distance by it. After the start the switch has no effect.
Tween& Tween::SetSpeedBased(bool speedBased) {
  PEL_TWEEN_SET(if (!d->started && speedBased != d->speedBased) {
    d->speedBased = speedBased;
    d->speed = MicrosToSeconds(d->duration);
  });
}
Tween& Tween::OnStart(std::function<void()> fn) { PEL_TWEEN_SET(d->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { PEL_TWEEN_SET(d->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { PEL_TWEEN_SET(d->onComplete = std::move(fn)); }
#undef PEL_TWEEN_SET

void Tween::Pause() {
  if (auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr) d->paused = true;
}
void Tween::Play() {
  if (auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr) d->paused = false;
}
void Tween::Kill(bool complete) {
  if (TweenManager::IsLive(manager_) && manager_->Find(slot_, gen_)) manager_->KillData(slot_, complete);
}

// --- Manager

TweenManager::Data* TweenManager::Find(std::uint32_t slot, std::uint32_t gen) const {
  if (slot >= slots_.size() || !slots_[slot] || slots_[slot]->gen != gen || gen == 0) return nullptr;
  return slots_[slot].get();
}

// Only stores the tween; get and set are first called when it starts. A null target leaves it
// unbound, so no object's death ends it and KillTarget passes it by.
Tween TweenManager::Make(const HandleTarget* target, int channels, Getter get, Setter set, std::array<float, 4> to,
                         double durationSeconds, EndResolver resolveTo) {
  auto d = std::make_unique<Data>();
  d->gen = NextGeneration();
  if (target) {
    d->bound = true;
    d->target = AnyHandle(target);
    // Remembers the component's object too, so a kill by object reaches tweens on its components.
    if (auto* c = dynamic_cast<const Component*>(target)) d->object = AnyHandle(c->gameObject());
    else d->object = d->target;
  }
  d->channels = std::clamp(channels, 1, 4);
  d->get = std::move(get);
  d->set = std::move(set);
  d->to = to;
  d->duration = std::max<Micros>(0, SecondsToMicros(durationSeconds));
  d->createdAtFrame = engine_.frameCount();
  d->resolveTo = std::move(resolveTo);
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    slots_[slot] = std::move(d);
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::move(d));
  }
  // Keeps creation order, which slot numbers lose once slots are reused.
  order_.emplace_back(slot, slots_[slot]->gen);
  return Tween(this, slot, slots_[slot]->gen);
}

// Eases the fraction, then interpolates each used channel. Fraction 0 gives exactly from, which
// the sequence code uses to put a child back at its start.
void TweenManager::ApplyAt(Data& d, float fraction) {
  const float p = Evaluate(d.ease, fraction);
  std::array<float, 4> v{};
  for (int i = 0; i < d.channels; ++i) v[i] = d.from[i] + (d.to[i] - d.from[i]) * p;
  d.set(v);
}

void TweenManager::Finish(std::uint32_t slot) {
  // The Data is taken out of the slot first and destroyed when this method returns, so children
  // are ended and captured objects released while the slot is already empty.
  std::unique_ptr<Data> d = std::move(slots_[slot]);
  free_.push_back(slot);
  if (d && d->isSequence) FinishSequenceChildren(*d);
}

// Children end silently: no final value is written and no callback runs. The generation test
// passes over children that ended earlier and whose slot may hold another tween. Recursion stops
// here, since AddEntry refuses nested sequences.
void TweenManager::FinishSequenceChildren(Data& seq) {
  for (const Entry& e : seq.entries)
    if (e.gen != 0 && Find(e.slot, e.gen)) Finish(e.slot);
}

void TweenManager::KillData(std::uint32_t slot, bool complete) {
  Data* d = slots_[slot].get();
  if (!d) return;
  // A sequence completes by playing to its end. StartTween runs onStart if that has not happened
  // yet, and a forward seek then finishes the children and fires callbacks not yet fired in this
  // pass. Any of these may kill the sequence, hence the checks between the steps.
  if (complete && d->isSequence) {
    const std::uint32_t gen = d->gen;
    if (!d->started && !StartTween(slot)) return;
    d = Find(slot, gen);
    const bool backAtStart = d->loopType == LoopType::Yoyo && d->loops > 0 && d->loops % 2 == 0;
    if (!backAtStart && !SeekSequence(slot, SequenceLength(*d), true)) return;
    d = Find(slot, gen);
    if (!d) return;
    auto done = std::move(d->onComplete);
    Finish(slot);
    if (done) done();
    return;
  }
  // A plain tween jumps to its final value and runs onComplete only. If its target is dead, it
  // ends silently below.
  if (complete && (!d->bound || d->target.alive())) {
    if (!d->started) {
      d->from = d->get();
      if (d->resolveTo) d->to = d->resolveTo(d->from);
      d->started = true;
    }
    // The end of the last loop: a yoyo with an even count ends where it began.
    const bool backAtStart = d->loopType == LoopType::Yoyo && d->loops > 0 && d->loops % 2 == 0;
    std::array<float, 4> v = backAtStart ? d->from : d->to;
    d->set(v);
    // Taken out before Finish destroys the Data; the callback then runs with this tween already
    // dead.
    auto done = std::move(d->onComplete);
    Finish(slot);
    if (done) done();
    return;
  }
  Finish(slot);
}

// Expects an occupied slot and returns false if the tween is gone afterwards, so callers must stop
// using it. The start value and duration are settled before onStart, so a completing kill from
// that callback finds them ready.
bool TweenManager::StartTween(std::uint32_t slot) {
  Data* d = slots_[slot].get();
  const std::uint32_t gen = d->gen;
  d->started = true;
  if (!d->isSequence) {
    d->from = d->get();
    if (d->resolveTo) d->to = d->resolveTo(d->from);
    if (d->speedBased) {
      // Distance across the used channels: differences of 6 and 8 give 10, which at speed 4 takes
      // 2.5 s. Speed 0 gives a zero duration.
      float len2 = 0;
      for (int i = 0; i < d->channels; ++i) len2 += (d->to[i] - d->from[i]) * (d->to[i] - d->from[i]);
      const double dist = std::sqrt(static_cast<double>(len2));
      d->duration = d->speed > 0 ? SecondsToMicros(dist / d->speed) : 0;
    }
  }
  if (d->onStart) {
    // The copy stays alive even if the callback kills the tween and destroys the original
    // function.
    auto fn = d->onStart;
    fn();
    d = Find(slot, gen);
    if (!d) return false;
    if (d->bound && !d->target.alive()) {
      Finish(slot);
      return false;
    }
  }
  return true;
}

void TweenManager::Step() {
  const std::int64_t frame = engine_.frameCount();
  const Micros scaledDt = engine_.deltaTime();
  const Micros realDt = engine_.unscaledDeltaTime();
  // Tweens made by callbacks during this step are appended to order_ and wait for the next frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Access by index survives a reallocation of order_ when a callback makes a tween.
    const std::uint32_t slot = order_[i].first;
    Data* d = Find(slot, order_[i].second);
    if (!d || d->owned) continue;  // tweens in a sequence move with it
    if (d->createdAtFrame >= frame) continue;  // made in this frame: first moves in the next one
    if (d->bound && !d->target.alive()) {  // the target died: silent end
      Finish(slot);
      continue;
    }
    if (d->paused) continue;
    const std::uint32_t gen = d->gen;
    Micros dt = d->unscaled ? realDt : scaledDt;
    if (d->delayLeft > 0) {
      if (dt < d->delayLeft) {
        d->delayLeft -= dt;
        continue;
      }
      // The rest of the frame counts as playing time: 4 ms of delay left in a 16 ms frame leaves
      // 12 ms. A sequence's own delay is handled here as well.
      dt -= d->delayLeft;
      d->delayLeft = 0;
    }
    // Sequences handle their start, loops and completion themselves, so the rest of this loop is
    // for plain tweens.
    if (d->isSequence) {
      StepSequence(slot, dt);
      continue;
    }
    if (!d->started) {
      if (!StartTween(slot)) continue;
      d = Find(slot, gen);
    }
    d->elapsed += dt;
    bool completed = false;
    // Uses up one loop per round, so a long frame can end several. At 200 ms per loop and 500 ms
    // elapsed, a yoyo of 4 ends two loops and shows the third, a forward one, at 0.5.
    for (;;) {
      if (d->duration > 0 && d->elapsed < d->duration) {
        const float t = static_cast<float>(static_cast<double>(d->elapsed) / static_cast<double>(d->duration));
        const bool backward = d->loopType == LoopType::Yoyo && d->loopsDone % 2 == 1;
        ApplyAt(*d, backward ? 1.0f - t : t);
        break;
      }
      // This loop ended.
      const bool backward = d->loopType == LoopType::Yoyo && d->loopsDone % 2 == 1;
      ++d->loopsDone;
      if (d->loops >= 0 && d->loopsDone >= d->loops) {
        d->set(backward ? d->from : d->to);
        completed = true;
        break;
      }
      d->elapsed = d->duration > 0 ? d->elapsed - d->duration : 0;
      if (d->duration <= 0) {  // a zero-length endless loop: show the end and wait for the next frame
        d->set(backward ? d->from : d->to);
        break;
      }
    }
    if (d->onUpdate) {
      auto fn = d->onUpdate;
      fn();
      d = Find(slot, gen);
      if (!d) continue;
    }
    if (d->bound && !d->target.alive()) {  // the update callback destroyed the target: no completion
      Finish(slot);
      continue;
    }
    if (completed) {
      auto done = std::move(d->onComplete);
      Finish(slot);
      if (done) done();
    }
  }
  // Cleanup waits until the walk is over, because removing entries earlier would move those not
  // yet visited.
  std::erase_if(order_, [this](const auto& e) { return !Find(e.first, e.second); });
}

// --- Sequences

Sequence TweenManager::MakeSequence(const HandleTarget* owner) {
  // A sequence reuses Make with a getter and setter that do nothing and a zero duration. It
  // thereby gets a slot, owner, id, loops and callbacks like any tween, while its real length
  // comes from its entries.
  Tween t = Make(owner, 1, [] { return std::array<float, 4>{}; }, [](const std::array<float, 4>&) {}, {}, 0.0);
  Data* d = Find(t.slot_, t.gen_);
  d->isSequence = true;
  return Sequence(t);
}

Micros TweenManager::ChildLength(const Data& d) {
  if (d.isSequence) return 0;  // a sequence inside a sequence is not supported (refused when added)
  // An endless child counts as one loop, as otherwise the timeline would have no end. The delay
  // applies once, before the first loop: 100 ms of delay and 3 loops of 200 ms give 700 ms.
  const int loops = d.loops < 0 ? 1 : std::max(1, d.loops);
  return d.delay + d.duration * loops;
}

// The latest end of all entries, 0 when there are none. It is computed afresh because callbacks
// can add entries and a speed based child gets its duration only at its start. A callback has no
// length, so it counts only by its position.
Micros TweenManager::SequenceLength(const Data& seq) const {
  Micros len = 0;
  for (const Entry& e : seq.entries) {
    Micros end = e.at;
    if (e.gen != 0) {
      const Data* c = Find(e.slot, e.gen);
      end += c ? ChildLength(*c) : e.length;
    }
    len = std::max(len, end);
  }
  return len;
}

// where: 0 append, 1 join, 2 insert at entry.at.
void TweenManager::AddEntry(std::uint32_t seqSlot, std::uint32_t seqGen, Entry entry, int where) {
  Data* seq = Find(seqSlot, seqGen);
  if (!seq || !seq->isSequence) return;
  if (entry.gen != 0) {
    Data* child = Find(entry.slot, entry.gen);
    if (!child || child->owned || child->isSequence || child == seq) {
      LogError("Tween", "a sequence takes live tweens that are in no other sequence (and no sequences)");
      return;
    }
    // From here on Step ignores the child, and only the sequence moves it.
    child->owned = true;
    // Inside a sequence the delay is part of the child's span: SeekChild compares its local time
    // with delay and does not use this countdown.
    child->delayLeft = child->delay;
    entry.length = ChildLength(*child);
  }
  static std::uint64_t nextUid = 1;
  entry.uid = nextUid++;
  // Measured before the new entry is in the list, so this is where an appended one begins.
  const Micros end = SequenceLength(*seq);
  // Example: append A of 1 s, append B of 2 s, join C. B and C both start at 1 s, and the next
  // append starts when the longer of the two ends.
  if (where == 0) entry.at = end;
  else if (where == 1) entry.at = seq->lastStart;
  entry.at = std::max<Micros>(0, entry.at);
  // Only an append moves the point Join refers to; joined and inserted entries leave it alone.
  if (where == 0) seq->lastStart = entry.at;
  // Kept in time order (stable): the timeline runs them in that order.
  auto pos = std::upper_bound(seq->entries.begin(), seq->entries.end(), entry.at,
                              [](Micros at, const Entry& e) { return at < e.at; });
  seq->entries.insert(pos, std::move(entry));
}

// Puts a child at a position instead of advancing it, so forward and backward passes share this
// code. local is measured from the child's entry and may be negative. A finished child stays alive
// for later passes.
bool TweenManager::SeekChild(std::uint32_t slot, std::uint32_t gen, Micros local, bool forward) {
  Data* c = Find(slot, gen);
  if (!c) return true;
  if (c->bound && !c->target.alive()) {
    Finish(slot);
    return true;
  }
  if (local < c->delay) {
    // Not reached yet; on a pass back, once behind its start it shows its start value.
    if (!forward && c->started) ApplyAt(*c, 0.0f);
    c->doneInPass = false;
    return true;
  }
  // Started when its time is first reached, so its start value includes what earlier entries
  // wrote.
  if (!c->started) {
    if (!StartTween(slot)) return true;
    c = Find(slot, gen);
    if (!c) return true;
  }
  const Micros u = local - c->delay;
  const int loops = c->loops < 0 ? 1 : std::max(1, c->loops);
  const bool yoyo = c->loopType == LoopType::Yoyo;
  if (c->duration <= 0 || u >= c->duration * loops) {
    // Already completed in this pass: writing again each frame would override a later entry that
    // drives the same property.
    if (c->doneInPass) return true;
    // A yoyo with an even number of loops ends on its start value.
    c->set(yoyo && loops % 2 == 0 ? c->from : c->to);
    c->doneInPass = true;
    if (c->onUpdate) {
      auto fn = c->onUpdate;
      fn();
      if (!(c = Find(slot, gen))) return true;
    }
    if (c->bound && !c->target.alive()) return true;
    // Copied rather than moved, because the child may complete again on the sequence's next pass.
    // The copy also outlives a callback that kills the child.
    if (auto done = c->onComplete) done();
    return true;
  }
  c->doneInPass = false;
  // Splits the time into whole loops and a remainder: u of 500 ms with 200 ms per loop gives k 2
  // and frac 0.5. The test above ensures a positive duration here. Odd loops of a yoyo run back.
  const Micros k = u / c->duration;
  const float frac = static_cast<float>(static_cast<double>(u - k * c->duration) / static_cast<double>(c->duration));
  ApplyAt(*c, yoyo && k % 2 == 1 ? 1.0f - frac : frac);
  if (c->onUpdate) {
    auto fn = c->onUpdate;
    fn();
  }
  return true;
}

// Expects a live sequence and returns false if it was killed on the way, after which the caller
// must not touch it. t is a position on the timeline, not a time step.
bool TweenManager::SeekSequence(std::uint32_t slot, Micros t, bool forward) {
  Data* seq = slots_[slot].get();
  const std::uint32_t gen = seq->gen;
  // A snapshot: callbacks may add to the timeline or kill it.
  const std::vector<Entry> entries = seq->entries;
  const std::size_t n = entries.size();
  for (std::size_t k = 0; k < n; ++k) {
    // On the way back later entries go first, so when two children drive one property the earlier
    // child has the last word. Callbacks fire only on forward passes.
    const std::size_t i = forward ? k : n - 1 - k;
    const Entry& e = entries[i];
    if (e.gen != 0) {
      SeekChild(e.slot, e.gen, t - e.at, forward);
    } else if (forward && e.at <= t) {
      seq = Find(slot, gen);
      if (!seq) return false;
      // The flag must be set on the live entry, not on the copy. It is searched by uid because an
      // earlier callback may have inserted entries and shifted positions.
      auto live = std::find_if(seq->entries.begin(), seq->entries.end(),
                               [&e](const Entry& x) { return x.uid == e.uid; });
      if (live != seq->entries.end() && !live->fired) {
        // Marked before the call, so a nested seek started by the callback does not fire it again.
        // The function itself belongs to the snapshot and survives a kill of the sequence.
        live->fired = true;
        if (e.callback) e.callback();
      }
    }
    if (!Find(slot, gen)) return false;
  }
  return true;
}

// Goes backwards so the earliest child writes last: if A moves x from 0 to 10 and B from 10 to 20,
// B restores 10 and then A restores 0. Children not yet started have no start value and are left
// alone.
void TweenManager::RewindSequence(Data& seq) {
  for (auto it = seq.entries.rbegin(); it != seq.entries.rend(); ++it) {
    it->fired = false;
    if (it->gen == 0) continue;
    if (Data* c = Find(it->slot, it->gen)) {
      if (c->started) ApplyAt(*c, 0.0f);
      c->doneInPass = false;
    }
  }
}

void TweenManager::StepSequence(std::uint32_t slot, Micros dt) {
  Data* d = slots_[slot].get();
  const std::uint32_t gen = d->gen;
  if (!d->started) {
    if (!StartTween(slot)) return;
    if (!(d = Find(slot, gen))) return;
  }
  // elapsed is the time within the current pass; direction is applied only when it is turned into
  // a position below.
  d->elapsed += dt;
  bool completed = false;
  // Each pass is sought to its end before the next begins, so a long frame does not skip callbacks
  // or completions. With a length of 1 s and 2.3 s elapsed, a yoyo of 3 seeks 1 s, then 0, then
  // 0.3 s.
  for (;;) {
    const Micros len = SequenceLength(*d);
    const bool backward = d->loopType == LoopType::Yoyo && d->loopsDone % 2 == 1;
    if (len > 0 && d->elapsed < len) {
      if (!SeekSequence(slot, backward ? len - d->elapsed : d->elapsed, !backward)) return;
      break;
    }
    // This pass ends.
    if (!SeekSequence(slot, backward ? 0 : len, !backward)) return;
    if (!(d = Find(slot, gen))) return;
    ++d->loopsDone;
    if (d->loops >= 0 && d->loopsDone >= d->loops) {
      completed = true;
      break;
    }
    d->elapsed = len > 0 ? d->elapsed - len : 0;
    // A restart puts the children back at their start values. A yoyo continues from where they are
    // and only needs its callbacks armed again.
    if (d->loopType == LoopType::Restart) RewindSequence(*d);
    else for (Entry& e : d->entries) e.fired = false;
    // Without length no time is used up, so an endless sequence would loop here forever; it makes
    // one pass per frame instead.
    if (len <= 0) break;
  }
  if (!(d = Find(slot, gen))) return;
  if (d->onUpdate) {
    auto fn = d->onUpdate;
    fn();
    if (!(d = Find(slot, gen))) return;
  }
  if (completed) {
    // Finish also ends the children, so they are already dead when the callback runs.
    auto done = std::move(d->onComplete);
    Finish(slot);
    if (done) done();
  }
}

// Slot numbers mean something only within one manager, so a tween from another manager is ignored.
Sequence& Sequence::Append(Tween t) {
  if (TweenManager::IsLive(manager_) && t.manager_ == manager_)
    manager_->AddEntry(slot_, gen_, {0, t.slot_, t.gen_, nullptr, false}, 0);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  if (TweenManager::IsLive(manager_) && t.manager_ == manager_)
    manager_->AddEntry(slot_, gen_, {0, t.slot_, t.gen_, nullptr, false}, 1);
  return *this;
}
// at is in seconds on the timeline, and a negative value becomes 0. A later Join still refers to
// the last appended entry.
Sequence& Sequence::Insert(double at, Tween t) {
  if (TweenManager::IsLive(manager_) && t.manager_ == manager_)
    manager_->AddEntry(slot_, gen_, {SecondsToMicros(at), t.slot_, t.gen_, nullptr, false}, 2);
  return *this;
}
Sequence& Sequence::AppendInterval(double seconds) {
  if (!TweenManager::IsLive(manager_)) return *this;
  if (TweenManager::Data* d = manager_->Find(slot_, gen_)) {
    // Negative intervals count as 0. With a length of 2 s, an interval of 0.5 puts the marker at
    // 2.5 s, where the next append starts.
    const Micros end = manager_->SequenceLength(*d) + std::max<Micros>(0, SecondsToMicros(seconds));
    // An interval is an empty callback at the new end, so the length grows by it.
    manager_->AddEntry(slot_, gen_, {end, 0, 0, nullptr, false}, 2);
    d = manager_->Find(slot_, gen_);
    // Set by hand because an insert does not move it; a following Join then starts after the
    // pause, not before it.
    if (d) d->lastStart = end;
  }
  return *this;
}
// Sits at the current end and adds no length. It counts as an append, so a Join after it starts at
// the same moment.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenManager::IsLive(manager_)) manager_->AddEntry(slot_, gen_, {0, 0, 0, std::move(fn), false}, 0);
  return *this;
}
// A time beyond the current end lengthens the sequence. A time already passed fires on the next
// forward seek.
Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
  if (TweenManager::IsLive(manager_))
    manager_->AddEntry(slot_, gen_, {SecondsToMicros(at), 0, 0, std::move(fn), false}, 2);
  return *this;
}
// Length of one pass in seconds, without the sequence's own delay and loops; 0 once the sequence
// is gone.
double Sequence::duration() const {
  if (!TweenManager::IsLive(manager_)) return 0;
  const TweenManager::Data* d = manager_->Find(slot_, gen_);
  return d ? MicrosToSeconds(manager_->SequenceLength(*d)) : 0;
}

// Returns the number of tweens with the id, whether or not their state changed. Pausing a sequence
// stops its children too, since they move only when it is stepped.
int TweenManager::SetPaused(const std::string& id, bool paused) {
  int n = 0;
  for (auto& d : slots_)
    if (d && d->id == id) {
      d->paused = paused;
      ++n;
    }
  return n;
}

int TweenManager::Pause(const std::string& id) { return SetPaused(id, true); }
int TweenManager::Play(const std::string& id) { return SetPaused(id, false); }

// Matches are listed before the first kill, because completion callbacks can change slots_.
// Killing a sequence also ends its children; those still waiting on the list are then skipped and
// not counted.
int TweenManager::KillWhere(const std::function<bool(const Data&)>& match, bool complete) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] && match(*slots_[i])) hits.push_back({i, slots_[i]->gen});
  int n = 0;
  for (auto [slot, gen] : hits)
    if (Find(slot, gen)) {
      KillData(slot, complete);
      ++n;
    }
  return n;
}

int TweenManager::Kill(const std::string& id, bool complete) {
  return KillWhere([&id](const Data& d) { return d.id == id; }, complete);
}

int TweenManager::KillTarget(const HandleTarget* target, bool complete) {
  const AnyHandle h(target);
  return KillWhere([&h](const Data& d) { return d.bound && (d.target == h || d.object == h); }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Data&) { return true; }, complete);
}

// Counts occupied slots, so a sequence and its children are counted separately, as are paused and
// delayed tweens.
int TweenManager::activeCount() const {
  int n = 0;
  for (const auto& d : slots_)
    if (d) ++n;
  return n;
}

// --- Typed tweens

namespace {
// Declared ahead because TweenSequence uses it before its definition; both unnamed namespace
// blocks are the same namespace.
TweenManager& Manager();
}  // namespace

Sequence TweenSequence(const HandleTarget* owner) { return Manager().MakeSequence(owner); }

namespace {

// The current engine's tween manager. Making a tween without a UI system is a programming error.
TweenManager& Manager() {
  UiSystem* ui = UiSystem::Current();
  if (!ui) {
    LogError("Tween", "a tween was made on an engine without a UI system");
    std::abort();
  }
  return ui->tweens();
}

using A4 = std::array<float, 4>;

A4 V3(Vec3 v) { return {v.x, v.y, v.z, 0}; }
A4 V2(Vec2 v) { return {v.x, v.y, 0, 0}; }
A4 C4(Color c) { return {c.r, c.g, c.b, c.a}; }

// The end angle for a rotation from the current value: shortest keeps the turn within (-180, 180].
float RotationEnd(float from, float to, RotateMode mode) {
  if (mode == RotateMode::Beyond360) return to;
  // The remainder keeps its sign: from 10 to 350 it is 340, which becomes -20, so the end is -10.
  // Exactly half a turn comes out as +180.
  float d = std::fmod(to - from, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return from + d;
}

// A three-channel tween on one Vec3 property of an object.
Tween TweenObjectVec3(GameObject* t, Vec3 (GameObject::*get)() const, void (GameObject::*set)(Vec3), Vec3 to,
                      double duration) {
  // The lambdas use the handle untested; the stepping and kill code checks the bound target before
  // it calls them.
  Handle<GameObject> h(t);
  return Manager().Make(t, 3, [h, get] { return V3((h.Get()->*get)()); },
                        [h, set](const A4& v) { (h.Get()->*set)({v[0], v[1], v[2]}); }, V3(to), duration);
}

// One axis of the local position; the other axes are read back at each step and kept.
Tween TweenLocalMoveAxis(GameObject* t, float Vec3::*axis, float to, double duration) {
  Handle<GameObject> h(t);
  return Manager().Make(t, 1, [h, axis] { return A4{h->localPosition().*axis}; },
                        [h, axis](const A4& v) {
                          Vec3 p = h->localPosition();
                          p.*axis = v[0];
                          h->SetLocalPosition(p);
                        },
                        A4{to}, duration);
}

// A two-channel tween on one Vec2 property of a rect transform; a step after the target is gone sets nothing.
Tween TweenRectVec2(RectTransform* t, Vec2 (RectTransform::*get)() const, void (RectTransform::*set)(Vec2), Vec2 to,
                    double duration) {
  Handle<RectTransform> h(t);
  // Binds the tween to the object instead of the rect, so a kill by the object finds it.
  return Manager().Make(t->gameObject(), 2, [h, get] { return V2((h.Get()->*get)()); },
                        [h, set](const A4& v) {
                          if (h) (h.Get()->*set)({v[0], v[1]});
                        },
                        V2(to), duration);
}

// One axis of the anchored position; the other axis is read back at each step and kept.
Tween TweenAnchorPosAxis(RectTransform* t, float Vec2::*axis, float to, double duration) {
  Handle<RectTransform> h(t);
  return Manager().Make(t->gameObject(), 1, [h, axis] { return A4{h->anchoredPosition().*axis}; },
                        [h, axis](const A4& v) {
                          if (!h) return;
                          Vec2 p = h->anchoredPosition();
                          p.*axis = v[0];
                          h->SetAnchoredPosition(p);
                        },
                        A4{to}, duration);
}

}  // namespace

Tween TweenLocalMove(GameObject* t, Vec3 to, double duration) {
  return TweenObjectVec3(t, &GameObject::localPosition, &GameObject::SetLocalPosition, to, duration);
}
Tween TweenMove(GameObject* t, Vec3 to, double duration) {
  return TweenObjectVec3(t, &GameObject::position, &GameObject::SetPosition, to, duration);
}
// The X and Y versions can run at the same time, since each writes one axis.
Tween TweenLocalMoveX(GameObject* t, float to, double duration) { return TweenLocalMoveAxis(t, &Vec3::x, to, duration); }
Tween TweenLocalMoveY(GameObject* t, float to, double duration) { return TweenLocalMoveAxis(t, &Vec3::y, to, duration); }

Tween TweenAnchorPos(RectTransform* t, Vec2 to, double duration) {
  return TweenRectVec2(t, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, to, duration);
}
Tween TweenAnchorPosX(RectTransform* t, float to, double duration) {
  return TweenAnchorPosAxis(t, &Vec2::x, to, duration);
}
Tween TweenAnchorPosY(RectTransform* t, float to, double duration) {
  return TweenAnchorPosAxis(t, &Vec2::y, to, duration);
}
Tween TweenSizeDelta(RectTransform* t, Vec2 to, double duration) {
  return TweenRectVec2(t, &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, to, duration);
}
Tween TweenOffsetMin(RectTransform* t, Vec2 to, double duration) {
  return TweenRectVec2(t, &RectTransform::offsetMin, &RectTransform::SetOffsetMin, to, duration);
}
Tween TweenOffsetMax(RectTransform* t, Vec2 to, double duration) {
  return TweenRectVec2(t, &RectTransform::offsetMax, &RectTransform::SetOffsetMax, to, duration);
}

Tween TweenScale(GameObject* t, Vec3 to, double duration) {
  return TweenObjectVec3(t, &GameObject::localScale, &GameObject::SetLocalScale, to, duration);
}

Tween TweenScale(GameObject* t, float to, double duration) { return TweenScale(t, Vec3{to, to, to}, duration); }

// The turn is resolved when the tween starts, not when it is made, so the shortest way is judged
// from the angle at that moment.
Tween TweenLocalRotateZ(GameObject* t, float to, double duration, RotateMode mode) {
  Handle<GameObject> h(t);
  return Manager().Make(t, 1, [h] { return A4{h->localRotationZ()}; },
                        [h](const A4& v) { h->SetLocalRotationZ(v[0]); }, A4{to}, duration,
                        [to, mode](const A4& from) { return A4{RotationEnd(from[0], to, mode)}; });
}

Tween TweenRotateZ(GameObject* t, float to, double duration, RotateMode mode) {
  Handle<GameObject> h(t);
  return Manager().Make(t, 1, [h] { return A4{h->rotationZ()}; }, [h](const A4& v) { h->SetRotationZ(v[0]); },
                        A4{to}, duration, [to, mode](const A4& from) { return A4{RotationEnd(from[0], to, mode)}; });
}

// Drives all four channels, alpha included, so it competes with a TweenFade on the same graphic.
Tween TweenColor(Graphic* t, Color to, double duration) {
  Handle<Graphic> h(t);
  return Manager().Make(t, 4, [h] { return C4(h->color); },
                        [h](const A4& v) { h->color = Color{v[0], v[1], v[2], v[3]}; }, C4(to), duration);
}

Tween TweenFade(Graphic* t, float to, double duration) {
  Handle<Graphic> h(t);
  return Manager().Make(t, 1, [h] { return A4{h->color.a}; }, [h](const A4& v) { h->color.a = v[0]; }, A4{to},
                        duration);
}

Tween TweenFade(CanvasGroup* t, float to, double duration) {
  Handle<CanvasGroup> h(t);
  return Manager().Make(t, 1, [h] { return A4{h->alpha}; }, [h](const A4& v) { h->alpha = v[0]; }, A4{to},
                        duration);
}

Tween TweenFill(Image* t, float to, double duration) {
  Handle<Image> h(t);
  return Manager().Make(t, 1, [h] { return A4{h->fillAmount}; }, [h](const A4& v) { h->fillAmount = v[0]; },
                        A4{to}, duration);
}

Tween TweenPreferredSize(LayoutElement* t, Vec2 to, double duration) {
  Handle<LayoutElement> h(t);
  // Negative sizes are read as 0, so the growth starts at nothing: from -1 to 60, half way is 30
  // with a linear ease.
  return Manager().Make(t, 2, [h] { return A4{std::max(0.0f, h->preferredWidth), std::max(0.0f, h->preferredHeight)}; },
                        [h](const A4& v) {
                          h->preferredWidth = v[0];
                          h->preferredHeight = v[1];
                        },
                        V2(to), duration);
}

Tween TweenPreferredWidth(LayoutElement* t, float to, double duration) {
  Handle<LayoutElement> h(t);
  return Manager().Make(t, 1, [h] { return A4{std::max(0.0f, h->preferredWidth)}; },
                        [h](const A4& v) { h->preferredWidth = v[0]; }, A4{to}, duration);
}

Tween TweenPreferredHeight(LayoutElement* t, float to, double duration) {
  Handle<LayoutElement> h(t);
  return Manager().Make(t, 1, [h] { return A4{std::max(0.0f, h->preferredHeight)}; },
                        [h](const A4& v) { h->preferredHeight = v[0]; }, A4{to}, duration);
}

// The material is held by shared pointer in both lambdas and stays alive until the tween is
// destroyed. A null owner leaves only the tween's end or a kill to stop it.
Tween TweenMaterialColor(const HandleTarget* owner, std::shared_ptr<Material> material, std::string property,
                         Color to, double duration) {
  return Manager().Make(owner, 4, [material, property] { return C4(material->GetColor(property)); },
                        [material, property](const A4& v) { material->SetColor(property, Color{v[0], v[1], v[2], v[3]}); },
                        C4(to), duration);
}

// The getter returns the fixed from, so no current value is consulted. The setter first runs when
// the tween is stepped or completed.
Tween TweenFloat(const HandleTarget* owner, float from, float to, double duration, std::function<void(float)> setter) {
  return Manager().Make(owner, 1, [from] { return A4{from}; }, [setter](const A4& v) { setter(v[0]); }, A4{to},
                        duration);
}

// Without a UI system (shutdown, callbacks of objects outliving it) there is nothing to stop: no-ops.
int KillTweens(const HandleTarget* target, bool complete) {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->tweens().KillTarget(target, complete) : 0;
}
int KillTweens(const std::string& id, bool complete) {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->tweens().Kill(id, complete) : 0;
}
int PauseTweens(const std::string& id) {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->tweens().Pause(id) : 0;
}
int PlayTweens(const std::string& id) {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->tweens().Play(id) : 0;
}

}  // namespace pel
