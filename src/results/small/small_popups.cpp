// The small result windows (small_popups.h).
#include "results/small/small_popups.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Gives null without a stack manager, so a caller that uses the window has to test the result.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = StackManager::Instance();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

bool OnStack(std::string_view name) {
  if (StackManager* stack = StackManager::Instance())
    for (GameObject* w : stack->WindowsTopFirst())
      if (w->name() == name) return true;
  return false;
}

}  // namespace

// ------------------------------------------------------------------ the already-claimed notice

void AlreadyClaimedReward::onCloseButtonClick() {
  // A tap that AcceptPopupTap refuses does nothing, and the same gate stands before the other
  // buttons in these popups.
  if (AcceptPopupTap(0.7f)) ClosePopupLater(*this);
}

// Tied to disabling rather than to the button, so closing by another route also hands over.
// Without a profile nothing follows.
void AlreadyClaimedReward::OnDisable() {
  if (UserProfile* profile = UserProfile::Instance()) profile->CallingFacebookCoinCollectPopup();
}

// ------------------------------------------------------------------ the congratulations screen

void CongratulationsScreen::OnEnable() {
  // The listener captures `this`, so it must not outlive the enabled window. The id kept here is
  // what OnDisable uses to remove it.
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
}

void CongratulationsScreen::OnDisable() { RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_); }

// The press only schedules the work; OnDoubleCoinButton runs after the common button delay.
void CongratulationsScreen::OnDoubleCoinButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("OnDoubleCoinButton", Constants::MethodInvokeDelay(), [this] { OnDoubleCoinButton(); });
}

// The connection is tested first, so an offline player gets the connection notice whether or not a
// video is loaded. Online with no video ready, the watch-more window opens instead and is told the
// placement it was opened for.
void CongratulationsScreen::OnDoubleCoinButton() {
  if (!DeviceNetwork::isInternetAvailable()) {
    Spawn("ConnectionLostPopup");
  } else if (GoogleAdMobController::isRewardedAdAvailable()) {
    GoogleAdMobController::ShowRewardedAd(AdPlacement::CongratulationsScreen);
  } else if (GameObject* w = Spawn("WatchMoreVideosPopup")) {
    if (auto* more = w->GetComponent<WatchMoreVideosPopup>()) more->setPlacement(AdPlacement::CongratulationsScreen, false);
  }
}

void CongratulationsScreen::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // The event is shared by every rewarded placement, so a video shown for another screen must not
  // close this one.
  if (placement != AdPlacement::CongratulationsScreen) return;
  // The 2 second block outlasts the 0.5 second wait below, so input is still off when the window
  // closes.
  InputController::DisableInputForDelay(2.0f);
  // A handle is captured instead of `this`, so the callback can tell whether the window still
  // exists when the wait ends.
  Handle<GameObject> window = gameObject();
  Invoke("OnVideoAdCompleted", 0.5, [window] {
    StackManager* stack = StackManager::Instance();
    // The back action works on the stack and not on a given window. Without the top-of-stack test,
    // a window opened during the wait could be closed in place of this one.
    if (stack && window.Get() && stack->PeekScreen() == window.Get()) stack->OnBackButtonPressed(true);
  });
}

void CongratulationsScreen::OnBackButtonPressed() {
  if (AcceptPopupTap(0.7f)) ClosePopupLater(*this);
}

// ------------------------------------------------------------------ the close-only popups

void HappyHelloween::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void HappyHelloween::OnPlayButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) Invoke("OnPlayButton", Constants::MethodInvokeDelay(), [] {});
}

// With HappyHelloween on top, then EpisodeScreen, then MainMenu, the first two are removed and
// MainMenu stays. If the floor is already on top, nothing is removed.
void HappyHelloween::DestroyOtherScreen() {
  StackManager* stack = StackManager::Instance();
  if (!stack) return;
  // Recorded before the loop, so this can refer to a window that the loop then destroys.
  previousScreen = stack->PeekScreen();
  if (!previousScreen.Get()) return;
  // The main menu wins even when the level map lies above it. With neither on the stack the method
  // stops here, since the loop would find no floor and empty the whole stack.
  const char* floor = OnStack("MainMenu") ? "MainMenu" : OnStack("EpisodeScreen") ? "EpisodeScreen" : nullptr;
  if (!floor) return;
  Engine* e = engine();
  while (GameObject* top = stack->PeekScreen()) {
    if (top->name() == floor) break;
    // The window leaves the stack before it is destroyed, so the next PeekScreen gives the one
    // beneath it and the loop moves on. Without an engine, windows are taken off but not
    // destroyed.
    stack->PopScreeen();
    if (e) e->Destroy(top);
  }
}

void EarnMoreCoins::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void FreeRewards::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

// ------------------------------------------------------------------ the delayed animation

void animationTime::Start() { StartRoutine("EnableAnimatorLater", EnableAnimatorLater()); }

// The animator has to be disabled in the object's setup for the delay to show, because this only
// turns it on. An object without an Animator is left as it is.
Routine animationTime::EnableAnimatorLater() {
  co_await WaitSeconds{DelayTime};
  if (Animator* a = gameObject()->GetComponent<Animator>()) a->SetEnabled(true);
}

// ------------------------------------------------------------------ templates

namespace {

// Builds the shared layout of the popups with a title, a message and one close button. `close` is
// a method of the same Popup type that is added to the root, so the button acts on that component.
// BuildHappyHelloween looks up "SafeArea/MainContent" and "btnClose" in the result, so those names
// must stay in step with it.
template <class Popup>
std::unique_ptr<GameObject> CloseOnly(const std::string& name, const char* titleId, const char* messageId,
                                      void (Popup::*close)()) {
  auto root = MakeWindowTemplate(name);
  Popup* popup = root->AddComponent<Popup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 380}, popup::kPanel);
  AddTextById(content, "txt_title", titleId, {460, 70}, {0, 120}, 40);
  AddTextById(content, "txt_message", messageId, {440, 130}, {0, 20}, 26)->wrap = true;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -120}, popup::kStop)->BindTemplate(popup, close);
  return root;
}

std::unique_ptr<GameObject> BuildAlreadyClaimed(const std::string& name) {
  return CloseOnly<AlreadyClaimedReward>(name, "txt_alreadyClaimedTitle", "txt_alreadyClaimedMsg",
                                         &AlreadyClaimedReward::onCloseButtonClick);
}

// Has its own layout because it carries a video button and no message. Both buttons are bound to
// the press handlers, which apply the tap gate, and not to the delayed OnDoubleCoinButton.
std::unique_ptr<GameObject> BuildCongratulations(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  CongratulationsScreen* popup = root->AddComponent<CongratulationsScreen>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 400}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_congratulations", {460, 70}, {0, 130}, 44);
  AddButton(content, "btnDoubleCoin", "txt_videoAd", {320, 80}, {0, -10}, popup::kGo)
      ->BindTemplate(popup, &CongratulationsScreen::OnDoubleCoinButtonPressed);
  AddButton(content, "btnBack", "txt_close", {220, 70}, {0, -120}, popup::kStop)
      ->BindTemplate(popup, &CongratulationsScreen::OnBackButtonPressed);
  return root;
}

std::unique_ptr<GameObject> BuildHappyHelloween(const std::string& name) {
  auto root = CloseOnly<HappyHelloween>(name, "txt_happyHelloweenTitle", "txt_happyHelloweenMsg", &HappyHelloween::OnCloseButtonPressed);
  if (GameObject* content = root->Find("SafeArea/MainContent")) {
    // The shared layout centres the close button at x 0, so it moves right to make room for the
    // play button. Widths of 220 and 200 with centres 240 apart leave a gap of 30.
    if (GameObject* close = content->Find("btnClose")) close->GetComponent<RectTransform>()->SetAnchoredPosition({120, -120});
    AddButton(content, "btnPlay", "txt_play", {200, 70}, {-120, -120}, popup::kGo)
        ->BindTemplate(root->GetComponent<HappyHelloween>(), &HappyHelloween::OnPlayButtonPressed);
  }
  return root;
}

}  // namespace

// The names are the keys by which windows are spawned, so they must match the callers' strings
// exactly. The last two use lambdas because a builder receives only the name, while CloseOnly also
// needs the text ids and the close method.
void RegisterSmallResultWindows() {
  WindowTemplates::Register("AlreadyClaimedRewardPopup", BuildAlreadyClaimed);
  WindowTemplates::Register("CongratulationsScreen", BuildCongratulations);
  WindowTemplates::Register("HappyHelloween", BuildHappyHelloween);
  WindowTemplates::Register("EarnMoreCoins", [](const std::string& name) {
    return CloseOnly<EarnMoreCoins>(name, "txt_earnMoreCoinsTitle", "txt_earnMoreCoinsMsg", &EarnMoreCoins::OnCloseButtonPressed);
  });
  WindowTemplates::Register("FreeRewards", [](const std::string& name) {
    return CloseOnly<FreeRewards>(name, "txt_freeRewardsTitle", "txt_freeRewardsMsg", &FreeRewards::OnCloseButtonPressed);
  });
}

}  // namespace pel
