// The button: clicks when the pointer is released over the object it was pressed on, without a drag,
// while interactable. Listeners come in two kinds: template-bound ones (set by a window's builder,
// copied with the object and re-pointed at the copy) and run-time ones (added by code, not copied);
// RemoveAllListeners removes only the run-time ones. Not responsible for the input gate (callers check it).
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"

namespace pel {

class Button final : public ComponentT<Button>, public PointerDownHandler, public PointerUpHandler,
                     public PointerClickHandler {
 public:
  Button() = default;
  Button(const Button& other);

  bool interactable = true;

  // Run-time listener.
  void AddListener(std::function<void()> fn) { runtime_.push_back(std::move(fn)); }
  // Removes the run-time listeners; template-bound ones stay.
  void RemoveAllListeners() { runtime_.clear(); }
  // Template-bound listener calling a method of `target` (a component; copies call the copy's).
  template <class T>
  void BindTemplate(T* target, void (T::*method)()) {
    bound_.push_back({Handle<Component>(target), true, [method](Component* c) { (static_cast<T*>(c)->*method)(); }});
  }
  // Template-bound listener without a target (a free function or a lambda without object pointers).
  void BindTemplate(std::function<void()> fn) {
    bound_.push_back({Handle<Component>(), false, [f = std::move(fn)](Component*) { f(); }});
  }
  std::size_t runtimeListenerCount() const { return runtime_.size(); }
  std::size_t templateListenerCount() const { return bound_.size(); }

  // Calls the template-bound listeners, then the run-time ones (a click, or code that wants one).
  void Invoke();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  struct Bound {
    Handle<Component> target;
    bool hasTarget = false;  // a bound target that died is skipped
    std::function<void(Component*)> call;
  };
  std::vector<Bound> bound_;
  std::vector<std::function<void()>> runtime_;
};

}  // namespace pel
