// The lives panel (see life_panel.h).
#include "kit/lives/life_panel.h"

#include "kit/lives/life_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/localization_extention.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/core/constants.h"

namespace pel {

// Subscribes first and then asks the controller to raise its count, so the panel fills in at once
// instead of waiting for a change. That event reaches every listening panel, not just this one.
void LifePanel::OnEnable() {
  timerSub_ = LifeController::OnLifeTimerUpdateEvent.Subscribe(this, [this](const std::string& t) { OnLifeTimerUpdate(t); });
  countSub_ = LifeController::OnLifeCountUpdatedEvent.Subscribe(
      this, [this](int n, bool full) { OnLifeCountUpdated(n, full); });
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale& l) { onLocalchange(&l); });
  if (LifeController* c = LifeController::Instance()) c->UpdateLivesData();
  Invoke("callonLocalchange", 0.1, [this] { callonLocalchange(); });
}

void LifePanel::OnDisable() {
  LifeController::OnLifeTimerUpdateEvent.Unsubscribe(timerSub_);
  LifeController::OnLifeCountUpdatedEvent.Unsubscribe(countSub_);
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  timerSub_ = countSub_ = localeSub_ = 0;
}

// Lets a copy made from a template point at its own texts and add button; a new handle to a child
// object needs a line here too.
void LifePanel::RemapReferences(const CloneMap& map) {
  map.Remap(txtLives);
  map.Remap(txtRefillTime);
  map.Remap(addBtn);
}

// The check can itself mark a run-out window as ended. A result of 0 or -1 both mean that no
// window runs.
bool LifePanel::InfiniteWindowRuns() const {
  LifeController* c = LifeController::Instance();
  return c != nullptr && c->CheckForInfiniteEnergyTimer() > 0;
}

// The number is updated in every case, but during an infinite-energy window the refill text and
// the add button stay as they are. Otherwise 5 of 5 shows the full text and hides the button, and
// 4 of 5 shows the button with the time left.
void LifePanel::OnLifeCountUpdated(int livesCount, bool isFull) {
  if (Text* t = txtLives.Get()) t->SetText(std::to_string(livesCount));
  if (InfiniteWindowRuns()) return;
  if (isFull) {
    if (Text* t = txtRefillTime.Get()) ShowTextById(t->gameObject(), "txt_full");
    if (GameObject* b = addBtn.Get()) b->SetActive(false);
  } else {
    if (GameObject* b = addBtn.Get()) b->SetActive(true);
    // While the countdown runs the panel reads its current value at once (shown, or just below full),
    // not the template's bare text or the full mark until the next tick.
    LifeController* c = LifeController::Instance();
    if (c != nullptr && c->countdownScheduled()) OnLifeTimerUpdate(LifeController::CountdownText(c->RefillTime));
  }
}

void LifePanel::OnLifeTimerUpdate(const std::string& timer) {
  if (Text* t = txtRefillTime.Get()) ShowTextById(t->gameObject(), "txt_lifein", timer);
}

void LifePanel::onLocalchange(const Locale* locale) {
  (void)locale;
  LifeController* c = LifeController::Instance();
  // Only the full text needs redoing here, because no tick will rewrite it. Below the maximum the
  // next countdown tick sets the label again, and during an infinite-energy window the label is
  // left alone.
  if (c == nullptr || InfiniteWindowRuns() || c->livesCount != c->maxLivesCount) return;
  if (Text* t = txtRefillTime.Get()) ShowTextById(t->gameObject(), "txt_full");
}

// The checks come before the input lock and the sound, so a tap that is refused, or made with full
// lives, has no effect at all. An unset searchAllowsLifeButton counts as permission.
void LifePanel::OnLifeButtonClick() {
  if (!InputController::canInput()) return;
  if (searchAllowsLifeButton && !searchAllowsLifeButton()) return;
  LifeController* c = LifeController::Instance();
  if (c == nullptr || c->livesCount >= c->maxLivesCount) return;
  InputController::DisableInputForDelay(0.7f);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->PlayButtonCloseSound();
  // The popup opens only after the short delay; the lock set above keeps further taps out in the
  // meantime, as long as the delay stays below 0.7 s.
  Invoke("OnLifeButton", Constants::MethodInvokeDelay(), [this] { OnLifeButton(); });
}

void LifePanel::OnLifeButton() {
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("LifeRefillPopup", false, true);
}

// Builds the panel as one large button, with positions counted from its centre. For a size of 200
// by 60 the heart is 48 wide at -70, the refill text 100 wide at 10 and the add box 36 wide at 76,
// which leaves 6 units free at either end.
LifePanel* AddLifePanel(GameObject* parent, Vec2 size, Vec2 offset) {
  Button* button = AddButton(parent, "LifePanel", "@", size, offset, popup::kPanel);
  GameObject* root = button->gameObject();
  // The button's own label is switched off, since the panel brings its own texts.
  if (GameObject* label = root->Find("Text")) label->SetActive(false);
  LifePanel* panel = root->AddComponent<LifePanel>();
  GameObject* heart = AddBox(root, "imgLife", {size.y - 12, size.y - 12}, {-size.x / 2 + size.y / 2, 0});
  AddImage(heart, popup::kStop);
  // The count is a plain text: no text id, so a change of language leaves the number alone.
  GameObject* countObject = AddBox(heart, "txtLives", {size.y - 12, size.y - 12}, {0, 0});
  Text* count = countObject->AddComponent<Text>();
  count->fontSize = 30;
  count->alignment = TextAnchor::MiddleCenter;
  // The number takes no taps itself, so it does not get in the way of the button beneath.
  count->raycastTarget = false;
  panel->txtLives = count;
  Text* refill = AddValueText(root, "txtRefillTime", "txt_lifein", {size.x - size.y - 40, size.y}, {size.y / 2 - 20, 0}, 22);
  // One line always: a countdown broken over two lines ("Otra en" above "19:55") reads badly in the small
  // panel, so a text too wide for the label takes a smaller size instead.
  refill->wrap = false;
  refill->bestFit = true;
  refill->bestFitMin = 12;
  refill->bestFitMax = 22;
  panel->txtRefillTime = refill;
  GameObject* add = AddBox(root, "addBtn", {size.y - 24, size.y - 24}, {size.x / 2 - size.y / 2 + 6, 0});
  AddImage(add, popup::kGo);
  AddTextById(add, "txt_plus", "txt_lifePlus", {size.y - 24, size.y - 24}, {0, 0}, 30);
  // Starts hidden, and OnLifeCountUpdated shows it once a count below the maximum arrives. The box
  // has no click handler of its own here; the tap is bound to the whole panel.
  add->SetActive(false);
  panel->addBtn = add;
  button->BindTemplate(panel, &LifePanel::OnLifeButtonClick);
  return panel;
}

}  // namespace pel
