// The toggle (an on/off switch with a check mark) and the toggle group (at most one of its toggles on).
// A toggle notifies synchronously on every real change of its value, also from code; the "without
// notify" setter changes it silently. In a group, turning one on first switches the others off (their
// own notifications fire), then notifies the new one; unless the group allows switching off, the last
// toggle on stays on. Not responsible for how a toggle looks beyond showing its check mark while on.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace pel {

class ToggleGroup;

class Toggle final : public ComponentT<Toggle>, public PointerClickHandler {
 public:
  Toggle() = default;
  Toggle(const Toggle& other);

  bool interactable = true;
  // The check mark: enabled while the toggle is on.
  Handle<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Notifies when the value really changes (group rules apply).
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  // Joins `group` (null: leaves its group). A toggle that joins while on switches the group's others off.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  // The check mark follows the value from the start (a builder sets the mark after adding the toggle).
  void Awake() override { ShowCheckMark(); }
  void Start() override { ShowCheckMark(); }
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowCheckMark();
  bool isOn_ = false;
  Handle<ToggleGroup> group_;
};

class ToggleGroup final : public ComponentT<ToggleGroup> {
 public:
  // When off, the last toggle on cannot be switched off (by a press or from code).
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // The toggles on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> toggles() const;
  // Switches every toggle off, also when switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);
  void RemapReferences(const CloneMap& map) override { map.Remap(toggles_); }

 private:
  friend class Toggle;
  void SwitchOthersOff(Toggle* on, bool notify);
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace pel
