// Button clicks and listeners: template-bound listeners are copied (and re-pointed) with the object,
// run-time listeners are not; a click needs interactable, enabled and the press target under the release.
#include "platform/ui/button.h"

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace pel {

Button::Button(const Button& other)
    : ComponentT<Button>(other), PointerDownHandler(), PointerUpHandler(), PointerClickHandler(),
      interactable(other.interactable), bound_(other.bound_) {}

void Button::RemapReferences(const CloneMap& map) {
  for (Bound& b : bound_) map.Remap(b.target);
}

void Button::Invoke() {
  // Listeners may add or remove listeners or destroy the button: walk copies.
  const std::vector<Bound> bound = bound_;
  const std::vector<std::function<void()>> runtime = runtime_;
  for (const Bound& b : bound) {
    Component* target = b.target.Get();
    if (b.hasTarget && !target) continue;
    b.call(target);
  }
  for (const auto& fn : runtime) fn();
}

void Button::OnPointerDown(PointerEventData& e) {
  (void)e;
  if (!interactable) return;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->SetCurrentSelection(gameObject());
}

void Button::OnPointerUp(PointerEventData& e) { (void)e; }

void Button::OnPointerClick(PointerEventData& e) {
  (void)e;
  if (!interactable || !isActiveAndEnabled()) return;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->SetCurrentSelection(gameObject());
  Invoke();
}

}  // namespace pel
