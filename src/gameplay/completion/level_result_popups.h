// The level-complete popup "LevelCompletedPopupAB" as it stands until the level-results screens are
// built: the stars, the coins the completion paid, a Next button that loads the mode's next level in the
// same level window and a Home button; and the level-failed popup "LevelFailedPopupAB" (title and Home)
// that only the developer fail button opens. No gift bar, shop, video or advertising offers.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

class GameObject;

class LevelCompletedPopupAB : public ComponentT<LevelCompletedPopupAB> {
 public:
  // The open level-complete popup, none when closed.
  static LevelCompletedPopupAB* Instance() { return instance_.Get(); }

  Handle<GameObject> StarContainer, EarnedCoins, NextBtn, HomeBtn;

  void OnEnable() override;  // shows the stars and coins of the level window's last completion
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  // Next: gated, the common short delay, then OnNextLevelButton.
  void OnNextLevelButtonPressed();
  // The next level of the mode in the same level window; when the mode has no next level the player
  // goes home instead.
  void OnNextLevelButton();
  // Home: closes the popup and the level window and opens the home screen.
  void OnHomeButtonPressed();

 private:
  static inline Handle<LevelCompletedPopupAB> instance_;
};

class LevelFailedPopupAB : public ComponentT<LevelFailedPopupAB> {
 public:
  void OnHomeButtonPressed();
};

// Registers "LevelCompletedPopupAB" and "LevelFailedPopupAB".
void RegisterLevelResultWindowTemplates();

}  // namespace pel
