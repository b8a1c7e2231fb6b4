// Toggle values, the group's one-on rule (others off first, then the new one notified) and the check mark.
#include "platform/ui/widgets/toggle.h"

#include <algorithm>

namespace pel {

Toggle::Toggle(const Toggle& other)
    : ComponentT<Toggle>(other), PointerClickHandler(), interactable(other.interactable), graphic(other.graphic),
      onValueChanged(other.onValueChanged), isOn_(other.isOn_), group_(other.group_) {}

void Toggle::RemapReferences(const CloneMap& map) {
  map.Remap(graphic);
  onValueChanged.Remap(map);
  // Inside a copied group the copy belongs to the group's copy (whose list was re-pointed); a toggle copied
  // on its own joins its original's group.
  ToggleGroup* before = group_.Get();
  map.Remap(group_);
  if (ToggleGroup* g = group_.Get(); g && g == before) g->toggles_.emplace_back(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) std::erase_if(old->toggles_, [this](const Handle<Toggle>& h) { return h.Get() == this || !h; });
  group_ = Handle<ToggleGroup>(group);
  if (!group) return;
  group->toggles_.emplace_back(this);
  if (isOn_) group->SwitchOthersOff(this, true);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.Get();
  const bool grouped = g && g->enabled();
  if (!on && grouped && !g->allowSwitchOff) return;  // the last one on stays on (only one is ever on)
  isOn_ = on;
  ShowCheckMark();
  if (on && grouped) {
    const Handle<Toggle> self(this);
    g->SwitchOthersOff(this, notify);
    if (!self) return;  // a listener destroyed it
  }
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowCheckMark() {
  if (Graphic* g = graphic.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  (void)e;
  if (!interactable || !isActiveAndEnabled()) return;
  SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.Get(); t && t->group_.Get() == this) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out = toggles();
  std::erase_if(out, [](const Toggle* t) { return !t->isOn(); });
  return out;
}

void ToggleGroup::SwitchOthersOff(Toggle* on, bool notify) {
  // Snapshot: listeners may change the group. The others go off silently past the one-on rule.
  for (const Handle<Toggle>& h : std::vector<Handle<Toggle>>(toggles_)) {
    Toggle* t = h.Get();
    if (!t || t == on || !t->isOn_ || t->group_.Get() != this) continue;
    t->isOn_ = false;
    t->ShowCheckMark();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : toggles()) {
    if (!t->isOn_) continue;
    t->isOn_ = false;
    t->ShowCheckMark();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace pel
