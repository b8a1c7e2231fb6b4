// The life refill popup and its thanks window (see life_refill_popup.h).
#include "lives/life_refill_popup.h"

#include <algorithm>
#include <string>

#include "kit/lives/life_controller.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "platform/base/log.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "kit/popups/video_popups.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {
constexpr float kTapLock = 0.7f;
}

// Settings come first, then the subscriptions, then the texts. The price written on the button and
// the price OnPlayOnButton charges are the same field, coinValue, so the two agree for as long as
// the popup is open.
void LifeRefillPopup::OnEnable() {
  const RemoteConfigData& d = RemoteConfig::Data();
  // A price below 0 would pay the player for the refill, and a video of no lives would cost a video
  // for nothing: both keep their defaults.
  energy_refill_Video_Value = d.Energy_refill_Video_Value > 0 ? d.Energy_refill_Video_Value : 3;
  // A price of 0 is accepted and makes the refill free: Refill then takes its branch without a
  // payment. A remote -5 becomes 200, while 0 stays 0. The video value differs, since 0 lives is
  // refused there and becomes 3.
  coinValue = d.energy_refill_coin >= 0 ? d.energy_refill_coin : 200;
  if (d.Energy_refill_Video_Value <= 0 || d.energy_refill_coin < 0)
    LogWarning("LifeRefillPopup", "remote refill values out of range: video " + std::to_string(d.Energy_refill_Video_Value) +
                                      ", coins " + std::to_string(d.energy_refill_coin) + "; defaults kept");
  countSub_ = LifeController::OnLifeCountUpdatedEvent.Subscribe(this, [this](int n, bool full) { OnLifeCountUpdated(n, full); });
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  LifeController* c = LifeController::Instance();
  // Without a controller the count reads as 0, so the popup shows its out-of-lives face.
  const int lives = c ? c->livesCount : 0;
  if (lives > 0) {
    if (Text* t = YouHaveText.Get()) ShowTextById(t->gameObject(), "txtyouHave", std::to_string(lives));
    if (Text* t = EnergyTitleText.Get()) ShowTextById(t->gameObject(), "txtneedenergy");
    if (GameObject* o = NoEnergyobj.Get()) o->SetActive(false);
    if (GameObject* o = YouHave.Get()) o->SetActive(true);
  } else {
    if (Text* t = EnergyTitleText.Get()) ShowTextById(t->gameObject(), "txt_outenergy");
    if (GameObject* o = NoEnergyobj.Get()) o->SetActive(true);
    if (GameObject* o = YouHave.Get()) o->SetActive(false);
  }
  if (Text* t = EnergyRefillcoinText.Get()) t->SetText(std::to_string(coinValue));
  if (GameObject* v = vediobutton.Get()) ShowTextById(v->Find("Text"), "txt_lifeVideo", std::to_string(energy_refill_Video_Value));
}

// The three callbacks capture this, so they must not stay subscribed once the popup is switched
// off. The ids go back to 0, the value they hold before any subscription.
void LifeRefillPopup::OnDisable() {
  LifeController::OnLifeCountUpdatedEvent.Unsubscribe(countSub_);
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  countSub_ = completedSub_ = failedSub_ = 0;
}

// BuildRefillPopup points these handles at the template's own objects. Here a copy turns them to
// its own children, so a new handle field needs a line here too, or the copy would go on naming
// the template's object.
void LifeRefillPopup::RemapReferences(const CloneMap& map) {
  map.Remap(EnergyRefillcoinText);
  map.Remap(EnergyTitleText);
  map.Remap(YouHaveText);
  map.Remap(NoEnergyobj);
  map.Remap(YouHave);
  map.Remap(vediobutton);
  map.Remap(Coinbutton);
}

// A full count leaves nothing to refill, so the popup closes itself. It does so only as the top
// screen, because the back press is meant for this popup and not for a window opened above it.
void LifeRefillPopup::OnLifeCountUpdated(int livesCount, bool isFull) {
  (void)livesCount;
  if (!isFull) return;
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

void LifeRefillPopup::OnGetItFreeButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  Invoke("OnGetItFreeButton", Constants::MethodInvokeDelay(), [this] { OnGetItFreeButton(); });
}

void LifeRefillPopup::OnGetItFreeButton() {
  if (StackManager::Instance() == nullptr) return;
  // The flag is set inside a callback handed to the request, not by this method. Until that
  // callback has run, AdMobAds_OnAdVideoCompleted treats a finished video as one the popup did not
  // ask for.
  RequestRewardedVideo(
      AdPlacement::NotDefine, [this] { videoRequested_ = true; }, [] { InputController::DisableInputForDelay(kVideoLock); });
}

void LifeRefillPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // Another window's video, or one this popup did not ask for (or was already paid for), pays nothing.
  if (placement != AdPlacement::NotDefine || !videoRequested_) return;
  // Cleared before the lives are granted, so a second completion event for the same request stops
  // at the check above and pays nothing.
  videoRequested_ = false;
  InputController::DisableInputForDelay(kVideoLock);
  OnVideoAdCompleted();
}

// A failed video ends the request. A completion that arrives later with this placement is ignored
// until the player asks for another video.
void LifeRefillPopup::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  if (placement == AdPlacement::NotDefine) videoRequested_ = false;
}

void LifeRefillPopup::OnVideoAdCompleted() { Refill(energy_refill_Video_Value, kVideoPayDelay); }

void LifeRefillPopup::OnPlayOnButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  Invoke("OnPlayOnButton", Constants::MethodInvokeDelay(), [this] { OnPlayOnButton(); });
}

// Too few coins opens the coin shop and leaves this popup where it is. With a price of 200, a
// player holding 150 goes to the shop, while one holding exactly 200 goes on to the refill.
void LifeRefillPopup::OnPlayOnButton() {
  UserProfile* profile = UserProfile::Instance();
  StackManager* stack = StackManager::Instance();
  if (profile == nullptr || stack == nullptr) return;
  if (profile->GetTotalCoin() < coinValue) {
    stack->SpawnUIScreen("CoinShopPopup", false, true);
    return;
  }
  LifeController* c = LifeController::Instance();
  // Asks for the whole maximum whatever the count is now; Refill works out how many of those lives
  // are really new for the thanks window.
  Refill(c ? c->maxLivesCount : 0, 0, coinValue);
}

// Fills up the lives like the coin button, but leaves the price at its default of 0, so no coins
// are taken.
void LifeRefillPopup::OnBuyCompleted() {
  LifeController* c = LifeController::Instance();
  Refill(c ? c->maxLivesCount : 0, 0);
}

void LifeRefillPopup::Refill(int lives, double delay, int price) {
  LifeController* c = LifeController::Instance();
  if (c == nullptr) return;
  const int before = c->livesCount;
  // Worked out before the grant, which changes livesCount. With a maximum of 5 and 4 lives held, a
  // video of 3 gives min(3, 1) = 1, so the thanks says 1. With 6 held the difference is -1 and the
  // clamp makes it 0.
  const int added = std::clamp(std::min(lives, c->maxLivesCount - before), 0, c->maxLivesCount);
  // The thanks may run after the popup has been destroyed, so it keeps a handle, which then gives
  // null, and not a raw pointer.
  Handle<GameObject> self = gameObject();
  auto thanks = [self, added] {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr) return;
    if (self.Get() && stack->PeekScreen() == self.Get()) stack->OnBackButtonPressed(true);
    GameObject* w = stack->SpawnUIScreen("ThanksForLife", false, true);
    if (auto* t = w ? w->GetComponent<ThanksForLife>() : nullptr) t->LifeRefillValue = added;
  };
  // The lives are written to the file at once, not at the frame's end with the other settings: a
  // program killed before the frame ends must not lose the lives a video earned. Lives bought with
  // coins are one durable step with their payment (the profile commits the lives and a note of the
  // payment together, then pays the record), so no stop between the two writes keeps the one without
  // the other.
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;  // taken before the popup closes
  // Holds the controller and the store but not this, because in the branch without a delay it runs
  // after the popup has been told to close.
  auto grant = [store, c, lives, price] {
    if (price > 0) {
      UserProfile* profile = UserProfile::Instance();
      if (profile == nullptr || !profile->BuyWithCoins(price, "lives", [c, lives](SettingsStore&) { c->OnLifeRefilled(lives, false); }))
        LogWarning("LifeRefillPopup", "the lives were not bought: the coins no longer pay for them");
      return;
    }
    c->OnLifeRefilled(lives, false);
    if (store == nullptr) return;
    // A failed save is only logged. The lives stay granted in memory.
    if (Status saved = store->Save(); !saved) LogWarning("LifeRefillPopup", "the refilled lives wait for the next save: " + saved.error());
  };
  if (delay <= 0) {
    // Closed first, so the full count the refill announces finds this popup gone.
    StackManager* stack = StackManager::Instance();
    if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
    grant();
    thanks();
    return;
  }
  // The video path ends up here with its 0.5 s delay: lives first, thanks later. The coin path
  // passes 0 and takes the branch above.
  grant();
  // The thanks belongs to the controller's clock: a full count may close this popup meanwhile.
  c->Invoke("ThanksForLife", delay, thanks);
}

void LifeRefillPopup::OnAddCoinButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  // The delayed step captures nothing of the popup and looks the stack up when it runs.
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("CoinShopPopup", false, true);
  });
}

void LifeRefillPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(kTapLock, true)) ClosePopupLater(*this);
}

void ThanksForLife::Start() {
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(UIAudioController::LoadClip("Sounds/LifeRefilled"));
  // Refill writes LifeRefillValue only after SpawnUIScreen has returned the window. The wait makes
  // sure the text reads the number set there and not the initial 0.
  Invoke("ShowValue", 0.2, [this] {
    if (Text* t = txtCoinValue.Get()) t->SetText(" + " + std::to_string(LifeRefillValue));
  });
}

void ThanksForLife::OnOkButtonPressed() {
  if (AcceptPopupTap(kTapLock)) ClosePopupLater(*this);
}

namespace {

// Builds the template that shown copies are made from. Texts holding a number get only a
// placeholder here, because OnEnable fills them in from the current settings and life count.
std::unique_ptr<GameObject> BuildRefillPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LifeRefillPopup* popup = root->AddComponent<LifeRefillPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 560}, popup::kPanel);
  popup->EnergyTitleText = AddTextById(content, "txt_title", "txtneedenergy", {460, 70}, {0, 220}, 40);
  GameObject* heart = AddBox(content, "imgLife", {110, 110}, {0, 120});
  AddImage(heart, popup::kStop);
  GameObject* none = AddBox(content, "NoEnergy", {440, 50}, {0, 40});
  AddTextById(none, "txt_noEnergy", "txt_noLivesLeft", {440, 50}, {0, 0}, 28, popup::kGold);
  popup->NoEnergyobj = none;
  // Sits at the same place as the NoEnergy box. OnEnable switches one on and the other off, so the
  // two never overlap on screen.
  GameObject* have = AddBox(content, "YouHave", {440, 50}, {0, 40});
  popup->YouHaveText = AddValueText(have, "txtyouHave", "txtyouHave", {440, 50}, {0, 0}, 28);
  popup->YouHave = have;
  // The buttons form two columns, 210 wide and centred at -115 and 115. They span -220 to -10 and
  // 10 to 220, which leaves a gap of 20 and fits the panel of 500.
  Button* video = AddButton(content, "btnVideo", "txt_lifeVideo", {210, 90}, {-115, -70}, popup::kGo);
  MakeValueText(video->gameObject()->Find("Text"), "txt_lifeVideo");
  video->BindTemplate(popup, &LifeRefillPopup::OnGetItFreeButtonPressed);
  popup->vediobutton = video->gameObject();
  Button* coins = AddButton(content, "btnCoins", "@", {210, 90}, {115, -70}, popup::kGold);
  coins->BindTemplate(popup, &LifeRefillPopup::OnPlayOnButtonPressed);
  popup->EnergyRefillcoinText = coins->gameObject()->Find("Text")->GetComponent<Text>();
  // The face of this button is a bare price written by OnEnable, so the locale component goes and
  // cannot put a looked-up text in its place.
  coins->gameObject()->Find("Text")->RemoveComponent<LocaleText_uGUI>();
  popup->Coinbutton = coins->gameObject();
  // The way to the coin shop: a lighter face than the panel, so it reads as a button.
  AddButton(content, "btnAddCoin", "txt_menuCoins", {210, 64}, {-115, -180}, Color{0.3f, 0.36f, 0.55f, 1})
      ->BindTemplate(popup, &LifeRefillPopup::OnAddCoinButtonPressed);
  AddButton(content, "btnClose", "txt_close", {210, 64}, {115, -180}, popup::kStop)
      ->BindTemplate(popup, &LifeRefillPopup::OnCloseButtonPressed);
  return root;
}

std::unique_ptr<GameObject> BuildThanks(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  ThanksForLife* thanks = root->AddComponent<ThanksForLife>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {460, 400}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_livesAdded", {420, 70}, {0, 130}, 40);
  GameObject* heart = AddBox(content, "imgLife", {100, 100}, {-60, 20});
  AddImage(heart, popup::kStop);
  // The text starts out empty and gets its number from ThanksForLife::Start.
  GameObject* value = AddBox(content, "txtCoinValue", {160, 80}, {70, 20});
  Text* t = value->AddComponent<Text>();
  t->fontSize = 48;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  thanks->txtCoinValue = t;
  AddButton(content, "btnOk", "txt_ok", {220, 70}, {0, -130}, popup::kGo)->BindTemplate(thanks, &ThanksForLife::OnOkButtonPressed);
  return root;
}

}  // namespace

// Refill opens the thanks window by the string "ThanksForLife", so the name registered here must
// stay the same as the one used there.
void RegisterLifeRefillWindowTemplates() {
  WindowTemplates::Register("LifeRefillPopup", BuildRefillPopup);
  WindowTemplates::Register("ThanksForLife", BuildThanks);
}

}  // namespace pel
