// The base of every behaviour attached to a scene object: lifecycle hooks the engine calls, the
// enabled flag, routines and delayed calls owned by the component, and the clone hooks that let a
// copied subtree carry every component with its state. Derive through ComponentT<Derived> to get
// cloning by copy construction. Not responsible for scheduling (Engine) or the tree (GameObject).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace pel {

class Engine;
class GameObject;

// Source -> copy for one Instantiate: lets a copied component point its handles at the copies of
// objects and components inside the copied subtree; everything outside the subtree stays shared.
class CloneMap {
 public:
  // The copy of `source`, or nullptr when `source` lies outside the copied subtree.
  HandleTarget* Find(const HandleTarget* source) const {
    auto it = map_.find(source);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  void Remap(Handle<T>& h) const {
    if (T* p = h.Get())
      if (HandleTarget* c = Find(static_cast<const HandleTarget*>(p))) h = Handle<T>(static_cast<T*>(c));
  }
  template <class T>
  void Remap(std::vector<Handle<T>>& v) const {
    for (auto& h : v) Remap(h);
  }
  void Add(const HandleTarget* source, HandleTarget* copy) { map_[source] = copy; }

 private:
  std::unordered_map<const HandleTarget*, HandleTarget*> map_;
};

class Component : public HandleTarget {
 public:
  Component() = default;
  // A copy takes the enabled flag (and, in derived classes, every field); its identity, owner,
  // lifecycle state, routines and delayed calls are fresh.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return object_; }
  Engine* engine() const;
  Handle<Component> handle() const { return Handle<Component>(this); }
  // The class name without namespaces, for dumps and logs.
  std::string TypeName() const;

  bool enabled() const { return enabled_; }
  // Disabling runs OnDisable (when OnEnable ran); enabling an active one runs OnEnable (and queues
  // Start for the next frame if it never started). Neither stops routines or delayed calls.
  void SetEnabled(bool enabled);
  // Enabled, alive, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Called once, synchronously, when the component is attached by AddComponent (to any object,
  // active, inactive or a template), before Awake: the place to add companion components a type
  // cannot work without. Not called for copies, which arrive with their companions.
  virtual void OnAttached() {}

  // --- Lifecycle, called by the engine (override what you need).
  // Awake: once, synchronously when first part of an active hierarchy (inside Instantiate,
  // AddComponent or activation). OnEnable: after Awake and on each re-enable / re-activation.
  // Start: once, in the frame after the first enable, before the first Update. OnDisable: on
  // deactivation, disable and before destruction, only when OnEnable ran. OnDestroy: at the end of
  // the frame of destruction, when Awake ran.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The object (or an ancestor) got a new parent; the local transform may have changed.
  virtual void OnTransformParentChanged() {}
  // Whether this component needs `other` (on the same object) to stay: removing `other` is refused while
  // this one is there.
  virtual bool Requires(const Component& other) const {
    (void)other;
    return false;
  }
  // Application transitions, sent to every active and enabled component.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

  // --- Cloning. Clone returns a copy with the same state (ComponentT does this by copy
  // construction); RemapReferences then runs on the copy so handles into the copied subtree point
  // at the copies.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const CloneMap& map) { (void)map; }

  // Whether the type has an Update or LateUpdate of its own (ComponentT answers from the type; a type
  // written without it answers yes). Components without either stay out of the engine's update list,
  // so the per-frame passes visit only components with work to do.
  virtual bool HasFrameUpdates() const { return true; }

  // --- Routines owned by this component (they stop when its object goes inactive in the hierarchy
  // or dies; disabling the component does not stop them). Start runs the body to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);  // every running routine of that name on this component
  void StopAllRoutines();

  // --- Delayed calls by name, in scaled seconds. Several pending calls of one name are allowed;
  // a delay <= 0 runs in the next frame. They survive deactivation and disable and end with the
  // component.
  void Invoke(std::string name, double delaySeconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, double firstDelaySeconds, double periodSeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);  // all pending calls of that name
  void CancelInvoke();                        // all pending calls of this component
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  // Lifecycle bookkeeping (engine-owned).
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  std::int32_t updateIndex_ = -1;     // slot in the engine's update list, -1 when not there
  std::vector<std::uint32_t> routines_;  // routine slots owned by this component
};

// CRTP base giving Clone() by copy construction: `class Foo : public ComponentT<Foo> { ... };`.
// A type that cannot be copied must override Clone itself. `Base` lets a hierarchy of components
// share fields (`class Bar : public ComponentT<Bar, FooBase>`; FooBase derives from Component).
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      return nullptr;  // the engine logs the type and skips it in the copy
    }
  }
  // A member pointer to Update names the class that declares the nearest one: Component's no-op unless
  // the type or a base between overrides it.
  bool HasFrameUpdates() const override {
    return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()> ||
           !std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>;
  }
};

}  // namespace pel
