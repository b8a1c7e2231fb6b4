// The help-tip window (help_tips_popup.h).
#include "kit/help/help_tips_popup.h"

#include "kit/help/help_art.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Runs a help tip that lifts one control above a dark layer and points a hand at it. OnPlayHelpTip
// saves the control's sorting, raises it and attaches the hand; a tap on the control, skip, back
// or disabling the window ends the tip. Those paths share RemoveHand and RestoreTarget, which may
// safely run more than once, and isButtonClicked lets the window close itself only once. OnDisable
// then stores that the tip was seen. Only help numbers 1 and 7 have their own layout and settings.
constexpr float kTapLock = 0.7f;
constexpr double kInfoPanelDelay = 0.25;

bool IsPortrait(ScreenOrientation o) {
  // Every value other than the two landscape ones counts as portrait.
  return o != ScreenOrientation::LandscapeLeft && o != ScreenOrientation::LandscapeRight;
}

Text* HelpText(GameObject* panel) {
  if (!panel) return nullptr;
  // A "txtHelp" child without a Text gives null; the wider search runs only when no such child
  // exists.
  if (GameObject* t = panel->Find("txtHelp")) return t->GetComponent<Text>();
  return panel->GetComponentInChildren<Text>(true);
}

}  // namespace

// ---------------------------------------------------------------- text panel

void HelpInfoPanel::Layout(int helpNo, ScreenOrientation orientation) {
  GameObject* panel = gameObject();
  // Help 1 has no text panel, so laying it out means hiding it.
  if (helpNo == 1) {
    panel->SetActive(false);
    return;
  }
  RectTransform* rt = thisRect.Get() ? thisRect.Get() : RectTransform::Ensure(panel);
  Text* text = HelpText(panel);
  if (IsPortrait(orientation)) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, -260});
    rt->SetSizeDelta({622, 142});
    if (text) text->alignment = TextAnchor::MiddleCenter;
  } else {
    // Landscape hangs the panel from the bottom edge, 470 up, wider and lower than in portrait.
    // Anchors, pivot, position and size are all set in both branches, so turning the screen back
    // leaves nothing over.
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({0, 470});
    rt->SetSizeDelta({772, 110});
    if (text) text->alignment = TextAnchor::UpperCenter;
  }
  panel->SetLocalScale({1, 1, 1});
}

// The template's panel refers to its own rect; a copy needs the handle moved to the copied one.
void HelpInfoPanel::RemapReferences(const CloneMap& map) { map.Remap(thisRect); }

// ---------------------------------------------------------------- the tip

HelpTipsPopup* HelpTipsPopup::Instance() { return instance_.Get(); }

void HelpTipsPopup::Awake() { instance_ = this; }

ScreenOrientation HelpTipsPopup::CurrentOrientation() const {
  if (const auto* d = OrientationDetector::Instance()) return d->currentOrientation;
  return ScreenOrientation::Portrait;
}

void HelpTipsPopup::OnPlayHelpTip(int helpNo, GameObject* targetObject, const std::vector<GameObject*>& otherHighlights,
                                  const std::string& textHelp, GameObject* extraOnlyObj) {
  (void)otherHighlights;
  (void)textHelp;
  (void)extraOnlyObj;
  // The help number is kept even when there is no target, and OnDisable uses it to choose the
  // setting to store.
  extraObjects.clear();
  currentHelp = helpNo;
  if (!targetObject) return;
  currentTargetObject = targetObject;
  // The control keeps the handlers of its template (it still does its own job when tapped); the
  // run-time ones give way to the end of the tip.
  if (Button* b = targetObject->GetComponent<Button>()) {
    b->RemoveAllListeners();
    // The handle makes a tap do nothing once the popup is gone, since the target can outlive it.
    b->AddListener([h = Handle<HelpTipsPopup>(this)] {
      if (HelpTipsPopup* p = h.Get()) p->OnTargetClicked();
    });
  }
  // The sorting is saved before it is changed. An earlier tip on the same control must be restored
  // first, or the raised order would be saved as the control's own.
  Canvas* canvas = targetObject->GetComponent<Canvas>();
  if (!canvas) {
    canvas = targetObject->AddComponent<Canvas>();
    hadCanvas = false;
  } else {
    hadCanvas = true;
    preLayer = canvas->sortingOrder;
    preOverride_ = canvas->overrideSorting;
  }
  canvas->overrideSorting = true;
  canvas->sortingOrder = kRaisedOrder;
  // Added only when absent, so repeated tips do not stack testers. RestoreTarget removes neither
  // this nor an added canvas.
  if (!targetObject->GetComponent<HitTester>()) HitTester::AddTo(targetObject);
  // Arms RestoreTarget for this tip; while the flag is true it returns at once.
  restored_ = false;

  GameObject* hand = handObj.Get();
  if (hand) {
    hand->SetLocalRotationZ(helpNo == 7 ? 45.0f : 0.0f);
    hand->SetActive(true);
    // The hand leaves the window's tree here, so hiding or destroying the window does not take it
    // along. RemoveHand has to do that.
    hand->SetParent(targetObject, false);
    hand->SetLocalScale({1, 1, 1});
  }
  RectTransform* handRect = hand ? RectTransform::Ensure(hand) : nullptr;
  // Help 1 puts the hand 150 beside the control and ends here, without text. Help 7 centres the
  // hand and shows the panel after a short delay.
  if (helpNo == 1) {
    if (handRect) handRect->SetAnchoredPosition3D({150, 0, 0});
    if (GameObject* panel = infoParent.Get()) panel->SetActive(false);
    return;
  }
  if (helpNo == 7) {
    if (handRect) handRect->SetAnchoredPosition3D({0, 0, 0});
    // The panel's text carries the id "txtKVTHelp5" (re-applied on every change of language).
    Invoke("EnableInfoPanel", kInfoPanelDelay, [this] { EnableInfoPanel(); });
    if (hand)
      hand->SetLocalScale(IsPortrait(CurrentOrientation()) ? Vec3{1, 1, 1} : Vec3{-1, 1, 1});
  }
}

void HelpTipsPopup::EnableInfoPanel() {
  GameObject* panel = infoParent.Get();
  if (!panel) return;
  panel->SetActive(true);
  LayoutPanel(CurrentOrientation());
  // Zero means not subscribed, so showing the panel again adds no second subscription. OnDisable
  // sets it back to zero.
  if (orientationSub_ == 0)
    orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
        this, [this](ScreenOrientation o) {
          if (GameObject* p = infoParent.Get(); p && p->activeInHierarchy()) LayoutPanel(o);
        });
}

void HelpTipsPopup::LayoutPanel(ScreenOrientation orientation) {
  GameObject* panel = infoParent.Get();
  HelpInfoPanel* info = panel ? panel->GetComponent<HelpInfoPanel>() : nullptr;
  if (!info) return;
  // Puts the hand back and keeps the control raised after a turn of the screen, but only while the
  // tip is open. Once closing has begun, this would raise a control that RestoreTarget has already
  // lowered.
  if (currentHelp == 7 && !isButtonClicked) {
    GameObject* target = currentTargetObject.Get();
    GameObject* hand = handObj.Get();
    if (target && hand) {
      hand->SetParent(target, false);
      RectTransform::Ensure(hand)->SetAnchoredPosition3D({0, 0, 0});
      hand->SetLocalScale({1, 1, 1});
    }
    if (Canvas* c = target ? target->GetComponent<Canvas>() : nullptr) c->overrideSorting = true;
  }
  info->Layout(currentHelp, orientation);
}

void HelpTipsPopup::RemoveHand() {
  if (GameObject* hand = handObj.Get())
    if (Engine* e = engine()) e->Destroy(hand);
  // Clearing the handle makes later calls do nothing.
  handObj = Handle<GameObject>();
}

void HelpTipsPopup::RestoreTarget() {
  if (restored_) return;
  restored_ = true;
  GameObject* target = currentTargetObject.Get();
  if (!target) return;
  // Takes off the tip's own tap handler, so later taps no longer reach OnTargetClicked.
  if (Button* b = target->GetComponent<Button>()) b->RemoveAllListeners();
  Canvas* canvas = target->GetComponent<Canvas>();
  if (!canvas) return;
  // currentHelp must still be the number the control was raised with. Help 7 ends at order 0
  // without override whatever was saved; otherwise a control that had order 3 with override gets
  // exactly that back.
  if (currentHelp == 7) {
    // The customise button goes back to the bottom of its canvas.
    canvas->sortingOrder = 0;
    canvas->overrideSorting = false;
  } else if (hadCanvas) {
    canvas->sortingOrder = preLayer;
    canvas->overrideSorting = preOverride_;
  } else {
    canvas->overrideSorting = false;
  }
}

void HelpTipsPopup::OnTargetClicked() {
  // isButtonClicked must not be set in this method, because OnCloseButton would then return early
  // and leave the window open. Its repeated hand and target calls find nothing left to do.
  if (isButtonClicked) return;
  RemoveHand();
  RestoreTarget();
  OnCloseButton();
}

void HelpTipsPopup::OnCloseButton() {
  if (isButtonClicked) return;
  RemoveHand();
  RestoreTarget();
  // Set before the stack is called: should that lead back into OnBackButton, it returns true
  // instead of closing again.
  isButtonClicked = true;
  if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
}

void HelpTipsPopup::OnSkipButtonPressed() {
  if (!InputController::canInput() || isButtonClicked) return;
  // Blocks further taps while the delayed call waits. If the tip ends by another way meanwhile,
  // OnTargetClicked sees isButtonClicked and does nothing.
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  Invoke("OnSkipButton", Constants::MethodInvokeDelay(), [this] { OnSkipButton(); });
}

void HelpTipsPopup::OnSkipButton() {
  // Skipping ends the tip as the target tap does: the hand goes and the target is lowered again.
  OnTargetClicked();
}

bool HelpTipsPopup::OnBackButton() {
  // True comes back only once closing has begun. Help 1 ignores the back button, and other tips
  // start their own close and return false, as OnCloseButton already asks the stack.
  if (isButtonClicked) return true;
  if (currentHelp == 1) return false;
  OnCloseButton();
  return false;
}

void HelpTipsPopup::OnDisable() {
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  orientationSub_ = 0;
  // A window hidden or destroyed any other way leaves no raised control and no stray hand behind.
  RemoveHand();
  RestoreTarget();
  // The clean-up above runs on every disable, but the setting and the callback only on the first.
  if (hiddenDone_) return;
  hiddenDone_ = true;
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (currentHelp == 1) {
    if (settings) settings->SetInt(keys::MainMenuTips, 1);
  } else if (currentHelp == 7) {
    if (settings) settings->SetInt(keys::OnCustomizeHelpTip, 2);
    // Runs even when there is no settings store to write to.
    if (onCustomizeTipHidden) onCustomizeTipHidden();
  }
}

void HelpTipsPopup::OnDestroy() {
  // Another popup may have taken the place in Awake; its entry must stay.
  if (instance_.Get() == this) instance_ = Handle<HelpTipsPopup>();
}

void HelpTipsPopup::RemapReferences(const CloneMap& map) {
  // The template fills these handles with its own hand and panel, so each copy has to be pointed
  // at its own.
  map.Remap(handObj);
  map.Remap(infoParent);
  map.Remap(currentTargetObject);
}

// ---------------------------------------------------------------- template

namespace {

std::unique_ptr<GameObject> BuildHelpTipsPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  HelpTipsPopup* popup = root->AddComponent<HelpTipsPopup>();
  GameObject* dark = AddDimmer(root.get(), Color{0, 0, 0, 0.75f});
  // The dimmer is added before the safe area and covers the window, so taps outside the other
  // controls come here.
  dark->AddComponent<Button>()->BindTemplate(popup, &HelpTipsPopup::OnTappedScreen);
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");

  GameObject* hand = AddBox(safe, "HandContent", {110, 110});
  RectTransform::Ensure(hand)->SetPivot({0.5f, 1.0f});  // the fingertip
  // The hand lies over the control it points at, so it must not catch the tap meant for that
  // control.
  AddImage(hand, Color::White())->raycastTarget = false;
  hand->AddComponent<HelpArtImage>()->kind = HelpArtKind::Hand;
  hand->SetActive(false);
  popup->handObj = hand;

  // Same size and position as the portrait layout in HelpInfoPanel::Layout.
  GameObject* panel = AddBox(safe, "imgHelpWhiteBg", {622, 142}, {0, -260});
  AddImage(panel, Color::White())->raycastTarget = false;
  panel->AddComponent<HelpArtImage>()->kind = HelpArtKind::Bubble;
  HelpInfoPanel* info = panel->AddComponent<HelpInfoPanel>();
  info->thisRect = RectTransform::Ensure(panel);
  Text* text = AddTextById(panel, "txtHelp", "txtKVTHelp5", {580, 100}, {0, 6}, 30, Color{0.12f, 0.14f, 0.22f, 1});
  text->raycastTarget = false;
  RectTransform* textRect = RectTransform::Ensure(text->gameObject());
  // Stretching replaces the fixed size given above, so the text follows the panel: 582 x 112 in
  // portrait and 732 x 80 in landscape.
  textRect->SetAnchors({0, 0}, {1, 1});
  textRect->SetSizeDelta({-40, -30});
  panel->SetActive(false);
  popup->infoParent = panel;

  GameObject* skipArea = AddBox(safe, "SkipArea", {200, 80});
  RectTransform* skipRect = RectTransform::Ensure(skipArea);
  // Anchor and pivot are both the top right corner, so the offset is a 20 unit margin from it.
  skipRect->SetAnchors({1, 1}, {1, 1});
  skipRect->SetPivot({1, 1});
  skipRect->SetAnchoredPosition({-20, -20});
  AddButton(skipArea, "btnSkip", "txtSkip", {180, 70}, {0, 0}, Color{0.2f, 0.24f, 0.36f, 0.9f})
      ->BindTemplate(popup, &HelpTipsPopup::OnSkipButtonPressed);
  return root;
}

}  // namespace

// Has to run before a window is requested by this name.
void RegisterHelpTipsWindowTemplate() { WindowTemplates::Register("HelpTipsPopup", BuildHelpTipsPopup); }

}  // namespace pel
