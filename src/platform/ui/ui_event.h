// A widget's notification (value changed, end of editing, pointer up) with the two kinds of listeners
// buttons have: template-bound ones (set by a window's builder, copied with the object and re-pointed at
// the copy's components) and run-time ones (added by code, never copied). RemoveAllListeners removes only
// the run-time ones. Listeners may add or remove listeners or destroy the widget while it raises.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

template <class... Args>
class UiEvent {
 public:
  UiEvent() = default;
  // A copy (an object's clone) keeps the template-bound listeners only.
  UiEvent(const UiEvent& other) : bound_(other.bound_) {}
  UiEvent& operator=(const UiEvent& other) {
    bound_ = other.bound_;
    runtime_.clear();
    return *this;
  }

  void AddListener(std::function<void(Args...)> fn) { runtime_.push_back(std::move(fn)); }
  void RemoveAllListeners() { runtime_.clear(); }
  // Template-bound: a method of a component (a copy calls the copy's component).
  template <class T>
  void BindTemplate(T* target, void (T::*method)(Args...)) {
    bound_.push_back({Handle<Component>(target), true,
                      [method](Component* c, Args... a) { (static_cast<T*>(c)->*method)(a...); }});
  }
  // Template-bound without a target (a function or a lambda holding no object pointers).
  void BindTemplate(std::function<void(Args...)> fn) {
    bound_.push_back({Handle<Component>(), false, [f = std::move(fn)](Component*, Args... a) { f(a...); }});
  }
  std::size_t runtimeListenerCount() const { return runtime_.size(); }
  std::size_t templateListenerCount() const { return bound_.size(); }

  // Template-bound listeners first (a dead target is skipped), then run-time ones; over snapshots.
  void Invoke(Args... args) const {
    const std::vector<Bound> bound = bound_;
    const std::vector<std::function<void(Args...)>> runtime = runtime_;
    for (const Bound& b : bound) {
      Component* target = b.target.Get();
      if (b.hasTarget && !target) continue;
      b.call(target, args...);
    }
    for (const auto& fn : runtime) fn(args...);
  }
  // Called from the owner's RemapReferences.
  void Remap(const CloneMap& map) {
    for (Bound& b : bound_) map.Remap(b.target);
  }

 private:
  struct Bound {
    Handle<Component> target;
    bool hasTarget = false;
    std::function<void(Component*, Args...)> call;
  };
  std::vector<Bound> bound_;
  std::vector<std::function<void(Args...)>> runtime_;
};

}  // namespace pel
