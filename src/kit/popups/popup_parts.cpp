// Shared popup parts (popup_parts.h).
#include "kit/popups/popup_parts.h"

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/locale_formatted_text.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/core/constants.h"

namespace pel {

// Gives popups their shared behaviour: gated taps, delayed closing, texts by id with a value,
// flying coins and an on/off switch. A button handler asks the gate first and stops on false; an
// accepted tap locks the gate at once, so a second press within the lock is refused even while the
// close is still waiting. Builders and drawing functions meet through child names and paths, so a
// renamed child must be renamed in both. Work that runs later holds objects by handle and looks
// them up again.
bool AcceptPopupTap(float lockSeconds, bool closeSound) {
  if (!InputController::canInput()) return false;
  InputController::DisableInputForDelay(lockSeconds);
  if (UIAudioController* audio = UIAudioController::Instance()) {
    if (closeSound) audio->PlayButtonCloseSound();
    else audio->OnButtonTap();
  }
  return true;
}

void ClosePopupLater(Component& owner) {
  Handle<GameObject> window = owner.gameObject();
  owner.Invoke("ClosePopup", Constants::MethodInvokeDelay(), [window] {
    StackManager* stack = StackManager::Instance();
    // The back step acts on whatever window is on top, so without this comparison a window opened
    // during the delay would be closed in place of the owner's.
    if (stack && window.Get() && stack->PeekScreen() == window.Get()) stack->OnBackButtonPressed(true);
  });
}

void ShowTextById(GameObject* textObject, std::string_view id, std::optional<std::string> value) {
  Text* t = textObject ? textObject->GetComponent<Text>() : nullptr;
  if (!t) return;
  std::string shown = LocalizedText(id);
  if (shown.empty()) shown = BuiltInEnglishText(id);
  // A text that is just "@" is shown as nothing; testing it after the fallback covers both
  // sources.
  if (shown == "@") shown.clear();
  if (value) {
    // Only the first marker is replaced: "+###" with "25" becomes "+25", and a text without a
    // marker stays as it is.
    const auto at = shown.find("###");
    if (at != std::string::npos) shown.replace(at, 3, *value);
  }
  t->SetText(shown);
  // The text is already on screen here; these branches hand over the id, and the value if there is
  // one, through the formatted component when the object has it.
  if (!value) {
    LocalizationExtention::setTextWithID(t, id);
  } else if (Locale_FormattedText* f = textObject->GetComponent<Locale_FormattedText>()) {
    LocalizationExtention::setTextWithkey(f, id, *value, "###");
  } else {
    LocalizationExtention::setFormattedTextWithID(t, id, TextFormation("###", *value));
  }
}

Text* AddValueText(GameObject* parent, const std::string& name, const std::string& id, Vec2 size, Vec2 offset,
                   int fontSize, Color color) {
  GameObject* o = AddBox(parent, name, size, offset);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  o->AddComponent<Locale_FormattedText>()->txtID = id;
  return t;
}

void MakeValueText(GameObject* textObject, const std::string& id) {
  if (!textObject) return;
  // The plain by-id component goes first, so that it does not sit beside the formatted one on the
  // same text.
  textObject->RemoveComponent<LocaleText_uGUI>();
  textObject->AddComponent<Locale_FormattedText>()->txtID = id;
}

Text* TextAt(GameObject* window, std::string_view path) {
  GameObject* o = window ? window->Find(std::string(path)) : nullptr;
  return o ? o->GetComponent<Text>() : nullptr;
}

Routine FlyCoins(Handle<GameObject> origin, Handle<GameObject> target, int count) {
  for (int i = 0; i < count; ++i) {
    // The first copy leaves at once: five copies start over 0.16 s and the last lands about 0.51 s
    // after the start.
    if (i > 0) co_await WaitSeconds{0.04};
    // Both ends are looked up again on each round, since either may be destroyed while the routine
    // waits.
    GameObject* from = origin.Get();
    GameObject* to = target.Get();
    Engine* e = Engine::Current();
    if (!from || !to || !e) co_return;
    GameObject* copy = e->Instantiate(*from, from->parent());
    copy->SetName("FlyingCoin");
    for (Text* t : copy->GetComponentsInChildren<Text>(true)) t->SetEnabled(false);
    copy->SetLocalScale({1, 1, 1});
    copy->SetPosition(from->position());
    // The copy is switched on explicitly, so an inactive origin still gives visible coins.
    copy->SetActive(true);
    if (auto* rt = copy->GetComponent<RectTransform>())
      if (auto* trt = to->GetComponent<RectTransform>()) rt->SetSizeDelta(trt->sizeDelta());
    // The copy may be removed before its move ends, so the completion goes through a handle and
    // not the raw pointer.
    Handle<GameObject> fly = copy;
    TweenMove(copy, to->position(), 0.35).OnComplete([fly] {
      if (GameObject* o = fly.Get())
        if (Engine* en = Engine::Current()) en->Destroy(o);
    });
  }
}

GameObject* AddOnOffSwitch(GameObject* parent, const std::string& name, Vec2 pos) {
  GameObject* toggle = AddBox(parent, name, {130, 56}, pos);
  // The image is fully transparent and is there to catch the pointer; the visible parts turn their
  // raycast target off, so a tap on them reaches the button.
  AddImage(toggle, Color{0, 0, 0, 0});
  toggle->AddComponent<Button>();
  GameObject* track = AddBox(toggle, "btnOn", {110, 46});
  AddImage(track, Color{0.35f, 0.37f, 0.45f, 1})->raycastTarget = false;
  AddImage(AddStretchChild(track, "btnEnable_sliced"), Color{0.25f, 0.6f, 0.4f, 1})->raycastTarget = false;
  GameObject* knob = AddBox(track, "btnOn_sliced", {40, 40}, {30, 0});
  AddImage(knob, Color::White())->raycastTarget = false;
  return toggle;
}

void DrawOnOffSwitch(GameObject* toggle, bool on, float seconds, Color onBadge, Color offBadge) {
  if (!toggle) return;
  if (GameObject* knob = toggle->Find("btnOn/btnOn_sliced")) {
    if (Image* img = knob->GetComponent<Image>()) img->color = on ? onBadge : offBadge;
    RectTransform* rt = knob->GetComponent<RectTransform>();
    // A running move is stopped even when drawing at once, or it would go on and overwrite the new
    // position.
    KillTweens(rt);
    // The track is 110 wide and the knob 40: at 30 the knob's edge is at 50, 5 short of the
    // track's end at 55.
    const float x = on ? 30.0f : -30.0f;
    if (seconds <= 0) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    else TweenAnchorPosX(rt, x, seconds).SetEase(Ease::Linear).SetUnscaled();
  }
  if (GameObject* lit = toggle->Find("btnOn/btnEnable_sliced")) {
    if (Image* img = lit->GetComponent<Image>()) {
      KillTweens(img);
      if (seconds <= 0) img->color.a = on ? 1.0f : 0.0f;
      else TweenFade(img, on ? 1.0f : 0.0f, seconds).SetEase(Ease::Linear).SetUnscaled();
    }
  }
}

}  // namespace pel
