// The help-tip window "HelpTipsPopup": raises one control of the screen below above its dark layer,
// points the hand at it and, for the customise tip, explains it in a text panel, until the player taps
// that control (or skips). Tip 1 points at the first mode button and ignores the back key; tip 7 points
// at the main menu's customise button and closes on the back key. Whichever way a tip ends (target tap,
// skip, back key, the window destroyed) the target gets its drawing order back and the hand goes. When
// the window is hidden, tip 1 records "MainMenuTips" 1 and tip 7 "OnCustomizeHelpTip" 2. Not
// responsible for when a tip is due (the menus decide).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/window_answers.h"

namespace pel {

class GameObject;
class RectTransform;

// A further control raised with the target (no requested tip uses any).
struct OtherObject {
  bool hadCanvas = false;
  int preLayer = -1;
  Handle<GameObject> transfromRef;
};

// The tip's text panel: lays itself out for the tip and the orientation.
class HelpInfoPanel : public ComponentT<HelpInfoPanel> {
 public:
  Handle<RectTransform> thisRect;
  // Lays the panel out for tip `helpNo` (see the window's description); tip 1 hides it.
  void Layout(int helpNo, ScreenOrientation orientation);
  void RemapReferences(const CloneMap& map) override;
};

class HelpTipsPopup : public ComponentT<HelpTipsPopup, OnBackButtonAnswer> {
 public:
  static constexpr int kRaisedOrder = 4;
  // The open help-tip window, null when none.
  static HelpTipsPopup* Instance();
  // Called when the window is hidden after tip 7 (the main menu puts its customise button back).
  static inline std::function<void()> onCustomizeTipHidden;

  int currentHelp = 0;
  Handle<GameObject> handObj;     // "HandContent"
  Handle<GameObject> infoParent;  // the text panel (HelpInfoPanel, its text "txtHelp")
  Handle<GameObject> currentTargetObject;
  bool hadCanvas = false;
  int preLayer = -1;
  bool isButtonClicked = false;
  std::vector<OtherObject> extraObjects;

  // Plays tip `helpNo` on `targetObject` (tips 1 and 7; the menus pass nothing for the rest).
  void OnPlayHelpTip(int helpNo, GameObject* targetObject, const std::vector<GameObject*>& otherHighlights = {},
                     const std::string& textHelp = {}, GameObject* extraOnlyObj = nullptr);
  // The raised target was tapped: the hand goes (tip 1), the target is restored and the tip closes.
  void OnTargetClicked();
  // Closes the tip through the window stack (tip 7 first takes the hand away and lowers the button).
  void OnCloseButton();
  // The skip button: gated, locks input 0.7 s, tap sound, then OnSkipButton after the short delay.
  void OnSkipButtonPressed();
  // Ends the tip as a tap on the target would (the target restored, the hand gone), then closes it.
  void OnSkipButton();
  // The back-key answer: true once the tip is closing; tip 1 ignores the key, others close the tip.
  bool OnBackButton() override;
  // Shows the text panel (0.25 s after tip 7 starts).
  void EnableInfoPanel();
  // A tap on the dark layer: nothing for tips 1 and 7.
  void OnTappedScreen() {}

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void RestoreTarget();
  void RemoveHand();
  void LayoutPanel(ScreenOrientation orientation);
  ScreenOrientation CurrentOrientation() const;

  bool restored_ = true;  // the target has its own drawing order back
  bool preOverride_ = false;
  bool hiddenDone_ = false;
  SubscriptionId orientationSub_ = 0;
  static inline Handle<HelpTipsPopup> instance_;
};

// Registers the window template "HelpTipsPopup".
void RegisterHelpTipsWindowTemplate();

}  // namespace pel
