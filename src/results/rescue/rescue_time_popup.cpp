// The rescue popups (rescue_time_popup.h): opening, the video and coin attempts, the success by mode, the
// way out, the back key, and their templates.
#include "results/rescue/rescue_time_popup.h"

#include <algorithm>
#include <string>

#include "state/session/level_session.h"
#include "kit/palette.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "kit/art/result_art.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr char kTag[] = "RescueTimePopup";
// Shared by the button handlers through Accept. It keeps a quick second tap from queueing the same
// delayed action again, which matters most for the button that spends coins.
constexpr float kTapLock = 0.7f;
constexpr double kAddTimeDelay = 0.35;

StackManager* Stack() { return StackManager::instance.Get(); }

// Gives null when there is no stack, so a caller that uses the result has to check it.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = Stack();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

// The input gate, the tap lock and the tap (or close) sound; false while input is closed.
bool Accept(bool closeSound = false) { return AcceptPopupTap(kTapLock, closeSound); }

// Without a profile the answer is Classic, so Success and OnCloseButton would then take the
// Classic route. OnPlayOnButton reads the profile itself and therefore never charges on this
// fallback.
GameModes Mode() {
  const UserProfile* p = UserProfile::instance.Get();
  return p ? p->GetGameMode() : GameModes::ClassicMode;
}

// The modes a rescue acts in: the Classic timed gift and the Expert countdown.
bool RescueMode(GameModes m) { return m == GameModes::ClassicMode || m == GameModes::ExpertMode; }

}  // namespace

// ------------------------------------------------------------------ opening

void RescueTimePopupBase::OpenCommon() {
  // A second call must not subscribe again or count the rescue twice, and a popup that has closed
  // cannot be opened again.
  if (opened_ || closed_) return;
  opened_ = true;
  // This has to run before SetHint: RescueTimePopup sets secondsValue to 45 in it, and the hint
  // prints that value.
  OpenOwn();
  SetHint();
  // Counts rescue offers in this level, whether or not the player accepts them.
  if (LevelSession* level = LevelSession::Current()) level->rescueCall += 1;
  // The text comes from the same coinValue that OnPlayOnButton charges, so a change to the price
  // has to be made before opening.
  SetObjectText(rescueAttemptcoinText, std::to_string(coinValue));
  // The events report the videos of other placements too, so the handlers filter by placement. The
  // ids are kept because Closing needs them to unsubscribe.
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  Invoke("SetHintAgain", 0.1, [this] { SetHint(); });
}

// Runs at opening and once more 0.1 later. The handle is looked up each time, so a missing text
// object is simply skipped.
void RescueTimePopupBase::SetHint() {
  if (GameObject* hint = rescueSecondsText.Get()) ShowTextById(hint, "txtRescueTimeHint", std::to_string(secondsValue));
}

void RescueTimePopupAB::OpenOwn() {
  instance_ = this;
  ShowObject(videoBtn_Green, true);
  // Cleared at opening, so the flag is true only after a rescue that succeeded; closing the popup
  // leaves it false.
  if (LevelSession* level = LevelSession::Current()) level->isGiftAchieved = false;
}

void RescueTimePopup::OpenOwn() {
  instance_ = this;
  secondsValue = 45;
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  // The fill needs a value from 0 to 1, so a stored 1.3 becomes 1 and -0.2 becomes 0. Without a
  // store the bar is empty.
  PreBarFillValue = store ? std::clamp(store->GetFloat("BarFill_value", 0), 0.0f, 1.0f) : 0.0f;
  if (GameObject* bar = barImage.Get())
    if (Image* img = bar->GetComponent<Image>()) img->fillAmount = PreBarFillValue;
  if (LevelSession* level = LevelSession::Current()) level->isGiftAchieved = false;
  const GameModes mode = Mode();
  // One template serves two modes: Classic shows the gift bar and hides the seconds hint, Expert
  // does the reverse. In another mode neither branch runs and the template's own state stays.
  if (mode == GameModes::ClassicMode) {
    ShowObject(GiftRescue, true);
    ShowObject(TimeRescue, false);
    ShowObject(rescueSecondsText, false);
    // The two texts are the labels of the video button and the coin button, so the same buttons
    // read differently in each mode.
    if (GameObject* t = getclaimText.Get()) ShowTextById(t, "txtClaimFreecaps");
    if (GameObject* t = playclaimText.Get()) ShowTextById(t, "txtClaimForOnly");
  } else if (mode == GameModes::ExpertMode) {
    ShowObject(GiftRescue, false);
    ShowObject(TimeRescue, true);
    ShowObject(rescueSecondsText, true);
    if (GameObject* t = getclaimText.Get()) ShowTextById(t, "txtGetFree");
    if (GameObject* t = playclaimText.Get()) ShowTextById(t, "txt_playOn");
  }
}

// ------------------------------------------------------------------ buttons

void RescueTimePopupBase::OnGetItFreeButtonPressed() {
  // Logged before the gate, so taps that are refused because input is closed appear in the log as
  // well.
  Log(kTag, std::string("11111 OnGetItFreeButtonPressed : ") + (InputController::canInput() ? "True" : "False"));
  if (!Accept()) return;
  // Marks an attempt as running. While it is set, OnBackButton does not call OnCloseButton, so the
  // level's result window is not opened in the middle of an attempt. Every path that gives up must
  // clear it again.
  isButtonClicked = true;
  Invoke("OnGetItFreeButton", Constants::MethodInvokeDelay(), [this] { OnGetItFreeButton(); });
}

void RescueTimePopupBase::OnPlayOnButtonPressed() {
  if (!Accept()) return;
  isButtonClicked = true;
  Invoke("OnPlayOnButton", Constants::MethodInvokeDelay(), [this] { OnPlayOnButton(); });
}

// Opening the shop is not a rescue attempt, so isButtonClicked stays as it is and the back key
// still closes the popup the normal way.
void RescueTimePopupBase::OnAddCoinButtonPressed() {
  if (!Accept()) return;
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [this] { OnAddCoinButton(); });
}

void RescueTimePopupBase::OnCloseButtonPressed() {
  if (!Accept(true)) return;
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

// There are three ways on: a notice when offline, the video itself when one is ready, and
// otherwise a waiting window. Only the middle one leaves isButtonClicked set, until the video
// reports its outcome.
void RescueTimePopupBase::OnGetItFreeButton() {
  if (!DeviceNetwork::isInternetAvailable()) {
    isButtonClicked = false;
    Spawn("ConnectionLostPopup");
    return;
  }
  // The waiting window may play the video later: its completion still pays, once.
  videoRequested_ = true;
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    InputController::DisableInputForDelay(2.0f);
    GoogleAdMobController::ShowRewardedAd(AdPlacement::RescueTimePopup);
    return;
  }
  isButtonClicked = false;
  // The waiting window gets this popup's placement, so that a video played from there passes the
  // placement test in AdMobAds_OnAdVideoCompleted.
  if (GameObject* w = Spawn("WatchMoreVideosPopup"))
    if (auto* more = w->GetComponent<WatchMoreVideosPopup>()) more->setPlacement(AdPlacement::RescueTimePopup, false);
}

// Dropping the request means that a completion arriving afterwards pays nothing until the player
// asks for a video again.
void RescueTimePopupBase::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  if (placement != AdPlacement::RescueTimePopup) return;
  isButtonClicked = false;
  videoRequested_ = false;
}

void RescueTimePopupBase::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // Three conditions must hold: the video belongs to this popup's placement, the popup is still
  // open, and it asked for a video.
  if (placement != AdPlacement::RescueTimePopup || closed_ || !videoRequested_) return;
  // Cleared at once and not after the delay, so a repeated completion event within the next 0.5
  // cannot schedule a second success.
  videoRequested_ = false;
  InputController::DisableInputForDelay(2.0f);
  Invoke("OnVideoAdCompleted", 0.5, [this] { OnVideoAdCompleted(); });
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideo_Rescue("rescue_time");
    a->LogWatchvideoRescueScreenExtratimeEvent();
  }
}

void RescueTimePopupBase::OnVideoAdCompleted() {
  // Checked again because the popup may have closed during the delay.
  if (closed_) return;
  if (Analytics* a = FirebaseController::analytics) a->LogWatchVideoOtherLocationEvent("rescuepopup");
  Success();
}

void RescueTimePopupBase::OnPlayOnButton() {
  UserProfile* p = UserProfile::instance.Get();
  // Only a mode the rescue acts in takes coins (elsewhere the success step would do nothing with them).
  if (!p || !RescueMode(p->GetGameMode())) {
    isButtonClicked = false;
    return;
  }
  // A negative coinValue counts as 0, because subtracting a negative price would add coins.
  const int price = std::max(0, coinValue);
  // An exact balance is enough: with a price of 100, 100 coins pay and 99 open the shop. Nothing
  // is retried after the shop; the player has to tap again.
  if (p->GetTotalCoin() < price) {
    isButtonClicked = false;
    Spawn("CoinShopPopup");
    return;
  }
  // The balance takes a negative change, while the spending record takes the price as a positive
  // number.
  p->UpdateTotalCoin(-price, CoinType::spentCoins, false);
  p->OnSpentCoinUpdate("rescue_time", price);
  Success();
}

void RescueTimePopupBase::OnAddCoinButton() { Spawn("CoinShopPopup"); }

// The common end of the video and coin attempts, reached only after the video was watched or the
// coins were taken. It neither checks nor charges anything itself.
void RescueTimePopupBase::Success() {
  StackManager* stack = Stack();
  switch (Mode()) {
    case GameModes::ClassicMode:
      isButtonClicked = true;
      // Set before the level-complete window is spawned, so the flag is already in place when that
      // window opens.
      if (LevelSession* level = LevelSession::Current()) level->isGiftAchieved = true;
      // The rescue popup goes first; if the new window were spawned before this, the back step
      // would meet that window on top instead.
      if (stack) stack->OnBackButtonPressed(true);
      Spawn("LevelCompletedPopupAB");
      break;
    case GameModes::ExpertMode:
      // With this set, OnBackButton answers true without running OnCloseButton. Otherwise a back
      // step that asks the popup would open LevelFailedPopupAB although the rescue succeeded.
      isButtonClicked = true;
      // The level window's display adds the time once this popup has gone.
      LevelSession::AddMoreTimeLater(kAddTimeDelay);
      if (stack) stack->OnBackButtonPressed(true);
      break;
    default:
      break;
  }
}

// The player declines the rescue: Classic goes on to the level-complete window with isGiftAchieved
// still false, Expert to the level-failed one. Any other mode just closes.
void RescueTimePopupBase::OnCloseButton() {
  if (closed_) return;
  StackManager* stack = Stack();
  // Popped only when it is on top, so that a window lying over this popup is not removed in its
  // place.
  if (stack && stack->PeekScreen() == gameObject()) stack->PopScreeen();
  const GameModes mode = Mode();
  if (mode == GameModes::ClassicMode) Spawn("LevelCompletedPopupAB");
  if (mode == GameModes::ExpertMode) Spawn("LevelFailedPopupAB");
  // Destruction comes last, after the next window has been spawned, because the steps before it
  // still use this object.
  if (Engine* e = engine()) e->Destroy(gameObject());
}

// False means that OnCloseButton has already dealt with the popup; true means that nothing was
// done here because an attempt is running or has succeeded.
bool RescueTimePopupBase::OnBackButton() {
  if (isButtonClicked) return true;
  OnCloseButton();
  return false;
}

void RescueTimePopupBase::Closing() {
  // Without opened_ there are no subscriptions to end, and closed_ makes the step run once.
  // Setting closed_ also turns delayed calls that are still pending, such as OnVideoAdCompleted
  // and OnCloseButton, into no-ops.
  if (closed_ || !opened_) return;
  closed_ = true;
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
}

// Lists the three handles that BuildRescueAB fills. A handle missing from the list would still
// point into the template after cloning, so a new one has to be added here too.
void RescueTimePopupAB::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&rescueSecondsText, &rescueAttemptcoinText, &videoBtn_Green}) map.Remap(*h);
}

void RescueTimePopup::RemapReferences(const CloneMap& map) {
  // Covers the two handles of the common parts and the seven that BuildRescue adds.
  // coinPurchasseText names the same object as rescueAttemptcoinText but is a separate handle, so
  // it is remapped by itself.
  for (Handle<GameObject>* h : {&rescueSecondsText, &rescueAttemptcoinText, &GiftRescue, &TimeRescue, &btn_Video, &getclaimText,
                                &playclaimText, &coinPurchasseText, &barImage})
    map.Remap(*h);
}

// ------------------------------------------------------------------ templates

namespace {


using Handler = void (RescueTimePopupBase::*)();

// Handlers are named through the base class, which lets the shared builders bind buttons for
// either popup.
Button* Bind(Button* b, RescueTimePopupBase* popup, Handler h) {
  b->BindTemplate(popup, h);
  return b;
}

// Dimmer, content, title, coin button and close; the video and coin buttons with their labels.
GameObject* BuildFrame(GameObject* root, RescueTimePopupBase* popup) {
  AddDimmer(root, {0, 0, 0, 0.6f});
  GameObject* safe = AddStretchChild(root, "SafeArea");
  GameObject* content = AddMainContent(safe, {540, 640}, palette::kRescuePanel);
  AddTextById(content, "txt_title", "txt_rescueTitle", {500, 70}, {0, 250}, 46);
  Button* coins = AddButton(content, "btnAddCoin", "txt_plus", {110, 60}, {190, 300}, palette::kBar);
  AddResultPicture(AddBox(coins->gameObject(), "imgCoin", {44, 44}, {-26, 0}), ResultPicture::Coin);
  Bind(coins, popup, &RescueTimePopupBase::OnAddCoinButtonPressed);
  Bind(AddButton(content, "btnClose", "txt_close", {130, 56}, {-190, 300}, popup::kStop), popup, &RescueTimePopupBase::OnCloseButtonPressed);
  popup->rescueSecondsText = AddValueText(content, "rescueSecondsText", "txtRescueTimeHint", {480, 80}, {0, 150}, 28)->gameObject();
  popup->rescueSecondsText->GetComponent<Text>()->wrap = true;
  root->AddComponent<ResultArtHolder>();
  return content;
}

// The label moves left to -70 to make room for the coin at 70 and the price at 140. The price box
// ends at 195, just inside the button's half width of 200.
Button* CoinButton(GameObject* content, RescueTimePopupBase* popup, const char* labelId) {
  Button* play = AddButton(content, "btnPlayOn", labelId, {400, 86}, {0, -130}, popup::kGold);
  if (GameObject* label = play->gameObject()->Find("Text")) {
    RectTransform* rt = label->GetComponent<RectTransform>();
    if (rt) rt->SetAnchoredPosition({-70, 0});
  }
  AddResultPicture(AddBox(play->gameObject(), "imgCoin", {44, 44}, {70, 0}), ResultPicture::Coin);
  // Left without text in the template; OpenCommon writes the price into it at opening.
  GameObject* price = AddBox(play->gameObject(), "rescueAttemptcoinText", {110, 60}, {140, 0});
  Text* t = price->AddComponent<Text>();
  t->fontSize = 32;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  popup->rescueAttemptcoinText = price;
  Bind(play, popup, &RescueTimePopupBase::OnPlayOnButtonPressed);
  return play;
}

std::unique_ptr<GameObject> BuildRescueAB(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  RescueTimePopupAB* popup = root->AddComponent<RescueTimePopupAB>();
  GameObject* content = BuildFrame(root.get(), popup);
  AddResultPicture(AddBox(content, "img_clock", {120, 120}, {0, 50}), ResultPicture::GiftBox);
  Button* video = AddButton(content, "videoBtn_Green", "txtGetFree", {400, 86}, {0, -30}, palette::kResultGreen);
  Bind(video, popup, &RescueTimePopupBase::OnGetItFreeButtonPressed);
  popup->videoBtn_Green = video->gameObject();
  CoinButton(content, popup, "txt_playOn");
  return root;
}

std::unique_ptr<GameObject> BuildRescue(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  RescueTimePopup* popup = root->AddComponent<RescueTimePopup>();
  GameObject* content = BuildFrame(root.get(), popup);
  // The Classic panel shows the gift bar; the Expert one a clock.
  GameObject* gift = AddBox(content, "GiftRescue", {480, 120}, {0, 50});
  GameObject* back = AddBox(gift, "bar", {360, 30}, {-40, 0});
  AddImage(back, Color{0.08f, 0.1f, 0.18f, 1})->raycastTarget = false;
  GameObject* fill = AddBox(back, "barImage", {352, 22});
  Image* img = AddImage(fill, popup::kGold);
  img->raycastTarget = false;
  // The fill is drawn through fillAmount. The 0 set here lasts only until OpenOwn puts in the
  // stored progress.
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0;
  popup->barImage = fill;
  AddResultPicture(AddBox(gift, "img-GiftBox", {90, 90}, {190, 0}), ResultPicture::GiftBox);
  popup->GiftRescue = gift;
  // It takes exactly the place of GiftRescue, and both are active in the template, so OpenOwn has
  // to hide one of them.
  GameObject* time = AddBox(content, "TimeRescue", {480, 120}, {0, 50});
  AddResultPicture(AddBox(time, "img_clock", {110, 110}), ResultPicture::StarSlot);
  popup->TimeRescue = time;
  Button* video = AddButton(content, "btn_Video", "txtGetFree", {400, 86}, {0, -30}, palette::kResultGreen);
  Bind(video, popup, &RescueTimePopupBase::OnGetItFreeButtonPressed);
  popup->btn_Video = video->gameObject();
  // The label is the child that AddButton names "Text". Its handle is kept because OpenOwn
  // replaces the words according to the mode.
  popup->getclaimText = video->gameObject()->Find("Text");
  Button* play = CoinButton(content, popup, "txt_playOn");
  popup->playclaimText = play->gameObject()->Find("Text");
  // Must follow CoinButton, which creates the price object and stores it in rescueAttemptcoinText.
  popup->coinPurchasseText = popup->rescueAttemptcoinText;
  return root;
}

}  // namespace

// Each popup has its own name and builder, so the caller picks the variant by the name it spawns.
void RegisterRescueWindows() {
  WindowTemplates::Register("RescueTimePopupAB", BuildRescueAB);
  WindowTemplates::Register("RescueTimePopup", BuildRescue);
}

}  // namespace pel
