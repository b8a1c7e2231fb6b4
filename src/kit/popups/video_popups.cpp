// Rewarded-video windows and the simulated video card (video_popups.h).
#include "kit/popups/video_popups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/result_flow.h"
#include "state/core/constants.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/profile/user_profile.h"

namespace pel {

// ---------------------------------------------------------------- requests

VideoAsk RequestRewardedVideo(AdPlacement placement, const std::function<void()>& requested,
                              const std::function<void()>& beforeShow) {
  StackManager* stack = StackManager::Instance();
  // The network is tested before `requested` runs, so an offline ask leaves the calling window
  // with no remembered request.
  if (!DeviceNetwork::isInternetAvailable()) {
    if (stack) stack->SpawnUIScreen("ConnectionLostPopup", false, true);
    return VideoAsk::Offline;
  }
  if (requested) requested();
  if (!GoogleAdMobController::isRewardedAdAvailable()) {
    GameObject* w = stack ? stack->SpawnUIScreen("WatchMoreVideosPopup", false, true) : nullptr;
    // Passing false skips the attempt to play, which has just been ruled out, and brings up the
    // message at once; the placement is kept for the try-again button.
    if (auto* popup = w ? w->GetComponent<WatchMoreVideosPopup>() : nullptr) popup->setPlacement(placement, false);
    return VideoAsk::NoneReady;
  }
  // This runs before the video is asked for, so whatever the caller prepares is in place even if
  // the video ends quickly.
  if (beforeShow) beforeShow();
  GoogleAdMobController::ShowRewardedAd(placement);
  return VideoAsk::Shown;
}

// ---------------------------------------------------------------- WatchMoreVideosPopup

void WatchMoreVideosPopup::setPlacement(AdPlacement placement, bool isAvailable) {
  placement_ = placement;
  isAvailable_ = isAvailable;
  // The flag alone is not enough: PlayWhenReady asks again, and if the video is no longer ready
  // the message below is shown.
  if (isAvailable && PlayWhenReady()) return;
  if (GameObject* o = gameObject()->Find("SafeArea/MainContent/txt_message")) o->SetActive(true);
}

bool WatchMoreVideosPopup::PlayWhenReady() {
  if (!placement_ || !GoogleAdMobController::isRewardedAdAvailable()) return false;
  // The placement is copied out because the back step may take this popup away; after that step no
  // member is read.
  const AdPlacement p = *placement_;
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
  GoogleAdMobController::ShowRewardedAd(p);
  return true;
}

void WatchMoreVideosPopup::OnWatchButtonPressed() {
  if (!AcceptPopupTap()) return;
  PlayWhenReady();
}

void WatchMoreVideosPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

// ---------------------------------------------------------------- ThanksForWatchingPopup

void ThanksForWatchingPopup::Start() {
  GameObject* content = gameObject()->Find("SafeArea/MainContent");
  const std::string value = std::to_string(coinValue);
  if (Text* t = TextAt(content, "txt_value")) t->SetText(" + " + value);
  ShowTextById(content->Find("txt_message"), "txt_coinsCredited", value);
  UserProfile* profile = UserProfile::Instance();
  // The coins are already in the total, so the count starts below it: a total of 120 with 20 paid
  // runs from 100 to 120. A total smaller than the payment starts at 0, and without a profile the
  // count runs from 0 to the payment.
  to_ = profile ? profile->GetTotalCoin() : coinValue;
  from_ = std::max(0, to_ - coinValue);
  shown_ = from_;
  if (Text* t = TextAt(content, "txt_total")) t->SetText(std::to_string(shown_));
}

void ThanksForWatchingPopup::Update() {
  // Once the target is reached the text is no longer written; a payment of 0 starts there and
  // never counts.
  if (shown_ == to_) return;
  elapsed_ += engine()->unscaledDeltaSeconds();
  // The share is capped at 1, so the last step lands exactly on the total. From 100 to 120, half a
  // second gives 110. Unscaled time keeps the count going while game time is slowed or stopped.
  const float f = std::min(1.0f, elapsed_ / kCountSeconds);
  shown_ = from_ + static_cast<int>(std::lround(f * static_cast<float>(to_ - from_)));
  if (Text* t = TextAt(gameObject(), "SafeArea/MainContent/txt_total")) t->SetText(std::to_string(shown_));
}

void ThanksForWatchingPopup::OnOkButtonPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  Handle<GameObject> window = gameObject();
  // ClosePopupLater is not used here because AfterClosed must follow only a close that really
  // happened; if the window is gone or covered when the delay ends, neither step runs.
  Invoke("ClosePopup", Constants::MethodInvokeDelay(), [this, window] {
    StackManager* stack = StackManager::Instance();
    if (!stack || !window.Get() || stack->PeekScreen() != window.Get()) return;
    stack->OnBackButtonPressed(true);
    AfterClosed();
  });
}

void ThanksForWatchingPopup::AfterClosed() { ResultFlow::ContinueAfterReward(); }

void ThanksForWatchingPopupNew::AfterClosed() {
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->GetGameType() == GameType::MultiplayerMode) return;
  StackManager* stack = StackManager::Instance();
  // This popup has already left the stack, so the top is the window it was opened over.
  GameObject* below = stack ? stack->PeekScreen() : nullptr;
  // An empty hook also stops here, so the gift popup is not removed when there is no next step to
  // go to.
  if (!below || below->name() != "GiftBarRewardPopup" || !ResultFlow::continueAfterReward) return;
  // The gift popup goes with the thanks when the level-complete popup is right under it.
  const auto windows = stack->WindowsTopFirst();
  // Index 0 is the gift popup itself and index 1 the window under it.
  if (windows.size() < 2 || windows[1]->name() != "LevelCompletedPopupAB") return;
  // The gift popup leaves the stack before the hook is called, because the hook moves on only when
  // the level-complete popup is on top.
  stack->PopScreeen();
  if (Engine* e = engine()) e->Destroy(below);
  ResultFlow::ContinueAfterReward();
}

// ---------------------------------------------------------------- the simulated video card

void RewardedVideoCard::Start() { ShowCountdown(); }

void RewardedVideoCard::Update() {
  elapsed_ += engine()->unscaledDeltaSeconds();
  if (elapsed_ < kSeconds) {
    ShowCountdown();
    return;
  }
  if (finish) {
    // The callback is moved out and cleared before the call, so that OnDestroy, which follows from
    // the removal below, finds it empty and does not report a second time.
    auto f = std::move(finish);
    finish = nullptr;
    f(false);
  }
  engine()->Destroy(gameObject());
}

void RewardedVideoCard::OnDestroy() {
  // A callback still set here means the countdown never finished, so the video is reported as
  // interrupted.
  if (finish) {
    auto f = std::move(finish);
    finish = nullptr;
    f(true);
  }
}

void RewardedVideoCard::ShowCountdown() {
  // Rounding up shows whole seconds: 0.4 s elapsed leaves 2.6 and shows 3, 2.5 s leaves 0.5 and
  // shows 1. The lower bound keeps the number from falling under 1.
  const int left = std::max(1, static_cast<int>(std::ceil(kSeconds - elapsed_)));
  // The text is rewritten only when the number changes, not every frame; the starting value of -1
  // lets the first call through.
  if (left == shownSeconds_) return;
  shownSeconds_ = left;
  ShowTextById(gameObject()->Find("txt_countdown"), "txt_videoAdCountdown", std::to_string(left));
}

void UseRewardedVideoCard(SimulatedRewardedVideoService& service) {
  service.SetPresenter([](AdPlacement placement, SimulatedVideoOutcome outcome, std::function<void(bool)> finish) {
    StackManager* stack = StackManager::Instance();
    GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
    // With nowhere to draw the card the video is reported as interrupted at once, so the request
    // still gets its answer.
    if (!canvas) {
      finish(true);
      return;
    }
    GameObject* card = AddStretchChild(canvas, "RewardedVideoCard");
    // This has to come before the next lines, which use the card's Canvas without testing for it.
    HitTester::AddTo(card);
    card->GetComponent<Canvas>()->overrideSorting = true;
    card->GetComponent<Canvas>()->sortingOrder = 500;  // above every window and notice
    AddImage(card, Color{0.02f, 0.02f, 0.04f, 1});  // takes every pointer while the video plays
    AddTextById(card, "txt_title", "txt_videoAd", {560, 80}, {0, 120}, 48);
    // The simulated network's outcome and the placement, so a tester sees what the video will do.
    Text* what = AddBox(card, "txt_outcome", {560, 50}, {0, 40})->AddComponent<Text>();
    what->fontSize = 26;
    what->alignment = TextAnchor::MiddleCenter;
    // The names are picked by the outcome's numeric value, so their order must match the enum's,
    // and a new outcome needs a name here.
    const char* outcomes[] = {"complete", "cancel", "fail", "none"};
    what->SetText(std::string(AdPlacementName(placement)) + " - " + outcomes[static_cast<int>(outcome)]);
    // ShowCountdown finds this text by its name and fills in the seconds.
    AddValueText(card, "txt_countdown", "txt_videoAdCountdown", {560, 70}, {0, -60}, 40, popup::kGold);
    card->AddComponent<RewardedVideoCard>()->finish = std::move(finish);
  });
}

// ---------------------------------------------------------------- templates

namespace {

std::unique_ptr<GameObject> BuildWatchMore(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  WatchMoreVideosPopup* popup = root->AddComponent<WatchMoreVideosPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 420}, popup::kPanel);
  AddTextById(content, "txt_title", "txtWatchMoreVideos", {440, 70}, {0, 150}, 40);
  // setPlacement looks this child up by path to switch it on, so its name and its place under the
  // content must stay in step with that path.
  Text* message = AddTextById(content, "txt_message", "txt_noVideoAvailable", {420, 120}, {0, 40}, 28);
  message->wrap = true;
  message->gameObject()->SetActive(false);  // shown once the popup knows there is no video
  AddButton(content, "btnWatch", "txt_tryAgain", {300, 76}, {0, -70}, popup::kGo)
      ->BindTemplate(popup, &WatchMoreVideosPopup::OnWatchButtonPressed);
  AddButton(content, "btnClose", "txt_close", {220, 66}, {0, -160}, popup::kStop)
      ->BindTemplate(popup, &WatchMoreVideosPopup::OnCloseButtonPressed);
  return root;
}

template <class Popup>
std::unique_ptr<GameObject> BuildThanks(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  // The pointer is of the base type, so one builder serves both thanks windows. The button is
  // bound to the shared handler, and the virtual AfterClosed decides what follows for each.
  ThanksForWatchingPopup* popup = root->AddComponent<Popup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 420}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_thanksForWatching", {440, 70}, {0, 150}, 40);
  Text* value = AddBox(content, "txt_value", {300, 70}, {0, 70})->AddComponent<Text>();
  value->fontSize = 52;
  value->color = popup::kGold;
  value->alignment = TextAnchor::MiddleCenter;
  // Start puts the paid amount into this text, so it is built as a value text and not a plain one
  // by id.
  AddValueText(content, "txt_message", "txt_coinsCredited", {420, 80}, {0, -10}, 26)->wrap = true;
  Text* total = AddBox(content, "txt_total", {300, 50}, {0, -75})->AddComponent<Text>();
  total->fontSize = 34;
  total->alignment = TextAnchor::MiddleCenter;
  AddButton(content, "btnOk", "txt_ok", {220, 66}, {0, -155}, popup::kGo)
      ->BindTemplate(popup, &ThanksForWatchingPopup::OnOkButtonPressed);
  return root;
}

}  // namespace

void RegisterVideoPopupTemplates() {
  WindowTemplates::Register("WatchMoreVideosPopup", BuildWatchMore);
  WindowTemplates::Register("ThanksForWatchingPopup", BuildThanks<ThanksForWatchingPopup>);
  WindowTemplates::Register("ThanksForWatchingPopupNew", BuildThanks<ThanksForWatchingPopupNew>);
}

}  // namespace pel
