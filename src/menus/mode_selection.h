// The mode selection: the window "ModeSelection" (Classic, Expert and multiplayer, each handed to the main
// menu's own handler, with a help popup for Classic and for Expert), and the same component on the main
// menu's button area, where it opens that window and the two help popups. Only the window's freshly built
// copy (still named "ModeSelection(Clone)" while it is enabled) runs the attention animation of its mode
// buttons and shows whether Expert is open yet.
#pragma once
#include <vector>

#include "platform/base/prng.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"

namespace pel {

class GameModeSelection : public ComponentT<GameModeSelection> {
 public:
  static constexpr float kTapLock = 0.7f;
  // The modes tip (tip 1, a hand pointing at the mode buttons) comes this long after the window
  // opens, until it has been closed once ("MainMenuTips" 1).
  static constexpr double kHelpTipDelay = 0.7;
  // The animated mode buttons (each with an animator taking the trigger "resetTrigger").
  std::vector<Handle<GameObject>> ButtonanimatorList;
  // The indices still to animate in this cycle.
  std::vector<int> rndNo{0, 1};
  // The choice of the next button to animate; seedable so a run can be repeated.
  static inline Prng random{0x4D6F6465u};

  void OnEnable() override;
  void Start() override;  // starts the animation routine of a fresh window copy
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override {
    for (Handle<GameObject>& h : ButtonanimatorList) map.Remap(h);
  }

  void OnModePlayButtonPressed();  // gated, 0.7 s lock, opens "ModeSelection"
  void OnClassicButtonPressed();
  void OnExpertButtonPressed();  // forwarded also while Expert looks locked
  void OnMultiPlayerButtonPressed();
  void OnClassicModeHelpClicked();  // "ClassicModeHelpPopup" after the common short delay
  void OnExpertModeHelpClicked();   // "ExpertModeHelpPopup"
  void OnBackButtonPressed();       // closes the top window

  // A change of language: the Expert description again (the looks are left as they are).
  void OnLocalChanged();
  // Opens "HelpTipsPopup" with tip 1 on the mode buttons' parent.
  void OnDisplayHelpTips();
  // The Expert description, open or locked (with the start level in place of "###"), and, with
  // `looks`, the open or locked look.
  void ShowExpertState(bool looks);

 private:
  bool IsWindowCopy() const;
  bool freshCopy_ = false;
  SubscriptionId localeSub_ = 0;
  void ButtonAnim();
  void OpenHelp(const char* window);
};

// Registers the template "ModeSelection".
void RegisterModeSelectionTemplate();

}  // namespace pel
