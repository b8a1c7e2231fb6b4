// The animator's state machine stepping, pose writing and event dispatch.
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.h"
#include "platform/base/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Plays an animator controller: a state machine whose states may hold a clip and whose parameters
// are all stored as floats. Advance moves the current state's time, writes the pose, fires the
// events passed and then tries one transition, in that order. Setters and Play only change
// parameters or the state; the pose follows with the next Advance. `entries_` counts entered
// states, so the event loop notices when a receiver has switched the state under it.
Animator::Animator(const Animator& other)
    : ComponentT<Animator>(other), controller(other.controller), speed(other.speed) {}

// --- Parameters

void Animator::EnsureParameters() {
  // A different controller discards the old values, because `floats_` is indexed by the current
  // controller's parameter positions.
  if (paramsFor_ != controller.get()) ResetParameters();
}

void Animator::ResetParameters() {
  paramsFor_ = controller.get();
  floats_.clear();
  if (!controller) return;
  // Keeps `floats_` parallel to the controller's parameters; types other than Float and Bool start
  // at 0.
  for (const auto& p : controller->parameters)
    floats_.push_back(p.type == AnimatorParameterType::Float ? p.defaultFloat
                      : p.type == AnimatorParameterType::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                               : 0.0f);
}

namespace {
int IndexOrLog(const ControllerPtr& controller, std::string_view name, const GameObject* obj) {
  const int i = controller ? controller->ParameterIndex(name) : -1;
  if (i < 0)
    LogWarning("Animator", "no parameter \"" + std::string(name) + "\" on the animator of " + (obj ? obj->Path() : "?"));
  return i;
}
}  // namespace

void Animator::SetTrigger(std::string_view name) {
  EnsureParameters();
  if (const int i = IndexOrLog(controller, name, gameObject()); i >= 0) floats_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  EnsureParameters();
  if (const int i = IndexOrLog(controller, name, gameObject()); i >= 0) floats_[i] = 0.0f;
}

// A trigger is stored like a bool and stays set until a transition uses it up or it is reset.
bool Animator::GetTrigger(std::string_view name) const { return GetBool(name); }

void Animator::SetBool(std::string_view name, bool value) {
  EnsureParameters();
  if (const int i = IndexOrLog(controller, name, gameObject()); i >= 0) floats_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  if (!controller) return false;
  const int i = controller->ParameterIndex(name);
  if (i < 0) return false;
  // A const getter cannot reset the parameters, so until `floats_` belongs to this controller it
  // answers from the defaults; indexing `floats_` here could read past its end.
  if (paramsFor_ != controller.get()) {
    const auto& p = controller->parameters[i];
    return p.type == AnimatorParameterType::Bool && p.defaultBool;
  }
  return floats_[i] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  EnsureParameters();
  if (const int i = IndexOrLog(controller, name, gameObject()); i >= 0) floats_[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
  if (!controller) return 0.0f;
  const int i = controller->ParameterIndex(name);
  if (i < 0) return 0.0f;
  if (paramsFor_ != controller.get()) return controller->parameters[i].defaultFloat;
  return floats_[i];
}

// --- States

void Animator::Play(std::string_view state, float normalizedTime) {
  const int i = controller ? controller->StateIndex(state) : -1;
  if (i < 0) {
    LogWarning("Animator", "no state \"" + std::string(state) + "\" on the animator of " +
                               (gameObject() ? gameObject()->Path() : "?"));
    return;
  }
  EnsureParameters();
  const AnimationClip* c = controller->states[i].clip.get();
  // The start is a fraction of the clip: 0.5 of a 2 second clip enters at 1 second. A negative
  // start counts as 0.
  Enter(i, c ? std::max(0.0, static_cast<double>(normalizedTime)) * c->length() : 0.0);
}

std::string Animator::currentStateName() const {
  if (!controller || state_ < 0 || state_ >= static_cast<int>(controller->states.size())) return "";
  return controller->states[state_].name;
}

double Animator::normalizedTime() const {
  const AnimationClip* c = clip();
  const double len = c ? c->length() : 0.0;
  // Not wrapped for loops: 3 seconds into a 2 second clip is 1.5. Without a length the result is
  // 1, so an exit time up to 1 is met at once.
  return len > 0.0 ? time_ / len : 1.0;
}

const AnimationClip* Animator::clip() const {
  if (!controller || state_ < 0 || state_ >= static_cast<int>(controller->states.size())) return nullptr;
  return controller->states[state_].clip.get();
}

float Animator::StateSpeed() const {
  // Needs a valid `state_` and up-to-date `floats_`; Advance sees to both before calling.
  const AnimatorState& s = controller->states[state_];
  float k = s.speed;
  if (!s.speedParameter.empty()) {
    const int i = controller->ParameterIndex(s.speedParameter);
    // The parameter scales the state's own speed: 2 with a parameter of 0.5 gives 1. An unknown
    // name changes nothing.
    if (i >= 0) k *= floats_[i];
  }
  return k;
}

void Animator::Enter(int state, double time) {
  state_ = state;
  time_ = time;
  // Makes the next Advance show the entry time itself and fire events lying exactly on it.
  fresh_ = true;
  ++entries_;
}

// --- Stepping

void Animator::Advance(double dt) {
  if (!controller || controller->states.empty()) return;
  EnsureParameters();
  // Covers the first step, a restart (`state_` is -1) and a new controller with fewer states.
  if (state_ < 0 || state_ >= static_cast<int>(controller->states.size())) Enter(controller->DefaultStateIndex(), 0.0);
  const double from = time_;
  const bool include = fresh_;
  // A fresh state is shown at its entry time before any delta is added. Later steps are clamped at
  // 0, so a negative speed holds the clip instead of playing it backwards.
  if (fresh_)
    fresh_ = false;
  else
    time_ += std::max(0.0, dt * speed * StateSpeed());
  ApplyPose();
  // The pose is written first, so receivers see the object as it is at this time. False means that
  // a receiver destroyed or disabled the animator or changed its state, so no member may be used
  // afterwards.
  if (!FireEvents(from, time_, include)) return;
  if (TryTransition()) {
    // The entry step is done right here; a flag left set would fire the events at time 0 again on
    // the next Advance.
    fresh_ = false;
    ApplyPose();
    FireEvents(time_, time_, true);
  }
}

void Animator::ApplyPose() {
  const AnimationClip* c = clip();
  // `bindings_` runs parallel to the clip's curves, so a change of clip drops them all.
  if (c != boundClip_) {
    boundClip_ = c;
    bindings_.assign(c ? c->curves.size() : 0, Binding{});
  }
  if (!c) return;
  // Held keys switch at their time (within the tolerance); linear ones sample the time itself.
  const double len = c->length();
  // At 4.5 seconds a looping 2 second clip samples 0.5, while one that does not loop holds at 2.
  auto wrap = [&](double x) { return len > 0.0 ? (c->loop ? std::fmod(x, len) : std::min(x, len)) : x; };
  const float t = static_cast<float>(wrap(time_));
  const float tHeld = static_cast<float>(wrap(time_ + kTimeTolerance));
  for (std::size_t i = 0; i < c->curves.size(); ++i) {
    const AnimationCurve& curve = c->curves[i];
    Binding& b = bindings_[i];
    GameObject* o = b.object.Get();
    // Relies on the enum's order: the properties from ColorR on write to a component, the earlier
    // ones to the transform.
    const bool needsComponent = curve.property >= AnimProperty::ColorR;
    // Found objects are cached; a missing child or needed component is looked up again at each
    // step until it appears.
    if (!o || (needsComponent && !b.component.alive()) || !b.resolved) {
      o = curve.path.empty() ? gameObject() : gameObject()->Find(curve.path);
      b.object = o;
      b.resolved = o != nullptr;
      b.component = nullptr;
      if (!o) continue;
      Component* comp = nullptr;
      switch (curve.property) {
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA: comp = o->GetComponent<Graphic>(); break;
        case AnimProperty::GroupAlpha: comp = o->GetComponent<CanvasGroup>(); break;
        case AnimProperty::Sprite: comp = o->GetComponent<Image>(); break;
        default: comp = RectTransform::Of(o); break;
      }
      b.component = comp;
      // A curve that needs a component has nothing to write to without it, while a position curve
      // without a RectTransform falls back to the local position.
      if (needsComponent && !comp) continue;
    }
    const float v = curve.Evaluate(curve.interpolation == Interpolation::Constant ? tHeld : t);
    Component* comp = b.component.Get();
    switch (curve.property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY:
      case AnimProperty::PositionZ: {
        // The distance from PositionX is the axis (PositionY gives 1), so X, Y and Z must stay
        // adjacent in the enum.
        const int axis = static_cast<int>(curve.property) - static_cast<int>(AnimProperty::PositionX);
        if (auto* rt = static_cast<RectTransform*>(comp)) {
          // Read, changed and written back whole, so the other two axes keep their values.
          Vec3 p = rt->anchoredPosition3D();
          (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
          rt->SetAnchoredPosition3D(p);
        } else {
          Vec3 p = o->localPosition();
          (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
          o->SetLocalPosition(p);
        }
        break;
      }
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY:
      case AnimProperty::ScaleZ: {
        const int axis = static_cast<int>(curve.property) - static_cast<int>(AnimProperty::ScaleX);
        Vec3 s = o->localScale();
        (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = v;
        o->SetLocalScale(s);
        break;
      }
      case AnimProperty::RotationZ: o->SetLocalRotationZ(v); break;
      case AnimProperty::ColorR: static_cast<Graphic*>(comp)->color.r = v; break;
      case AnimProperty::ColorG: static_cast<Graphic*>(comp)->color.g = v; break;
      case AnimProperty::ColorB: static_cast<Graphic*>(comp)->color.b = v; break;
      case AnimProperty::ColorA: static_cast<Graphic*>(comp)->color.a = v; break;
      case AnimProperty::GroupAlpha: static_cast<CanvasGroup*>(comp)->alpha = v; break;
      case AnimProperty::Sprite: {
        // Turns the float key back into an index; one outside the list leaves the current sprite.
        const long k = std::lround(v);
        if (k >= 0 && k < static_cast<long>(c->sprites.size())) static_cast<Image*>(comp)->sprite = c->sprites[k];
        break;
      }
    }
  }
}

bool Animator::FireEvents(double from, double to, bool includeFrom) {
  const AnimationClip* c = clip();
  if (!c || c->events.empty()) return true;
  // A receiver may destroy this animator, so the handle lives on the stack and is asked before
  // members are touched again.
  const Handle<Animator> self(this);
  const std::uint64_t entries = entries_;
  const double eps = kTimeTolerance;
  // The start is excluded and the end included, so steps that meet at 1.0 fire an event at 1.0
  // once, in the earlier step. `includeFrom` adds the start for a state just entered.
  auto due = [&](double t) { return (t > from + eps || (includeFrom && t >= from - eps)) && t <= to + eps; };
  auto fire = [&](const AnimationEventKey& e) {
    GameObject* obj = gameObject();
    // Collected as handles before any call, since a receiver may add or destroy components.
    std::vector<Handle<Component>> targets;
    for (std::size_t i = 0; i < obj->componentCount(); ++i) {
      Component* comp = obj->GetComponentAt(i);
      if (comp && comp->isActiveAndEnabled() && dynamic_cast<AnimationEventReceiver*>(comp)) targets.emplace_back(comp);
    }
    bool taken = false;
    // The call stands left of the ||, so the remaining receivers still get the event after one has
    // taken it.
    for (const auto& h : targets)
      if (Component* comp = h.Get(); comp && comp->isActiveAndEnabled())
        taken = dynamic_cast<AnimationEventReceiver*>(comp)->OnAnimationEvent(e.function) || taken;
    if (!taken && self.alive() &&
        std::find(unhandledLogged_.begin(), unhandledLogged_.end(), e.function) == unhandledLogged_.end()) {
      unhandledLogged_.push_back(e.function);
      LogWarning("Animator", "animation event \"" + e.function + "\" of clip \"" + c->name + "\" has no receiver on " +
                                 obj->Path());
    }
    // False drops the remaining events, which belong to a state that is no longer playing.
    return self.alive() && isActiveAndEnabled() && entries_ == entries;
  };
  const double len = c->length();
  // A looping clip without length is also handled here, because the code below divides by `len`.
  if (!c->loop || len <= 0.0) {
    for (const auto& e : c->events)
      if (due(e.time) && !fire(e)) return false;
    return true;
  }
  // Looping: every pass over the clip between the two times, capped so a huge step cannot spin.
  const double first = std::floor((from - eps) / len), last = std::floor((to + eps) / len);
  for (double k = first; k <= last && k - first < 1000.0; k += 1.0)
    for (const auto& e : c->events) {
      // The event's time on the unwrapped clock: in a 2 second loop stepping from 1.5 to 4.2, an
      // event at 0.5 fires once, at 2.5.
      const double t = k * len + e.time;
      if (due(t) && !fire(e)) return false;
    }
  return true;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& cond : t.conditions) {
    const int i = controller->ParameterIndex(cond.parameter);
    // A condition on an unknown parameter blocks its transition for good.
    if (i < 0) return false;
    const float v = floats_[i];
    switch (cond.mode) {
      case ConditionMode::If:
        if (v == 0.0f) return false;
        break;
      case ConditionMode::IfNot:
        if (v != 0.0f) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > cond.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < cond.threshold)) return false;
        break;
    }
  }
  return true;
}

bool Animator::TryTransition() {
  const std::string& current = controller->states[state_].name;
  // Pass 0 tries the transitions with an empty `from`, which apply in any state, and pass 1 those
  // of the current state. The first that holds wins, so list order matters only within a pass.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& t : controller->transitions) {
      if (pass == 0 ? !t.from.empty() : t.from != current) continue;
      const int to = controller->StateIndex(t.to);
      if (to < 0) continue;
      // Otherwise a condition that stays true would enter the state again at each step and pin it
      // at time 0.
      if (pass == 0 && to == state_ && !t.canTransitionToSelf) continue;
      if (!t.hasExitTime && t.conditions.empty()) continue;
      // The exit time is a fraction: 0.75 of a 2 second clip is reached at 1.5 seconds. A loop
      // stays past it after that, as the time is not wrapped.
      if (t.hasExitTime && normalizedTime() + kTimeTolerance < t.exitTime) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up only when the transition is taken, so one set early waits for the
      // other conditions. The index needs no check, as ConditionsHold has refused unknown names.
      for (const auto& cond : t.conditions) {
        const int i = controller->ParameterIndex(cond.parameter);
        if (controller->parameters[i].type == AnimatorParameterType::Trigger) floats_[i] = 0.0f;
      }
      Enter(to, 0.0f);
      return true;
    }
  return false;
}

// --- Lifecycle

void Animator::OnEnable() {
  // With `state_` at -1 the next Advance enters the default state, and values set earlier return
  // to their defaults. Disabling the animator alone keeps its place and parameters.
  if (restart_) {
    restart_ = false;
    state_ = -1;
    time_ = 0.0;
    fresh_ = true;
    ResetParameters();
  }
  if (AnimSystem* s = AnimSystem::Of(engine())) s->Register(this);
}

void Animator::OnDisable() {
  // May run inside RunAnimators when an event disables the object; only the live list changes, not
  // the copy being walked.
  if (AnimSystem* s = AnimSystem::Of(engine())) s->Unregister(this);
  // Deactivation of the object (not a disable of the animator alone) restarts it when it comes back.
  if (gameObject() && !gameObject()->activeInHierarchy()) restart_ = true;
}

void Animator::OnDestroy() { bindings_.clear(); }

}  // namespace pel
