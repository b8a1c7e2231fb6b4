// The developer popup "CreatorPopup" of the main menu: the level to play as text (a number, optionally
// followed by "_" and a variant suffix such as "_h"), previous and next buttons, and the switch that
// makes the game read its levels from the data folder (the editor's files) instead of the shipped ones.
// Registered only while the developer switch is on. Not responsible for opening the level.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/color.h"

namespace pel {
class AudioClip;
class InputField;
}  // namespace pel

namespace pel::editor {

// A level text read by the popup's rule: split at "_"; with two or more parts the variant is "_" and the
// second part and the level is the first; otherwise the whole text is the level. A level that is no
// whole number from 1 to 100000 is none (the caller then leaves the current level as it is).
struct CreatorLevelText {
  std::optional<int> level;
  std::optional<std::string> variant;
};
CreatorLevelText ReadCreatorLevelText(std::string_view text);
// The level a previous (-1) or next (+1) step shows from the text: the part before the first "_" (or
// the whole text) plus the step, never below 1; none when that part is no level.
std::optional<int> SteppedCreatorLevel(std::string_view text, int step);

class CreatorPopup final : public ComponentT<CreatorPopup> {
 public:
  static constexpr float kTapLock = 0.7f;
  static constexpr float kSwitchSeconds = 0.15f;

  Handle<InputField> inputField;
  Handle<GameObject> persistentSwitch;  // holds "btnOn/btnOn_sliced" and "btnOn/btnEnable_sliced"
  Color onBadge{0.3f, 0.85f, 0.45f, 1};
  Color offBadge{0.85f, 0.85f, 0.88f, 1};
  std::shared_ptr<const AudioClip> buttonSwapSound;

  // The level field's change: the level text rule, and a trace of the text.
  void onValueChang();
  void OnFieldChanged(std::string text) { (void)text, onValueChang(); }
  // The persistent-folder switch: flips the setting at once, with its sound and a 0.15 s move.
  void OnSoundBtnPressed();
  void OnPreButtonPressed();
  void OnNextButtonPressed();
  void OnCloseButtonPressed();
  void OnPreButton();
  void OnNextButton();
  void OnCloseButton();
  void ButtonAnim(GameObject* t, bool status, float delay);
  void SetOnStartUI();

  void OnEnable() override { SetOnStartUI(); }
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void ApplyLevelText(std::string_view text);
  void Step(int step);
};

// Registers the editor's windows ("CreatorPopup") while the developer switch is on; else none.
void RegisterEditorWindows();

}  // namespace pel::editor
