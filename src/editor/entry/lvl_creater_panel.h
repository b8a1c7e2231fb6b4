// The developer panel `LvlCreaterPanel`, shown over the main menu and over the level window while the
// developer switch is on: a level number with previous and next buttons, the level type, and buttons
// that play the level from the data folder (the editor's files) or open it in the editor's scene
// "LevelCreater". Showing it makes the game read its levels from the data folder and creates the three
// level folders there when they are missing. What it asks of the menu and the level window goes
// through `hooks` (set by the program's wiring). Not responsible for reading levels.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {
class Dropdown;
class Engine;
class InputField;
}  // namespace pel

namespace pel::editor {

struct LvlCreaterPanelHooks {
  std::function<bool()> mainMenuShown;     // the main menu exists
  std::function<void()> playFromMainMenu;  // closes the two top windows and opens "Gameplay"
  std::function<bool()> gameplayShown;     // the level window exists
  std::function<void()> nextLevelInGameplay;  // the level window plays UserProfile::CurrentLevel()
};

class LvlCreaterPanel final : public ComponentT<LvlCreaterPanel> {
 public:
  static inline LvlCreaterPanelHooks hooks;
  int levelNo = 1;
  Handle<InputField> inputField_LevelNo;
  Handle<Dropdown> dd_LevelType;

  void OnEnable() override;
  void setLevelMode();
  void OnLevelSelect(bool isNext);
  void LoadNextLevel();
  void OnLevelCreaterPlay();
  void OnLevelCreaterEdit();
  void OnLevelNoEntered();
  void OnLevelTypeSelected();
  // Template-bound forms of the handlers.
  void OnPrevious() { OnLevelSelect(false); }
  void OnNext() { OnLevelSelect(true); }
  void OnFieldEdited(std::string) { OnLevelNoEntered(); }
  void OnTypeChosen(int) { OnLevelTypeSelected(); }
  void RemapReferences(const CloneMap& map) override;

 private:
  void ShowLevel();
};

// The panel's object "LvlCreaterPanel" under `parent`, in its top-left corner.
GameObject* BuildLvlCreaterPanel(GameObject* parent);

// Puts the panel on the windows "MainMenu" and "Gameplay" as they open, while the developer switch is
// on: an object of the scene that listens to the window stack.
void AddLvlCreaterPanelPlacer(Engine& engine);

}  // namespace pel::editor
