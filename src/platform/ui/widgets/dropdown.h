// The dropdown: a list of options (added and cleared at run time), the chosen one's index (clamped to
// the options, notifying on every real change, also from code, except through the "without notify"
// setter) and a caption text that shows the chosen option. A click opens the list: one item per option
// below the dropdown, drawn over everything, the chosen one marked, and a blocker over the screen behind
// it; a click on an item chooses it and closes the list, a click on the blocker only closes it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace pel {

class Dropdown final : public ComponentT<Dropdown>, public PointerClickHandler {
 public:
  struct Option {
    std::string text;
    SpritePtr image;
  };
  Dropdown() = default;
  Dropdown(const Dropdown& other);

  bool interactable = true;
  Handle<Text> captionText;
  UiEvent<int> onValueChanged;

  // The open list's look (canvas units and colours).
  float itemHeight = 40.0f;
  int itemFontSize = 24;
  Color listColor{1, 1, 1, 1};
  Color itemColor{1, 1, 1, 1};
  Color chosenItemColor{0.8f, 0.85f, 1.0f, 1};
  Color itemTextColor{0.2f, 0.2f, 0.2f, 1};
  // Sorting order of the open list's canvas (the blocker sorts one below it).
  int listSortingOrder = 30000;

  const std::vector<Option>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<Option>& options);
  // Removes every option; the value stays (clamped when options come back).
  void ClearOptions();

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the chosen option's text in the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  // The open list's object (null while closed).
  GameObject* listObject() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override { RefreshShownValue(); }
  void Start() override { RefreshShownValue(); }
  void OnDisable() override { Hide(); }
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class DropdownItem;
  void Set(int v, bool notify);
  int Clamped(int v) const;
  void Choose(int index);
  std::vector<Option> options_;
  int value_ = 0;
  Handle<GameObject> list_;
  Handle<GameObject> blocker_;
};

// An item of an open dropdown list (or, with index -1, its blocker): a click chooses the item or closes
// the list.
class DropdownItem final : public ComponentT<DropdownItem>, public PointerClickHandler {
 public:
  Handle<Dropdown> dropdown;
  int index = -1;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace pel
