// Tween bookkeeping and stepping: slots with generations (so a Tween reference reads dead after the end),
// delay then start value, eased progress, loops and yoyo, ids, and silent death with the target.
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Moves one to four floats per tween from a start to an end value over time. The typed functions
// wrap a property in a getter and a setter and pass them to Make, which stores a Data in a
// reusable slot; callers hold only the slot and its generation, so calls on an ended tween do
// nothing. Step advances the tweens by the engine's frame time: it waits out the delay, reads the
// start value, writes eased values through the setter and finally frees the slot. Callbacks may
// make or kill tweens, so Step looks the slot up again after onStart and onUpdate.
struct TweenManager::Data {
  std::uint32_t gen = 0;
  bool bound = false;  // has a target to watch
  AnyHandle target;
  AnyHandle object;  // the target's object (for kill-by-object)
  int channels = 1;
  Getter get;
  Setter set;
  // from stays zero until the tween starts. It is read through get by Step, or by KillData when
  // completing early, so changes to the property during the delay count.
  std::array<float, 4> from{}, to{};
  // Length of one loop, not of the whole tween. For a speed based tween Step replaces it with
  // distance over speed at the start.
  Micros duration = 0;
  double speed = 0;  // when speed based: value given at creation
  bool speedBased = false;
  Micros delay = 0;
  Micros delayLeft = 0;
  Micros elapsed = 0;  // within the current loop
  Ease ease = Ease::OutQuad;
  // A negative count is endless, because Step tests loops >= 0 before it ends a tween.
  int loops = 1;
  // Its parity gives a yoyo its direction: after 0 or 2 finished loops it runs forward, after 1 or
  // 3 it runs back.
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool paused = false;
  bool started = false;
  std::int64_t createdAtFrame = 0;
  // Optional: derives the end from the start value once that is known. The rotation tweens use it
  // to pick the direction of the turn.
  std::function<std::array<float, 4>(const std::array<float, 4>&)> resolveTo;
  std::string id;
  std::function<void()> onStart, onUpdate, onComplete;
};

namespace {
// Managers alive now, so a Tween that outlived its manager reads dead instead of dangling; generations
// are unique across managers, so a new manager at the same address never matches an old Tween.
std::vector<const TweenManager*>& LiveManagers() {
  static std::vector<const TweenManager*> live;
  return live;
}
std::uint32_t NextGeneration() {
  // Starts at 1 because Find treats generation 0 as no tween.
  static std::uint32_t next = 1;
  return next++;
}
}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) { LiveManagers().push_back(this); }
TweenManager::~TweenManager() { std::erase(LiveManagers(), this); }

// Compares addresses without dereferencing m, so it can be asked about a manager that is already
// destroyed. The Tween methods call it before they touch manager_.
bool TweenManager::IsLive(const TweenManager* m) {
  if (!m) return false;
  for (const TweenManager* l : LiveManagers())
    if (l == m) return true;
  return false;
}

// --- Tween (reference)

bool Tween::alive() const { return TweenManager::IsLive(manager_) && manager_->Find(slot_, gen_); }
// A tween still waiting out its delay counts as playing; only a pause, its end or the end of its
// manager makes this false.
bool Tween::isPlaying() const {
  auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr;
  return d && !d->paused;
}

// Shared body of the chained setters: stmt runs with d pointing at the live Data. A dead reference
// skips stmt but still returns *this, so the chain goes on. A comma in stmt outside parentheses
// would split the macro argument.
#define PEL_TWEEN_SET(stmt)                                  \
  if (auto* d = TweenManager::IsLive(manager_) ? manager_->Find(slot_, gen_) : nullptr) { \
    stmt;                                                    \
  }                                                          \
  return *this

Tween& Tween::SetEase(Ease ease) { PEL_TWEEN_SET(d->ease = ease); }
// Restarts the countdown too, so calling this on a running tween holds it for the new delay.
// Negative seconds count as 0.
Tween& Tween::SetDelay(double seconds) {
  PEL_TWEEN_SET(d->delay = d->delayLeft = std::max<Micros>(0, SecondsToMicros(seconds)));
}
Tween& Tween::SetLoops(int loops, LoopType type) { PEL_TWEEN_SET(d->loops = loops == 0 ? 1 : loops; d->loopType = type); }
Tween& Tween::SetId(std::string id) { PEL_TWEEN_SET(d->id = std::move(id)); }
Tween& Tween::SetUnscaled(bool unscaled) { PEL_TWEEN_SET(d->unscaled = unscaled); }
// Reads the duration given at creation as units per second: made with 200 over a distance of 50,
// the tween takes 0.25 s. Ignored after the start, because Step turns speed into duration only
// there.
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
  // Slots are reused, so an index alone does not identify a tween; the generation has to match as
  // well.
  if (slot >= slots_.size() || !slots_[slot] || slots_[slot]->gen != gen || gen == 0) return nullptr;
  return slots_[slot].get();
}

// Registers the tween without calling get or set, so the property is untouched until Step. With a
// null target the tween is unbound: it runs until it ends or is killed, and KillTarget does not
// match it.
Tween TweenManager::Make(const HandleTarget* target, int channels, Getter get, Setter set, std::array<float, 4> to,
                         double durationSeconds, EndResolver resolveTo) {
  auto d = std::make_unique<Data>();
  d->gen = NextGeneration();
  if (target) {
    d->bound = true;
    d->target = AnyHandle(target);
    // A component also records its object, so KillTarget given the object stops the tweens on its
    // components.
    if (auto* c = dynamic_cast<const Component*>(target)) d->object = AnyHandle(c->gameObject());
    else d->object = d->target;
  }
  // The value arrays have four places; the clamp keeps the loops over channels inside them.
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
  // Step follows order_ rather than slots_, since reused slots would scramble the order of
  // creation. When two tweens write one property, the one made later writes last.
  order_.emplace_back(slot, slots_[slot]->gen);
  return Tween(this, slot, slots_[slot]->gen);
}

// The ease bends time, then the channels are interpolated: OutQuad turns 0.5 into 0.75, so 10 to
// 20 gives 17.5. Back eases may carry the value outside that range.
void TweenManager::ApplyAt(Data& d, float fraction) {
  const float p = Evaluate(d.ease, fraction);
  std::array<float, 4> v{};
  for (int i = 0; i < d.channels; ++i) v[i] = d.from[i] + (d.to[i] - d.from[i]) * p;
  d.set(v);
}

// Destroys the Data, so pointers to it dangle from here on. The pair in order_ stays until the end
// of Step and is skipped, because its generation no longer matches.
void TweenManager::Finish(std::uint32_t slot) {
  slots_[slot].reset();
  free_.push_back(slot);
}

// Without complete the property stays where it is and no callback runs. With it the property jumps
// to its final value and onComplete runs, but not onStart or onUpdate. A dead target falls through
// to the silent end.
void TweenManager::KillData(std::uint32_t slot, bool complete) {
  Data* d = slots_[slot].get();
  if (!d) return;
  if (complete && (!d->bound || d->target.alive())) {
    // Killed before its first step: the start value must still be read, since a yoyo may end on it
    // and resolveTo needs it.
    if (!d->started) {
      d->from = d->get();
      if (d->resolveTo) d->to = d->resolveTo(d->from);
      d->started = true;
    }
    // The end of the last loop: a yoyo with an even count ends where it began.
    const bool backAtStart = d->loopType == LoopType::Yoyo && d->loops > 0 && d->loops % 2 == 0;
    std::array<float, 4> v = backAtStart ? d->from : d->to;
    d->set(v);
    // Moved out before Finish destroys it and called last, so the callback already sees this tween
    // as dead.
    auto done = std::move(d->onComplete);
    Finish(slot);
    if (done) done();
    return;
  }
  Finish(slot);
}

void TweenManager::Step() {
  const std::int64_t frame = engine_.frameCount();
  const Micros scaledDt = engine_.deltaTime();
  const Micros realDt = engine_.unscaledDeltaTime();
  // Tweens made by callbacks during this step are appended to order_ and wait for the next frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Read by index, because a callback that makes a tween can reallocate order_ and would
    // invalidate an iterator.
    const std::uint32_t slot = order_[i].first;
    Data* d = Find(slot, order_[i].second);
    if (!d) continue;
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
      // Time beyond the delay is carried over: with 10 ms left and a 16 ms frame, 6 ms count
      // towards the first loop.
      dt -= d->delayLeft;
      d->delayLeft = 0;
    }
    if (!d->started) {
      d->started = true;
      d->from = d->get();
      if (d->resolveTo) d->to = d->resolveTo(d->from);
      if (d->speedBased) {
        // Straight-line distance over the channels in use: differences of 3 and 4 give 5, which at
        // speed 2 lasts 2.5 s. A speed of 0 gives duration 0, so the loop ends in this step.
        float len2 = 0;
        for (int i = 0; i < d->channels; ++i) len2 += (d->to[i] - d->from[i]) * (d->to[i] - d->from[i]);
        const double dist = std::sqrt(static_cast<double>(len2));
        d->duration = d->speed > 0 ? SecondsToMicros(dist / d->speed) : 0;
      }
      if (d->onStart) {
        // Called through a copy: if the callback kills this tween, the Data and its onStart are
        // destroyed while the function is still running.
        auto fn = d->onStart;
        fn();
        d = Find(slot, gen);
        if (!d) continue;
        if (d->bound && !d->target.alive()) {
          Finish(slot);
          continue;
        }
      }
    }
    d->elapsed += dt;
    bool completed = false;
    // Runs once for each loop the elapsed time covers. With a duration of 100 ms, 250 ms elapsed
    // and 3 loops, two loops end here, 50 ms remain and the third is shown at 0.5.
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
        // Writes the stored value itself, so the property lands exactly on it without
        // interpolation rounding.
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
  // Ended entries are dropped only now; erasing inside the loop would shift the positions that i
  // and n rely on.
  std::erase_if(order_, [this](const auto& e) { return !Find(e.first, e.second); });
}

// Returns how many tweens carry the id, including those already in the wanted state. Elapsed time
// and delay are kept, so Play resumes where Pause stopped.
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

// Collects the matches first and kills afterwards, since onComplete may make or kill tweens. The
// generation check skips those a callback has already ended, and they are not counted.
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

// The handle is compared with both target and object: a component stops tweens bound to it, an
// object also those bound to its components.
int TweenManager::KillTarget(const HandleTarget* target, bool complete) {
  const AnyHandle h(target);
  return KillWhere([&h](const Data& d) { return d.bound && (d.target == h || d.object == h); }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Data&) { return true; }, complete);
}

int TweenManager::activeCount() const {
  int n = 0;
  for (const auto& d : slots_)
    if (d) ++n;
  return n;
}

// --- Typed tweens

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
  // fmod keeps the sign of the difference: from 350 to 10 it is -340, which becomes 20, so the end
  // is 370. From 180 to 0 it is -180, which becomes 180.
  float d = std::fmod(to - from, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return from + d;
}

// A three-channel tween on one Vec3 property of an object.
Tween TweenObjectVec3(GameObject* t, Vec3 (GameObject::*get)() const, void (GameObject::*set)(Vec3), Vec3 to,
                      double duration) {
  // The lambdas dereference the handle without a test and rely on Step and KillData, which check
  // the bound target before calling them.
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
  // The tween is bound to the rect's object, not to the rect, so killing by that object is what
  // matches it.
  Handle<RectTransform> h(t);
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
// Writes only x, so it can run beside TweenLocalMoveY on the same object.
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

// The end passed to Make is provisional: the resolver replaces it at the start, when the current
// angle is known.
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

// Writes alpha too. If a TweenFade runs on the same graphic, the tween made later decides alpha in
// each frame.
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
  // A negative preferred size is read as 0, so a tween from -1 to 40 grows from 0.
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

// The lambdas share ownership of the material, so it lives at least as long as the tween. The
// owner only decides when the tween dies.
Tween TweenMaterialColor(const HandleTarget* owner, std::shared_ptr<Material> material, std::string property,
                         Color to, double duration) {
  return Manager().Make(owner, 4, [material, property] { return C4(material->GetColor(property)); },
                        [material, property](const A4& v) { material->SetColor(property, Color{v[0], v[1], v[2], v[3]}); },
                        C4(to), duration);
}

// The start is the given value, not one read from a property. The setter is first called by a step
// or a completing kill, not here.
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
