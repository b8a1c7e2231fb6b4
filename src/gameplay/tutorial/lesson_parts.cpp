// The lesson and help parts of the level window (lesson_parts.h).
#include "gameplay/tutorial/lesson_parts.h"

#include "kit/help/help_art.h"
#include "gameplay/help/help_overlays.h"
#include "gameplay/window/gameplay.h"
#include "kit/palette.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"

namespace pel {
namespace {

using palette::kTipText;

// A tooltip: a bubble (flipped when it hangs below its control, so its tail points at it) and its text.
GameObject* AddTooltip(GameObject* parent, const std::string& name, const std::string& textId, Vec2 pos, bool below) {
  // The bubble and the text are siblings under the tip, so flipping the bubble does not turn the
  // text upside down. The tip starts hidden and takes no touches.
  GameObject* tip = AddBox(parent, name, {280, 120}, pos);
  GameObject* bubble = AddStretchChild(tip, "Bubble");
  AddImage(bubble, Color::White())->raycastTarget = false;
  bubble->AddComponent<HelpArtImage>()->kind = HelpArtKind::Bubble;
  if (below) bubble->SetLocalScale({1, -1, 1});
  // The small vertical shift changes sign with the flip, moving the text away from the tail on
  // either side.
  Text* t = AddTextById(tip, "txt", textId, {250, 80}, {0, below ? -6.0f : 6.0f}, 24, kTipText);
  t->raycastTarget = false;
  tip->SetActive(false);
  return tip;
}

// Builds the help window as a template: a dark layer, the text panel, the pointing hand, an arrow
// and a full-size tap button. The hand, the arrow and the tap button start inactive, so whatever
// runs the help has to switch on the ones it needs.
std::unique_ptr<GameObject> BuildHelpObj(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  HelpObj* help = root->AddComponent<HelpObj>();
  GameObject* black = AddStretchChild(root.get(), "imgBlackBg");
  AddImage(black, Color{0, 0, 0, 0.6f});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* panel = AddBox(safe, "imgHelpWhiteBg", {560, 130});
  panel->AddComponent<Canvas>();
  // The bubble's tail points up, at the board above the panel.
  GameObject* bubble = AddStretchChild(panel, "Bubble");
  AddImage(bubble, Color::White())->raycastTarget = false;
  bubble->AddComponent<HelpArtImage>()->kind = HelpArtKind::Bubble;
  bubble->SetLocalScale({1, -1, 1});
  AddTextById(panel, "txtHelp", "txtKVTHelp1", {500, 80}, {0, -6}, 30, kTipText)->raycastTarget = false;
  GameObject* hand = AddBox(safe, "HandContent", {100, 100});
  GameObject* holder = AddStretchChild(hand, "HandContentHolder");
  Canvas* holderCanvas = holder->AddComponent<Canvas>();
  // Gives the hand its own sorting order instead of its parent's, above the order 1 that
  // AddLessonParts gives the dimming backdrop.
  holderCanvas->overrideSorting = true;
  holderCanvas->sortingOrder = 3;
  GameObject* anim = AddBox(holder, "handAnim", {70, 70}, {8, 0});
  // Scaling works around the pivot, so the top centre stays in place during a press: at scale 0.8
  // the 70 high hand shrinks to 56 from below.
  RectTransform::Ensure(anim)->SetPivot({0.5f, 1.0f});  // the fingertip on the group
  AddImage(anim, Color::White())->raycastTarget = false;
  anim->AddComponent<HelpArtImage>()->kind = HelpArtKind::Hand;
  // The clips use an empty path, which targets the object holding the Animator, so it must sit on
  // the hand image itself.
  anim->AddComponent<Animator>()->controller = HandAnimationController();
  // A second hand image without an Animator, hidden separately from the animated one.
  GameObject* loop = AddBox(holder, "hand animation", {100, 100});
  AddImage(loop, Color::White())->raycastTarget = false;
  loop->AddComponent<HelpArtImage>()->kind = HelpArtKind::Hand;
  loop->SetActive(false);
  hand->SetActive(false);
  GameObject* arrow = AddBox(safe, "imgArrow", {60, 60}, {0, 120});
  AddImage(arrow, Color::White())->raycastTarget = false;
  arrow->SetActive(false);
  // The tap button: a clear layer over the overlay, switched on 1 s after it shows.
  Button* tap = AddButton(root.get(), "btnRemoveHelp", "txtSkip", {100, 100}, {0, 0}, Color{0, 0, 0, 0});
  RectTransform* tapRect = RectTransform::Ensure(tap->gameObject());
  // Replaces the 100 by 100 box from AddButton: with anchors at opposite corners and no size
  // delta, the button covers the whole root.
  tapRect->SetAnchors({0, 0}, {1, 1});
  tapRect->SetSizeDelta({0, 0});
  // AddButton was given a label text, which would otherwise show on the clear layer.
  if (GameObject* label = tap->gameObject()->firstChild()) label->SetActive(false);
  tap->BindTemplate(help, &HelpObj::onRemoveHelp);
  tap->gameObject()->SetActive(false);
  // Keeps the inactive button reachable from the component without a search by name.
  help->helpRemove = tap;
  return root;
}

// Builds the combo help with two ways to dismiss it by tapping, both bound to onRemoveHelp: the
// dark layer, active from the start, and the clear layer btnRemoveHelp, which starts inactive. The
// close button has its own handler.
std::unique_ptr<GameObject> BuildHelpComboPower(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  HelpComboPower* help = root->AddComponent<HelpComboPower>();
  help->HelpRemoveOnTap = true;
  GameObject* black = AddStretchChild(root.get(), "imgBlackBg");
  AddImage(black, Color{0, 0, 0, 0.7f});
  Button* tap = black->AddComponent<Button>();
  tap->BindTemplate(help, &HelpComboPower::onRemoveHelp);
  black->SetActive(true);
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* panel = AddBox(safe, "imgHelpWhiteBg", {560, 150}, {0, 60});
  AddImage(panel, Color::White())->raycastTarget = false;
  panel->AddComponent<HelpArtImage>()->kind = HelpArtKind::Bubble;
  AddTextById(panel, "txtHelp", "txtComboHelp", {500, 100}, {0, 8}, 28, kTipText)->raycastTarget = false;
  AddButton(safe, "btnClose", "txtClose", {160, 64}, {0, -60}, Color{0.2f, 0.24f, 0.36f, 1})
      ->BindTemplate(help, &HelpComboPower::OnCloseButtonPressed);
  // The tap button is the dark layer itself; it takes taps once enabled.
  GameObject* tapHolder = AddStretchChild(root.get(), "btnRemoveHelp");
  AddImage(tapHolder, Color{0, 0, 0, 0});
  tapHolder->AddComponent<Button>()->BindTemplate(help, &HelpComboPower::onRemoveHelp);
  tapHolder->SetActive(false);
  help->helpRemove = tapHolder->GetComponent<Button>();
  return root;
}

// The hint's first-use notice: a bubble with its text over the screen, taking no touches.
std::unique_ptr<GameObject> BuildHintPowerNotification(const std::string& name) {
  // Made as a plain template, not with MakeWindowTemplate, so it is stretched over its parent by
  // hand here.
  auto root = GameObject::MakeTemplate(name);
  RectTransform* rt = RectTransform::Ensure(root.get());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  // Removes the notice by itself, since it has no button to close it.
  root->AddComponent<TimedNotice>();
  GameObject* panel = AddBox(root.get(), "Panel", {520, 140}, {0, 120});
  AddImage(panel, Color::White())->raycastTarget = false;
  panel->AddComponent<HelpArtImage>()->kind = HelpArtKind::Bubble;
  AddTextById(panel, "txt", "txtHintPowerNotice", {470, 90}, {0, 8}, 28, kTipText)->raycastTarget = false;
  return root;
}

}  // namespace

void TimedNotice::OnEnable() {
  // Drops a countdown still pending from an earlier enable, so the notice gets its full time
  // again.
  CancelInvoke("Remove");
  Invoke("Remove", seconds, [this] { engine()->Destroy(gameObject()); });
}

// Builds the controller on the first call and returns the same one afterwards. All the hands share
// it, so a change to it would show on each of them.
ControllerPtr HandAnimationController() {
  static const ControllerPtr controller = [] {
    auto idle = std::make_shared<AnimationClip>("HandIdle");
    // A single key at time 0 holds the scale at 1.
    idle->Curve("", AnimProperty::ScaleX, {{0, 1}}).Curve("", AnimProperty::ScaleY, {{0, 1}});
    auto press = std::make_shared<AnimationClip>("HandPress");
    press->Curve("", AnimProperty::ScaleX, {{0, 1}, {0.2f, 0.8f}}).Curve("", AnimProperty::ScaleY, {{0, 1}, {0.2f, 0.8f}});
    auto up = std::make_shared<AnimationClip>("HandUp");
    // Starts at 0.8, where the press ends, so the release does not jump.
    up->Curve("", AnimProperty::ScaleX, {{0, 0.8f}, {0.2f, 1}}).Curve("", AnimProperty::ScaleY, {{0, 0.8f}, {0.2f, 1}});
    auto c = std::make_shared<AnimatorController>("Hand");
    // The trigger names differ in letter case and must be spelled exactly so here, in the
    // transitions and wherever they are set.
    c->Trigger("Hand_Press").Trigger("hand_UP");
    c->State("Idle", idle).State("Press", press).State("Up", up);
    // Transitions from any state let a press or a release start whatever is playing. None leads
    // back to Idle, but Up ends at scale 1, which looks the same.
    c->AnyStateTransition("Press", {{"Hand_Press", ConditionMode::If, 0}});
    c->AnyStateTransition("Up", {{"hand_UP", ConditionMode::If, 0}});
    c->defaultState = "Idle";
    return ControllerPtr(c);
  }();
  return controller;
}

// Adds the tooltips, the backdrop and the guard to a level window that is already built. The
// Gameplay fields for the containers and buttons must be set first, because they decide the
// parents. Missing reset buttons or opponent view just leave out their tooltips.
void AddLessonParts(GameObject* root, Gameplay* gp) {
  GameObject* safe = root->Find("SafeArea");
  GameObject* normal = gp->NormalGamePlay.Get();
  GameObject* powers = gp->PowerUpContainer.Get();
  gp->ChooseTheme = AddTooltip(normal ? normal : safe, "ChooseTheme", "txtTipTheme", {0, 330}, true);
  if (GameObject* r = gp->Reset_P.Get()) gp->ResetToolTip_P = AddTooltip(r, "ResetToolTip", "txtTipReset", {-90, -95}, true);
  if (GameObject* r = gp->Reset_L.Get()) gp->ResetToolTip_L = AddTooltip(r, "ResetToolTip", "txtTipReset", {-90, 95}, false);
  // The power tooltips belong to their buttons: above the button in the portrait row (the first button's
  // nudged right to stay on the screen), beside it in the landscape column.
  GameObject* powerRow = powers ? powers : safe;
  // Without its button, a power tooltip hangs on the power container, or on the safe area if that
  // is missing too.
  GameObject* preview = gp->btnPreviewPower.Get() ? gp->btnPreviewPower.Get() : powerRow;
  GameObject* magnet = gp->btnHintPower.Get() ? gp->btnHintPower.Get() : powerRow;
  // The names run crosswise: HintToolTip belongs to the preview button, and PutToolTip to
  // btnHintPower.
  gp->HintToolTip = AddTooltip(preview, "HintToolTip", "txtTipPreview", {0, 120}, false);
  gp->PutToolTip = AddTooltip(magnet, "PutToolTip", "txtTipMagnet", {20, 120}, false);
  for (GameObject* tip : {gp->HintToolTip.Get(), gp->PutToolTip.Get()}) {
    const RectTransform* rt = RectTransform::Of(tip);
    CustomAnchorSetter* a = tip->AddComponent<CustomAnchorSetter>();
    a->doUpdatePosition = true;
    // Takes over the position given just above as the portrait one, so the two placements, such as
    // {20, 120} for PutToolTip, are written only once.
    a->Position_P = rt->anchoredPosition();
    a->Position_L = {200, 0};
  }
  if (GameObject* o = gp->otherPlayerBoardView.Get())
    gp->MultiplayerToolTip = AddTooltip(o, "MultiplayerToolTip", "txtTipOpponent", {110, -280}, true);

  // The dimming backdrop of the powers and the completion fades itself in and out; drawn over the level,
  // under the group a power places, it takes every touch meanwhile.
  GameObject* bg = gp->HelpBG.Get();
  // A backdrop the window already has is kept and only gets the parts below.
  if (!bg) {
    bg = AddStretchChild(safe, "HelpBG");
    AddImage(bg, Color{0, 0, 0, 0});
    bg->SetActive(false);
    gp->HelpBG = bg;
  }
  // Has to come before the canvas is fetched: the backdrop made above is given only an image here,
  // and the canvas pointer is used without a null check.
  HitTester::AddTo(bg);
  HelpBGAnim* fade = bg->AddComponent<HelpBGAnim>();
  fade->bgImage = bg->GetComponent<Image>();
  fade->bgCanvas = bg->GetComponent<Canvas>();
  fade->bgCanvas->sortingOrder = 1;

  // Goes on the root because LessonGuard::Start looks for Gameplay on its own object.
  root->AddComponent<LessonGuard>();
}

// Must run before any of these windows is opened by name or the combo power is started through
// comboPowerStarter.
void RegisterLessonTemplates() {
  Gameplay::comboPowerStarter = [](Gameplay& g) { g.StartRoutine("onCallVideoPower", g.onCallVideoPower()); };
  WindowTemplates::Register("HelpObj", BuildHelpObj);
  WindowTemplates::Register("HelpComboPower", BuildHelpComboPower);
  WindowTemplates::Register("HintPowerNotification", BuildHintPowerNotification);
}

// Connects the two power buttons to Gameplay, first through its fields and then by name. A button
// that is not found, or has no Button component, is skipped.
void LessonGuard::Start() {
  Gameplay* g = gameObject()->GetComponent<Gameplay>();
  if (!g) return;
  // The listeners hold a handle instead of a raw pointer, so a press after Gameplay is gone does
  // nothing.
  Handle<Gameplay> h = g;
  GameObject* hint = g->btnHintPower.Get() ? g->btnHintPower.Get() : gameObject()->Find("btnHintPower");
  GameObject* preview = g->btnPreviewPower.Get() ? g->btnPreviewPower.Get() : nullptr;
  if (!hint || !preview) {
    // The buttons by name wherever the display put them.
    std::vector<GameObject*> stack{gameObject()};
    // Walks the whole tree with an explicit stack. The first match for a name is kept, and a
    // button already known from its field is not replaced.
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!hint && o->name() == "btnHintPower") hint = o;
      if (!preview && o->name() == "btnPreviewPower") preview = o;
      for (const auto& c : o->children()) stack.push_back(c.get());
    }
  }
  if (Button* b = hint ? hint->GetComponent<Button>() : nullptr)
    b->AddListener([h] { if (Gameplay* p = h.Get()) p->OnHintPowerButtonPressed(); });
  if (Button* b = preview ? preview->GetComponent<Button>() : nullptr)
    b->AddListener([h] { if (Gameplay* p = h.Get()) p->OnPreviewPowerButtonPressed(); });
}

// Lifts the pause only if one of the two flags says that it is held here, so that closing the
// window in the middle of a lesson or power does not leave the game paused. A pause set by
// something else is left alone.
void LessonGuard::OnDisable() {
  if (!holdsClock && !powerHoldsClock) return;
  holdsClock = powerHoldsClock = false;
  Constants::isGamePause = false;
}

}  // namespace pel
