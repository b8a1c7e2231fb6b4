// The daily challenge window's behaviour (daily_challenge.h); its template is in daily_templates.cpp and
// its picture chain in daily_pictures.cpp.
#include "daily/daily_challenge.h"

#include <string>

#include "daily/daily_rules.h"
#include "state/levels/completion_rules.h"
#include "state/session/level_session.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr const char* kTag = "DailyChallenge";

void SetShown(const Handle<GameObject>& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

void SetTappable(const Handle<GameObject>& o, bool tappable) {
  if (GameObject* g = o.Get()) {
    if (auto* b = g->GetComponent<Button>()) b->interactable = tappable;
  }
}

}  // namespace

SettingsStore* DailyChallenge::Store() const { return engine() ? engine()->settingsStore() : nullptr; }

void DailyChallenge::RemapReferences(const CloneMap& map) {
  map.Remap(FirstRewardText);
  map.Remap(SecondRewardText);
  map.Remap(ThiredRewardText);
  map.Remap(txt_24HoutTimer);
  for (auto* list : {&img_frame, &levelButton, &playMark, &tickMark})
    for (auto& h : *list) map.Remap(h);
  map.Remap(lock2_btn);
  map.Remap(video2_btn);
  map.Remap(coin2_btn);
}

void DailyChallenge::OnEnable() {
  SettingsStore* s = Store();
  if (s && MigrateDailyLevels(*s)) Log(kTag, "the daily puzzle numbers are checked once (above 50 continue at 51)");
  // A window that ran out while no check ran (the game closed, the clock moved on) is changed first, so
  // the marks shown are the new window's, not the old one's ticks.
  if (UserProfile* profile = UserProfile::Instance()) profile->Daily_Puzzle_timer();
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  // The coins each difficulty pays, as the level-complete payment reads them.
  const RemoteConfigData& remote = RemoteConfig::Data();
  const Handle<Text>* texts[] = {&FirstRewardText, &SecondRewardText, &ThiredRewardText};
  for (int d = 1; d <= TotalLevels; ++d) {
    if (Text* t = texts[d - 1]->Get())
      ShowTextById(t->gameObject(), "txtGetPlus", std::to_string(LevelCompleteCoinsFor(GameModes::DailyChallangeMode, d, remote)));
  }
  ShowMarks();
}

void DailyChallenge::ShowMarks() {
  SettingsStore* s = Store();
  for (int d = 1; d <= TotalLevels; ++d) {
    const std::size_t i = static_cast<std::size_t>(d - 1);
    const bool played = s && DailyPlayed(*s, d);
    SetShown(playMark[i], !played);
    SetShown(tickMark[i], played);
    SetTappable(levelButton[i], !played);
  }
  // The Medium puzzle is locked until a video plays it or coins unlock it for the window; while locked
  // its lock, video and coin elements take the taps and its play mark is hidden.
  const bool locked = MediumLocked();
  SetShown(lock2_btn, locked);
  SetShown(video2_btn, locked);
  SetShown(coin2_btn, locked);
  if (locked) {
    SetShown(playMark[1], false);
    SetTappable(levelButton[1], false);
  }
}

bool DailyChallenge::MediumLocked() const {
  SettingsStore* s = Store();
  if (s == nullptr) return true;
  return !DailyPlayed(*s, 2) && !DailyMediumPaid(*s);
}

void DailyChallenge::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  completedSub_ = failedSub_ = 0;
  CancelInvoke("DP24HoursTimer");
  // The picture chain stops with the window; a job in the middle leaves the rig off and empty.
  SwitchRigOff();
  chainRunning = false;
}

void DailyChallenge::OnDestroy() { ReleaseTextures(); }

void DailyChallenge::Start() { StartTimer(); }

void DailyChallenge::StartTimer() {
  CancelInvoke("DP24HoursTimer");
  DP24HoursTimer();
  InvokeRepeating("DP24HoursTimer", 1.0, 1.0, [this] { DP24HoursTimer(); });
  currntLevel = 1;
  chainRunning = true;
  StartRoutine("LoadHexaPuzzle", LoadHexaPuzzle(currntLevel));
}

void DailyChallenge::DP24HoursTimer() {
  if (UserProfile* profile = UserProfile::Instance()) profile->Daily_Puzzle_timer();
  SettingsStore* s = Store();
  const double remaining = s ? DailyRemainingSeconds(*s, DailyClockNow()) : kDailyWindowSeconds;
  if (Text* t = txt_24HoutTimer.Get()) t->SetText(DailyCountdownText(remaining));
}

// ---------------------------------------------------------------- playing

void DailyChallenge::onPlayBtnPressed(int LevelNo) {
  if (LevelNo < 1 || LevelNo > TotalLevels) return;
  SettingsStore* s = Store();
  // A completed puzzle, or the Medium one while locked, does not start (its button is off as well).
  if (s && DailyPlayed(*s, LevelNo)) return;
  if (LevelNo == 2 && MediumLocked()) return;
  if (!AcceptPopupTap(kTapLock, true)) return;
  UserProfile::SetCurrentLevel(LevelNo);
  Invoke("onPlayBtn", Constants::MethodInvokeDelay(), [this] { StartRoutine("StartGame", StartGame(kStartDelay)); });
}

Routine DailyChallenge::StartGame(double delay) {
  co_await WaitSeconds{delay};
  StartGameNow();
}

void DailyChallenge::StartGameNow() {
  UserProfile* profile = UserProfile::Instance();
  if (profile) {
    profile->SetGameType(GameType::NormalMode);
    profile->SetGameMode(GameModes::DailyChallangeMode);
  }
  if (LevelSession* level = LevelSession::Current()) level->levelCompleted = false;
  StackManager* stack = StackManager::Instance();
  if (stack == nullptr) return;
  // This window, then the one below it: the level-complete popup over the finished level, or the main
  // menu (which hides).
  stack->OnBackButtonPressed(true);
  stack->OnBackButtonPressed(true);
  if (LevelSession* level = LevelSession::Current()) {
    Log(kTag, "not removed ");
    level->levelCompleted = false;
    LevelSession::NextLevel();
  } else {
    stack->SpawnUIScreen("Gameplay", false, true);
  }
}

void DailyChallenge::onCloseBtnPressed() {
  if (AcceptPopupTap(kTapLock, true)) ClosePopupLater(*this);
}

// ---------------------------------------------------------------- the Medium puzzle's unlocks

void DailyChallenge::OnWatchVideoBtnPressed() {
  if (!AcceptPopupTap(kVideoLock)) return;
  Invoke("OnVideoButton", Constants::MethodInvokeDelay(), [this] { OnVideoButton(); });
}

void DailyChallenge::OnVideoButton() {
  if (StackManager::Instance() == nullptr) return;
  // The video popup's try-again plays for this request too.
  if (RequestRewardedVideo(AdPlacement::NotDefine, [this] { videoRequested_ = true; }) != VideoAsk::Shown) videoBtnFade();
}

void DailyChallenge::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // Another window's video, or one this window did not ask for (or was already started for), starts
  // nothing.
  if (placement != AdPlacement::NotDefine || !videoRequested_) return;
  // The placement is shared: a video another window over this one asked for (its request open or not)
  // is that window's. This window's own video plays while it is the top window.
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() != gameObject()) return;
  videoRequested_ = false;
  InputController::DisableInputForDelay(kVideoLock);
  Invoke("OnVideoAdCompleted", Constants::MethodInvokeDelay(), [this] { OnVideoAdCompleted(); });
}

void DailyChallenge::OnVideoAdCompleted() {
  UserProfile::SetCurrentLevel(2);
  StartRoutine("StartGame", StartGame(kStartDelay));
  if (Analytics* a = FirebaseController::analytics) a->LogWatchVideoOtherLocationEvent("daily_challange_unlock");
}

void DailyChallenge::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  if (placement == AdPlacement::NotDefine) videoRequested_ = false;
  if (gameObject()->activeInHierarchy()) videoBtnFade();
}

void DailyChallenge::videoBtnFade() {
  SettingsStore* s = Store();
  const bool paid = s && DailyMediumPaid(*s);
  const bool played = s && DailyPlayed(*s, 2);
  if (!played) {
    SetShown(playMark[1], paid);
    SetTappable(levelButton[1], paid);
    SetShown(coin2_btn, !paid);
  }
  SetShown(video2_btn, false);
  SetShown(lock2_btn, false);
}

void DailyChallenge::CoinButtonPressed(GameObject* coinValue) {
  Text* label = coinValue ? coinValue->GetComponent<Text>() : nullptr;
  if (label) {
    if (auto price = PriceFromLabel(label->text)) {
      coinvalue = *price;
    } else {
      LogWarning(kTag, "the coin button's price \"" + label->text + "\" is not a number of coins; " +
                           std::to_string(coinvalue) + " is asked");
    }
  }
  if (!AcceptPopupTap(kVideoLock)) return;
  Invoke("OnCoinButton", Constants::MethodInvokeDelay(), [this] { OnCoinButton(); });
}

void DailyChallenge::OnCoinButton() {
  UserProfile* profile = UserProfile::Instance();
  StackManager* stack = StackManager::Instance();
  SettingsStore* s = Store();
  if (profile == nullptr || stack == nullptr || s == nullptr) return;
  if (profile->GetTotalCoin() < coinvalue) {
    stack->SpawnUIScreen("CoinShopPopup", false, true);
    return;
  }
  // Paid and marked as one durable step before the puzzle starts: the unlock and a note of its payment
  // are committed together, then the record is paid, so no stop between the writes keeps the coins
  // without the unlock.
  if (!profile->BuyWithCoins(coinvalue, "dailyMedium", [](SettingsStore& store) { store.SetInt(DailyCoinUsedKey(store), 1); })) {
    LogWarning(kTag, "the Medium puzzle was not unlocked: the coins no longer pay for it");
    return;
  }
  UserProfile::SetCurrentLevel(2);
  StartRoutine("StartGame", StartGame(kStartDelay));
}

}  // namespace pel
