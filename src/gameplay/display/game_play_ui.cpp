// The in-level display's controller (game_play_ui.h).
#include "gameplay/display/game_play_ui.h"

#include <string>

#include "kit/art/display_art.h"
#include "gameplay/display/timer_gift_box.h"
#include "gameplay/display/timer_watch.h"
#include "gameplay/window/gameplay.h"
#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "kit/popups/customise_tabs.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel {
namespace {

// Null when no engine is current or the engine has no settings store, so callers check the result.
SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// OnWatchVideoButton stores 2 here once the free combo power has been taken. A missing entry or a
// missing store reads as 0, which counts as not yet taken.
int ComboPowerHelpDone() {
  SettingsStore* s = Store();
  return s ? s->GetInt(keys::ComboPowerHelpDone, 0) : 0;
}

}  // namespace

// Looks for the level on the same object at each call instead of keeping a pointer. The result can
// be null, and the callers test for it.
Gameplay* GamePlayUI::Level() const { return gameObject()->GetComponent<Gameplay>(); }

void GamePlayUI::Awake() {
  // Claims the instance only if nobody holds it, while OnEnable takes it unconditionally. With two
  // windows alive, the one enabled last is the instance.
  if (!instance_.Get()) instance_ = this;
  if (UiSystem* ui = UiSystem::Of(engine())) {
    art_ = DisplayArt::Create(*ui);
    ApplyDisplayPictures(gameObject(), *art_);
  }
}

void GamePlayUI::OnDestroy() {
  // The art is released through the UI system that it was created with. If that system is already
  // gone, only the reference is dropped.
  if (art_) {
    if (UiSystem* ui = UiSystem::Of(engine())) art_->Release(*ui);
    art_.reset();
  }
  // Clears the instance only if it is this object, so destroying an older window does not unset a
  // newer one.
  if (instance_.Get() == this) instance_ = nullptr;
}

// A copied window starts with handles to the source's objects; this redirects them to the copy's
// own. A new handle field has to be added here too, or the copy would keep acting on the source's
// object.
void GamePlayUI::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&rewardedPowerVideoTheme, &videocoin_value, &totalCoinsText, &timerWatch, &timerGiftBox}) map.Remap(*h);
  for (Handle<GameObject>& h : powersAnimtors) map.Remap(h);
}

void GamePlayUI::OnEnable() {
  instance_ = this;
  // One id stands for all four subscriptions: they are made together here and zeroed together in
  // OnDisable. Changing one of them alone would break this guard.
  if (!completedSub_) {
    completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(
        this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
    failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
    sessionSub_ = SessionManager::OnSessionChangedEvent.Subscribe(this, [this](const SessionInfo& i) { OnSessionChanged(i); });
    coinsSub_ = UserProfile::OnGameDataUpdatedEvent.Subscribe(this, [this](GameDataType t, int) {
      if (t == GameDataType::Coin) ShowBalance();
    });
  }
  if (Text* t = videocoin_value.Get() ? videocoin_value->GetComponent<Text>() : nullptr)
    t->SetText("+" + std::to_string(RemoteConfig::Data().gameplay_video_coin_value));
  ShowBalance();
  ResetWatchVideoPowers();
  PowerHighlight();
}

// The highlight loop may still be waiting for its start or may already be running. CancelInvoke
// covers the first case and Stop the second, so both are needed.
void GamePlayUI::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  SessionManager::OnSessionChangedEvent.Unsubscribe(sessionSub_);
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(coinsSub_);
  completedSub_ = failedSub_ = sessionSub_ = coinsSub_ = 0;
  CancelInvoke("PowerHighlight");
  highlight_.Stop();
}

// Without a profile the balance reads 0. The coin event calls this again on each coin change while
// the window is enabled.
void GamePlayUI::ShowBalance() {
  UserProfile* profile = UserProfile::Instance();
  if (Text* t = totalCoinsText.Get() ? totalCoinsText->GetComponent<Text>() : nullptr)
    t->SetText(std::to_string(profile ? profile->GetTotalCoin() : 0));
}

// ---------------------------------------------------------------- the video button

void GamePlayUI::ResetWatchVideoPowers() {
  GameObject* offer = rewardedPowerVideoTheme.Get();
  if (!offer) return;
  const RemoteConfigData& rc = RemoteConfig::Data();
  UserProfile* profile = UserProfile::Instance();
  // The combo is offered only if the remote switch is on, a profile exists, the session's count is
  // below the limit and the level is reached. With a limit of 3, counts 0 to 2 pass and 3 does
  // not; with a cap level of 10, level 10 itself passes. Otherwise the offer is hidden and the
  // coin offer below it shows.
  const bool available = rc.abtest_watchvideo_gameplay_reward != 0 && profile &&
                         profile->countOfVideoPowerUsed < rc.rewardvideo_power_counts &&
                         profile->LastUnlockLevel() >= rc.power_combo_cap_level;
  offer->SetActive(available);
  if (!available) return;
  GameObject* icon = offer->Find("watch_video_gameplay/vid");
  // Above 1 means the free combo is used up, so the video icon announces a video. Until then the
  // icon is hidden and the caption says the power is free.
  if (ComboPowerHelpDone() > 1) {
    if (icon) icon->SetActive(true);
  } else {
    if (icon) icon->SetActive(false);
    ShowTextById(offer->Find("watch_video_gameplay/txt_CoinValue"), "txtFreeCaps");
  }
}

void GamePlayUI::OnWatchVideoButtonPressed() {
  Gameplay* level = Level();
  if (!InputController::canInput() || !level || !level->canGamePlayInput || level->levelCompleted) return;
  InputController::DisableInputForDelay(0.7f);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  Invoke("OnWatchVideoButton", Constants::MethodInvokeDelay(), [this] { OnWatchVideoButton(); });
  // The help goes at once, while the button's action waits for MethodInvokeDelay.
  if (level->isHelpAvailable()) level->DestroyHintShuffleDeleteShareHelp();
}

void GamePlayUI::OnWatchVideoButton() {
  Gameplay* level = Level();
  // Tested again because the level may have been completed during the delay after the tap.
  if (!level || level->levelCompleted) return;
  // The choice follows what is visible on the button, not a fresh check of the conditions, so the
  // player gets what was shown when the action runs.
  const bool offersCombo = rewardedPowerVideoTheme.Get() && rewardedPowerVideoTheme->activeSelf();
  if (!offersCombo) {
    ShowVideo(AdPlacement::GameplayFreeCoins);
  } else if (ComboPowerHelpDone() != 2) {
    // The first combo power is free: no video, online or not.
    if (SettingsStore* s = Store()) s->SetInt(keys::ComboPowerHelpDone, 2);
    GrantComboPower();
  } else {
    ShowVideo(AdPlacement::GameplayFreePower);
  }
}

// Three outcomes, tried in order: offline opens the connection popup, a loaded ad plays, and
// otherwise a popup is opened and given the placement. Only the second marks the level as watching
// a video.
void GamePlayUI::ShowVideo(AdPlacement placement) {
  StackManager* stack = StackManager::Instance();
  if (!DeviceNetwork::isInternetAvailable()) {
    stack->SpawnUIScreen("ConnectionLostPopup", false, true);
    return;
  }
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    // Set before the ad is requested, so that an outcome reported during the call clears the mark
    // instead of being overwritten by it. Completion and failure both reset it.
    if (Gameplay* level = Level()) level->IsVideoWatching = true;
    GoogleAdMobController::ShowRewardedAd(placement);
    return;
  }
  GameObject* w = stack->SpawnUIScreen("WatchMoreVideosPopup", false, true);
  if (auto* popup = w ? w->GetComponent<WatchMoreVideosPopup>() : nullptr) popup->setPlacement(placement, false);
}

// Serves the free combo and the one paid with a video, so the free one also counts towards the
// session's limit. With a limit of 1, taking the free combo uses up the session's offer.
void GamePlayUI::GrantComboPower() {
  Gameplay* level = Level();
  if (level) level->IsVideoWatching = false;
  if (UserProfile* profile = UserProfile::Instance()) ++profile->countOfVideoPowerUsed;
  InputController::DisableInputForDelay(1.0f);
  if (level && Gameplay::comboPowerStarter) Gameplay::comboPowerStarter(*level);
  // Hidden even if more combos remain under the limit; the next ResetWatchVideoPowers decides
  // whether it returns.
  if (GameObject* offer = rewardedPowerVideoTheme.Get()) offer->SetActive(false);
  if (Analytics* a = FirebaseController::analytics) a->LogWatchvideoGameplayComboEvent();
}

void GamePlayUI::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  if (placement == AdPlacement::GameplayFreePower) {
    GrantComboPower();
    return;
  }
  // The event carries the placement of the finished video, and the power buttons have placements
  // of their own. Anything but the two handled here is ignored, so their videos pay no coins from
  // this class.
  if (placement != AdPlacement::GameplayFreeCoins) return;
  InputController::DisableInputForDelay(2.0f);
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideoOtherLocationEvent("free_coin_purchasescreen");
    a->LogWatchvideoGameplayOtherEvent();
  }
  if (Gameplay* level = Level()) level->IsVideoWatching = false;
  // Paid (and saved) as the video closes, so a window closed in the short wait below loses nothing;
  // the thanks popup then shows what was paid.
  lastPaid_ = RemoteConfig::Data().gameplay_video_coin_value;
  // The paid amount is kept in lastPaid_ so that the popup half a second later shows the same sum,
  // even if the remote value changes in between.
  if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(lastPaid_, CoinType::freeCoins, false);
  Invoke("OnVideoAdCompleted", 0.5, [this] { OnVideoAdCompleted(); });
}

void GamePlayUI::OnVideoAdCompleted() {
  GameObject* w = StackManager::Instance()->SpawnUIScreen("ThanksForWatchingPopup", false, true);
  if (auto* popup = w ? w->GetComponent<ThanksForWatchingPopup>() : nullptr) popup->coinValue = lastPaid_;
}

void GamePlayUI::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  if (placement != AdPlacement::GameplayFreeCoins && placement != AdPlacement::GameplayFreePower) return;
  // A failed video grants nothing and leaves the offer as it was; only the watching mark is
  // cleared.
  if (Gameplay* level = Level()) level->IsVideoWatching = false;
}

void GamePlayUI::OnSessionChanged(const SessionInfo& info) {
  if (info.isFreshLaunchSession) return;
  // Only the count is reset. The button itself changes at the next ResetWatchVideoPowers.
  if (UserProfile* profile = UserProfile::Instance()) profile->countOfVideoPowerUsed = 0;
}

// ---------------------------------------------------------------- highlight loop

void GamePlayUI::PowerHighlight() {
  // Clearing both the pending start and the running loop first means that repeated calls restart
  // the 7 s wait and never leave two loops running. The delayed call starts the routine; it does
  // not call this method again.
  CancelInvoke("PowerHighlight");
  highlight_.Stop();
  Invoke("PowerHighlight", kHighlightStart, [this] { highlight_ = StartRoutine(PowerHighlightAnim()); });
}

Routine GamePlayUI::PowerHighlightAnim() {
  for (;;) {
    co_await Constants::mTwoSecond;
    Gameplay* level = Level();
    // Once the preview power has been used in this level, the pool is cut to the hint button in
    // every round, so the preview button is no longer highlighted.
    if (level && level->PreviewPowerUseThisLevel) rndNo = {0};
    if (rndNo.empty()) rndNo = {0, 1};
    // Draws without putting back. From {0, 1}, drawing 1 leaves {0}, so the next round must take 0
    // before the pool refills. Both buttons get their turn in each pair, though one may come twice
    // in a row across a refill, as in 1, 0, 0, 1.
    const std::size_t at = static_cast<std::size_t>(random.Below(rndNo.size()));
    const int index = rndNo[at];
    rndNo.erase(rndNo.begin() + static_cast<std::ptrdiff_t>(at));
    GameObject* o = index >= 0 && index < static_cast<int>(powersAnimtors.size()) ? powersAnimtors[index].Get() : nullptr;
    Animator* animator = o ? o->GetComponent<Animator>() : nullptr;
    // A missing button or animator skips the round. The jump goes back to the pause at the top, so
    // the loop does not spin.
    if (!animator) continue;
    animator->SetEnabled(true);
    co_await WaitSeconds{4.0};
    co_await Constants::mOneSecond;
    // The object may have been destroyed during the waits, so it is fetched again through its
    // handle; the pointers from before the waits must not be used here.
    if (GameObject* again = powersAnimtors[index].Get()) {
      if (Animator* a = again->GetComponent<Animator>()) a->SetEnabled(false);
      // Off and on again: the next time it plays from its first frame.
      again->SetActive(false);
      again->SetActive(true);
      if (Image* ring = again->GetComponent<Image>()) ring->color.a = 0;  // at rest until it plays again
    }
  }
}

// ---------------------------------------------------------------- theme button

void GamePlayUI::OnSpotShopButtonPressed() {
  StackManager* stack = StackManager::Instance();
  // The check of the top screen keeps a second theme window from opening over the first.
  if (!InputController::canInput() || !stack || stack->PeekScreenName() == "CustomizeGameplay") return;
  // Without the in-level theme window there is nothing to open: the tap does nothing visible.
  if (!WindowTemplates::Has("CustomizeGameplay")) return;
  if (Gameplay* level = Level()) {
    // The theme window opens over the level: a group's turn handles and the tooltips go first.
    if (level->level && level->level->isRotateMode != 0) level->RotateImgOff("");
    level->ToolTipHelpDisable();
    if (level->isHelpAvailable()) level->DestroyHintShuffleDeleteShareHelp();
  }
  InputController::DisableInputForDelay(0.7f);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  Invoke("OnSpotShopButton", Constants::MethodInvokeDelay(), [this] { OnSpotShopButton(); });
}

void GamePlayUI::OnSpotShopButton() {
  // If the window could not be opened, no tab is chosen.
  if (GameObject* w = StackManager::Instance()->SpawnUIScreen("CustomizeGameplay", false, 0, true, false))
    CustomiseTabs::Choose(*w, Origin::none);
}

// ---------------------------------------------------------------- coin button

void Gameplay::OnCoinShopPurchaseButtonClicked() {
  if (!InputController::canInput() || levelCompleted) return;
  InputController::DisableInputForDelay(0.7f);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  // The stack is looked up when the delayed call runs, not at the tap.
  Invoke("OnCoinShopPurchaseButton", Constants::MethodInvokeDelay(),
         [] { StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true); });
}

// ---------------------------------------------------------------- countdown hooks

void GamePlayUI::ResetTimer() {
  // A fresh level offers its rescue and its extra time again.
  if (Gameplay* level = Level()) {
    level->extraTimerCall = 0;
    level->rescueCall = 0;
  }
  // Each countdown object is optional; one that is missing is skipped and the other is still
  // reset.
  if (TimerWatch* watch = timerWatch.Get() ? timerWatch->GetComponent<TimerWatch>() : nullptr) watch->ResetClock();
  if (TimerGiftBox* ring = timerGiftBox.Get() ? timerGiftBox->GetComponent<TimerGiftBox>() : nullptr) ring->ResetClock();
}

// Unlike ResetTimer, this leaves the clock face and gift ring alone and instead clears the shared
// retry-time and pause flags.
void GamePlayUI::SetTimerOfCurrentLevel(int) {
  if (Gameplay* level = Level()) {
    level->extraTimerCall = 0;
    level->rescueCall = 0;
  }
  Constants::isRetryTimeAdd = false;
  Constants::isGamePause = false;
}

void GamePlayUI::DisableTimerAlert() {
  if (TimerWatch* watch = timerWatch.Get() ? timerWatch->GetComponent<TimerWatch>() : nullptr) watch->DisbaleAlertVideo();
  if (TimerGiftBox* ring = timerGiftBox.Get() ? timerGiftBox->GetComponent<TimerGiftBox>() : nullptr) ring->DisbaleAlertVideo();
}

void GamePlayUI::OnResumeTimer() {
  UserProfile* profile = UserProfile::Instance();
  // Outside Expert mode, or without a profile, nothing changes, so the pause flag and the board
  // input stay as they are.
  if (!profile || profile->GetGameMode() != GameModes::ExpertMode) return;
  if (Gameplay* level = Level()) {
    level->canGamePlayInput = true;
    level->rescueCalled = false;
  }
  Constants::isGamePause = false;
}

// The alerts go off in any mode, but the resume that follows acts only in Expert mode.
void GamePlayUI::OnAddMoreTimeToTimer() {
  DisableTimerAlert();
  OnResumeTimer();
}

}  // namespace pel
