// The level-failed popups (level_failed_popup.h): opening, buttons, video retry, match route, the way home,
// the back key and the closing.
#include "results/failed/level_failed_popup.h"

#include <string>

#include "state/session/level_session.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/result_flow.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"
#include "state/session/ads_attempt_counter.h"

namespace pel {
namespace {

// Opens, drives and closes the two failed-level windows. Enabling runs the shared opening and then
// the window's own OpenOwn; disabling or destroying runs Closing. Most taps pass the gate, wait a
// short delay and then act. The retries and the switch to Classic meet in HandBack, which takes
// the popup off and starts the level; the paid retries first raise a global flag for the extra
// time. opened_, closed_ and isButtonClicked tell late timers, repeated events and the back key
// what has already happened.
constexpr char kTag[] = "LevelFailedPopup";
constexpr float kTapLock = 0.7f;

StackManager* Stack() { return StackManager::instance.Get(); }

// Null when there is no stack, so a caller that needs the window must test the result.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = Stack();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

bool Online() { return DeviceNetwork::isInternetAvailable(); }

bool InMatch() {
  const UserProfile* p = UserProfile::instance.Get();
  return p && p->GetGameType() == GameType::MultiplayerMode;
}

// The input gate, the tap lock and the tap (or close) sound; false while input is closed.
bool Accept(bool closeSound = false) { return AcceptPopupTap(kTapLock, closeSound); }

// The extra seconds the video retry names (a negative remote value names none).
std::string ExtraSeconds() { return std::to_string(std::max(0, RemoteConfig::Data().LevelFail_ExtraTime_WatchVideo_ExpertMode)); }

}  // namespace

// ------------------------------------------------------------------ opening

void LevelFailedPopupBase::OpenCommon() {
  // A popup opens once in its life: enabling it again, even after it closed, neither counts
  // another attempt nor subscribes twice.
  if (opened_ || closed_) return;
  opened_ = true;
  IsIntertialeLoadReq = false;
  AdsAttemptCounter::IncreaseAttemptCount();
  // The callbacks capture this popup, so both ids are kept for Closing to unsubscribe with.
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  OpenOwn();
  if (UIAudioController* audio = UIAudioController::instance.Get()) {
    audio->DisableBGSoundForUI(false);
    if (levelFailedSound) audio->OnPlayAudioOneShot(levelFailedSound);
  }
  // The interstitial's chance, 1.5 s after opening; cancelled by a closing before then.
  Invoke("CallInterstitial", 1.0, [this] {
    Invoke("InterstitialStep", 0.5, [this] {
      // Set even when no ad is shown. It means that both timers have run, so Closing has nothing
      // left to cancel.
      IsIntertialeLoadReq = true;
      const UserProfile* p = UserProfile::instance.Get();
      if (Online() && p && p->GetGameType() == GameType::NormalMode)
        InterstitialAdsManager::ShowAd(Ads_Location::ClassicLevelComplete, -1, false);
    });
  });
}

void LevelFailedPopupAB::OpenOwn() {
  instance_ = this;
  // Must come before SetRetryText, which looks for its label under VideoBtnUsed.
  VideoBtnUsed = videobtn_Green;
  ShowObject(VideoBtnUsed, true);
  SetRetryText();
  if (GameObject* title = LevelFailTital.Get()) ShowTextById(title, "txt_levelNoCap", std::to_string(UserProfile::CurrentLevel()));
  // The failed board goes 0.2 s after opening; the label is set again as the language may have changed.
  Invoke("onSetText", 0.2, [this] {
    LevelSession::ResetLevelData();
    SetRetryText();
  });
}

void LevelFailedPopupAB::SetRetryText() {
  GameObject* button = VideoBtnUsed.Get();
  if (GameObject* label = button ? button->Find("retryText") : nullptr) ShowTextById(label, "txt_retrywith", ExtraSeconds());
}

void LevelFailedPopup::OpenOwn() {
  instance_ = this;
  const RemoteConfigData& remote = RemoteConfig::Data();
  // A remote value of 1 gives the retry panel sibling index 1, any other value index 3.
  if (GameObject* panel = retryPanel.Get()) panel->SetSiblingIndex(remote.LevelFailed_ABValue == 1 ? 1 : 3);
  SetSecondsTexts();
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  // With nothing stored, the defaults 0 and 1 leave the match button to the remote value alone. A
  // stored "is_multiplayer_enabled" of 0 hides it whatever the other two say.
  const int unlocked = store ? store->GetInt("is_multiplayer_Unlocked", 0) : 0;
  const int enabled = store ? store->GetInt("is_multiplayer_enabled", 1) : 1;
  Log(kTag, std::to_string(unlocked) + "  " + std::to_string(remote.multiplayer_Unlocked) + " " + std::to_string(enabled));
  ShowObject(multiPlayerBtn, (unlocked != 0 || remote.multiplayer_Unlocked != 0) && enabled == 1);
  if (GameObject* title = LevelFailTital.Get()) ShowTextById(title, "txt_levelFailed1", std::to_string(UserProfile::CurrentLevel()));
  Invoke("onSetText", 0.2, [this] { SetSecondsTexts(); });
}

void LevelFailedPopup::SetSecondsTexts() {
  GameObject* video = tryAgainVideoImg.Get();
  if (GameObject* label = video ? video->Find("minuteText") : nullptr) ShowTextById(label, "txtSecondsPlus", ExtraSeconds());
  if (GameObject* label = retrySeconds.Get()) ShowTextById(label, "txtSecondsPlus", ExtraSeconds());
}

// ------------------------------------------------------------------ buttons

void LevelFailedPopupBase::OnTryAgainButtonPressed() {
  if (!Accept()) return;
  // The popup may close during the delay, so HandBack tests closed_ again before it acts.
  Invoke("OnTryAgainButton", Constants::MethodInvokeDelay(), [this] { OnTryAgainButton(); });
}

void LevelFailedPopupBase::OnVideoTryAgainButtonPressed() {
  if (!Accept()) return;
  Invoke("OnVideoTryAgainButton", Constants::MethodInvokeDelay(), [this] { OnVideoTryAgainButton(); });
}

void LevelFailedPopupBase::OnClassicButtonPressed() {
  if (!Accept()) return;
  Invoke("OnClassicButton", Constants::MethodInvokeDelay(), [this] { OnClassicButton(); });
}

void LevelFailedPopupBase::OnMultiplayerButtonPressed() {
  if (!Accept()) return;
  // Started without the delay because the routine has its own waits.
  StartRoutine("OnMultiplayerButton", OnMultiplayerButton());
}

void LevelFailedPopupBase::OnAddCoinButtonPressed() {
  if (!Accept()) return;
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [this] { OnAddCoinButton(); });
}

void LevelFailedPopupBase::OnCloseButtonPressed() {
  if (!Accept(true)) return;
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

// The order matters. isButtonClicked is set first so that OnBackButton lets the stack close the
// popup instead of taking the way home. levelCompleted is cleared before the stack step because a
// level still marked completed would go together with its popup, leaving no level window to return
// to.
void LevelFailedPopupBase::HandBack(bool switchToClassic) {
  if (closed_) return;
  isButtonClicked = true;
  LevelSession* level = LevelSession::Current();
  if (level) level->levelCompleted = false;
  if (StackManager* stack = Stack()) stack->OnBackButtonPressed(true);
  if (switchToClassic)
    if (UserProfile* p = UserProfile::instance.Get()) {
      // Changed after the stack step, so a Closing run by that step still sees a match and
      // disconnects the relay, and before NextLevel, so the level starts with the new mode in
      // place.
      p->gameType = GameType::NormalMode;
      p->SetGameMode(GameModes::ClassicMode);
    }
  if (level) LevelSession::NextLevel();
}

void LevelFailedPopupBase::OnTryAgainButton() { HandBack(false); }

void LevelFailedPopupBase::OnClassicButton() { HandBack(true); }

void LevelFailedPopupBase::OnVideoTryAgainButton() {
  if (!Online()) {
    Spawn("ConnectionLostPopup");
    return;
  }
  // Raised before either route, so a completion that arrives while ShowRewardedAd is still running
  // already counts. The offline return above leaves no request open.
  videoRequested_ = true;
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    GoogleAdMobController::ShowRewardedAd(AdPlacement::LevelFailedPopup);
    return;
  }
  // The other window gets this popup's placement, since the completion handler ignores any other.
  // That handler also needs this popup on top again when the completion arrives.
  if (GameObject* w = Spawn("WatchMoreVideosPopup"))
    if (auto* more = w->GetComponent<WatchMoreVideosPopup>()) more->setPlacement(AdPlacement::LevelFailedPopup, false);
}

void LevelFailedPopupBase::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  if (placement != AdPlacement::LevelFailedPopup || closed_) return;
  StackManager* stack = Stack();
  // Returns before the request is used up: a completion that comes while another window is on top
  // gives no retry but leaves the request open for a later one.
  if (!stack || stack->PeekScreen() != gameObject()) return;
  // One retry per request: a repeated or stray completion pays nothing.
  if (!videoRequested_) return;
  videoRequested_ = false;
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideoOtherLocationEvent("levelfailpopup");
    a->LogWatchvideoLevelFailedExtratimeEvent();
  }
  // The 2 s input block outlasts the 0.5 s wait below, so no gated button can act before the retry
  // does.
  InputController::DisableInputForDelay(2.0f);
  Invoke("OnVideoAdCompleted", 0.5, [this] { OnVideoAdCompleted(); });
}

void LevelFailedPopupBase::OnVideoAdCompleted() {
  // Set before HandBack, because HandBack starts the level that is to get the extra time. The coin
  // retry comes through here as well.
  Constants::isRetryTimeAdd = true;
  HandBack(false);
}

Routine LevelFailedPopupBase::OnMultiplayerButton() {
  if (!Online()) {
    Spawn("ConnectionLostPopup");
    co_return;
  }
  co_await WaitSeconds{0.3};
  ResultFlow::ConnectRelay();
  co_await WaitSeconds{0.5};
  // The stack and closed_ are read after the waits, since the popup may have closed in those 0.8
  // s.
  StackManager* stack = Stack();
  if (!stack || closed_) co_return;
  isButtonClicked = true;
  // Fetched before the loop, as its first round can destroy this popup; the steps after the loop
  // use none of its members.
  Engine* e = engine();
  // This popup and the level window under it go; the main menu is shown again, never taken off.
  for (int i = 0; i < 2; ++i) {
    // With main menu, level window and popup on the stack, two rounds remove the popup and the
    // level window. With only the main menu under the popup, the second round stops at once.
    GameObject* top = stack->PeekScreen();
    if (!top || top->name() == "MainMenu") break;
    stack->PopScreeen();
    if (e) e->Destroy(top);
  }
  if (UserProfile* p = UserProfile::instance.Get()) p->returnToMainMenu = false;
  // Spawned in this order so that the opponent search comes after the menu it belongs over.
  Spawn("MainMenu");
  Spawn("opponentFindScreen");
}

void LevelFailedPopupBase::OnAddCoinButton() { Spawn("CoinShopPopup"); }

void LevelFailedPopupBase::OnCloseButton() {
  if (closed_) return;
  Log(kTag, "Onclosebutton");
  // Set before the stack step, so that a back query from the stack gets true and does not start
  // the way home again. The home flag is likewise set before the level window closes, since that
  // window acts on it.
  isButtonClicked = true;
  if (LevelSession* level = LevelSession::Current()) level->homeButtonPressed = true;
  StackManager* stack = Stack();
  if (!stack) return;
  stack->OnBackButtonPressed(true);
  // The level window, unless the first step already took it (a level still marked completed goes with
  // its result popup).
  if (GameObject* top = stack->PeekScreen(); top && top->name() == "Gameplay") stack->OnBackButtonPressed(true);
}

bool LevelFailedPopupBase::OnBackButton() {
  if (isButtonClicked) return true;
  OnCloseButton();
  // False because OnCloseButton has already done the closing; true would let the stack close one
  // more window.
  return false;
}

void LevelFailedPopup::OnCoinTryAgainButtonPressed() {
  if (!Accept()) return;
  UserProfile* p = UserProfile::instance.Get();
  if (!p) return;
  // A negative price counts as 0, since subtracting it would pay coins out. At the default 250, a
  // player with 250 coins pays and one with 249 is sent to the coin shop.
  const int price = std::max(0, videoCoinValue);
  if (p->GetTotalCoin() < price) {
    Spawn("CoinShopPopup");
    return;
  }
  // Coins paid for a retry are spent coins (counting them as free coins would grow the earned total).
  p->UpdateTotalCoin(-price, CoinType::spentCoins, false);
  Invoke("OnVideoAdCompleted", Constants::MethodInvokeDelay(), [this] { OnVideoAdCompleted(); });
}

// ------------------------------------------------------------------ closing

void LevelFailedPopupBase::Closing() {
  // Both disabling and destroying end here, so closed_ lets the first call do the work and the
  // second return. A popup that never opened has nothing to undo.
  if (closed_ || !opened_) return;
  closed_ = true;
  CloseOwn();
  if (!IsIntertialeLoadReq) {
    // Either timer may be the one pending: the first during the opening second, the second in the
    // half second after it.
    CancelInvoke("CallInterstitial");
    CancelInvoke("InterstitialStep");
  }
  if (InMatch()) ResultFlow::DisconnectRelay();
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
}

void LevelFailedPopupAB::CloseOwn() {
  if (UserProfile* p = UserProfile::instance.Get())
    if (p->_UserProfileData) p->_UserProfileData->UserProfileDataClassToAWS(true);
  // Cleared only while it still names this popup; a newer one may have opened and taken the place
  // before this one is destroyed.
  if (instance_.Get() == this) instance_ = Handle<LevelFailedPopupAB>();
}

void LevelFailedPopup::CloseOwn() {
  if (instance_.Get() == this) instance_ = Handle<LevelFailedPopup>();
}

// Points each handle at the matching object of the copy when a window is cloned. A new handle
// field must join this list, or the copy would keep referring to the source's object.
void LevelFailedPopupAB::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&LevelFailTital, &videobtn_Green, &VideoBtnUsed}) map.Remap(*h);
}

void LevelFailedPopup::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&LevelFailTital, &multiPlayerBtn, &tryAgainVideoImg, &tryAgainVideoCoin, &retryPanel, &retrySeconds})
    map.Remap(*h);
}

}  // namespace pel
