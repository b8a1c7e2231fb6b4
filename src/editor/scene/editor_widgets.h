// The small controls the editor's panels are made of: a button with a small label, a number field, a
// labelled switch and a dropdown whose options are texts by id (shown in the player's language).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/toggle.h"

namespace pel::editor {

inline constexpr Color kControlColor{0.28f, 0.33f, 0.45f, 1};
inline constexpr Color kFieldColor{0.95f, 0.95f, 0.97f, 1};
inline constexpr Color kGoColor{0.25f, 0.55f, 0.35f, 1};

// A button with its label by text id in `fontSize`.
Button* AddSmallButton(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                       int fontSize, Color background = kControlColor);
// An input field: the typed text is the designer's (never a text id's), a placeholder by id.
InputField* AddField(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset, int fontSize,
                     const std::string& placeholderId = "", InputField::ContentType type = InputField::ContentType::Standard);
// A switch: a box that shows a check mark while on and its label by text id beside it.
Toggle* AddSwitch(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                  int fontSize);
// The options of a dropdown by text id, shown in the player's language again at every change of it.
class DropdownTexts final : public ComponentT<DropdownTexts> {
 public:
  std::vector<std::string> optionIds;
  void Apply();
  void OnEnable() override;
  void OnDisable() override;

 private:
  SubscriptionId subscription_ = 0;
};

// A dropdown with its options' texts by id, in the player's language.
Dropdown* AddTextDropdown(GameObject* parent, const std::string& name, const std::vector<std::string>& optionIds,
                          Vec2 size, Vec2 offset, int fontSize);
// The text of `id` in the player's language (the built-in English when the table has none).
std::string TextOfId(const std::string& id);

}  // namespace pel::editor
