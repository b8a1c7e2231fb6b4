// The stand-in main menu, level window and pause popup, and the main scene's shell (main_menu.h).
#include "menus/main_menu.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "kit/palette.h"
#include "platform/base/datetime.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "kit/lives/life_controller.h"
#include "kit/lives/life_panel.h"
#include "kit/help/help_tips_popup.h"
#include "menus/mode_selection.h"
#include "menus/stand_in_windows.h"
#include "kit/theme/theme_particles.h"
#include "kit/theme/theme_images_changer.h"
#include "platform/ui/button.h"
#include "platform/ui/tween/tween.h"
#include "kit/popups/customise_tabs.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "kit/services/banner_ad_listener.h"
#include "platform/services/facebook_manager.h"
#include "kit/services/gpgs_manager.h"
#include "kit/services/spot_ad_controller.h"
#include "kit/services/tournament_controller.h"
#include "shell/orientation/orientation_changed_trigger.h"
#include "shell/orientation/orientation_detector.h"
#include "state/achievements/user_data_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/quit_game_popup.h"
#include "shell/windows/stack_manager.h"
#include "shell/locale/locale_formatted_text.h"
#include "shell/locale/locale_table.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/text_lookup.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "platform/storage/settings_store.h"
#include "state/config/gdpr_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel {
namespace {
using palette::kPanel;
using palette::kGo;
using palette::kStop;
using palette::kGold;
using palette::kClassic;
using palette::kExpert;
using palette::kMaster;
using palette::kMatch;
using palette::kDaily;
using palette::kBar;
// How often the achievements pointer was counted for display.
constexpr std::string_view kAchHelpDisplayCnt = "achHelpDisplayCnt";

}  // namespace

// ---------------------------------------------------------------- main menu

MainMenu* MainMenu::Instance() {
  if (MainMenu* m = instance_.Get()) return m;
  if (Engine* e = Engine::Current()) instance_ = e->FindComponent<MainMenu>();
  return instance_.Get();
}

void MainMenu::Start() {
  instance_ = this;
  startedOnce_ = true;
  isFromStart = true;
  animation_.Stop();
  animation_ = StartRoutine("StartAnimation", StartAnimation(false));
  // The menu is part of the scene and pushes itself, so no window-open event announces it: its own
  // start switches the music to the menu track (which follows the music switch).
  if (UIAudioController* audio = UIAudioController::Instance()) audio->EnableBGSoundForMainMenu();
  // The push is the start-up popups' cue (flow's start popup chain: the consent step, then its chain).
  StackManager::Instance()->PushScreen(gameObject());
  // The daily clock, once a run: it opens the first daily window or rolls an ended one over.
  if (UserProfile* profile = UserProfile::Instance(); profile && profile->singleCallForDailyPuzzle) {
    profile->Daily_Puzzle_timer();
    profile->singleCallForDailyPuzzle = false;
  }
  StartTimer();
}

void MainMenu::OnEnable() {
  if (GameObject* dd = DDBtn.Get()) dd->SetActive(Constants::difficultyGUI);
  statusSub_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
      this, [this](bool s, const std::string& n, bool f) { OnScreenChangedEvent(s, n, f); });
  tournamentStartSub_ = TournamentController::OnTournamentStart.Subscribe(this, [this] { TournamentStart(); });
  tournamentCloseSub_ = TournamentController::OnTournamentCloseEvent.Subscribe(this, [this] { TournamentClose(); });
  bannerSub_ = BannerAdListener::OnAdBannerShowing.Subscribe(this, [this](bool on) { OnBannerShowing(on); });
  orientationSub_ =
      OrientationDetector::OnOrientationChanged.Subscribe(this, [this](ScreenOrientation o) { OrientationChange(o); });
  spotAdSub_ = SpotAdController::SpotAdStart.Subscribe(this, [this] { SpotAdShow(); });
  gpgsSub_ = GPGSManager::OnLoginResponse.Subscribe(this, [this](bool) { SetUIofGPGSBtn(); });
  // The top bar and background show at once; the middle area waits for the entry animation.
  if (GameObject* top = Topcontainer.Get()) top->SetActive(true);
  if (GameObject* bg = BgNormal.Get()) bg->SetActive(true);
  if (GameObject* middle = middleContainer.Get()) middle->SetActive(false);
  Invoke("CheckTournamentStatus", 0.5, [this] { CheckTournamentStatus(); });
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  UserProfile* profile = UserProfile::Instance();
  // The multiplayer stake the match screens read.
  if (profile && settings) profile->multiplayer_betCoinValue = settings->GetInt(keys::multiplayer_betCoinValue, 50);
  if (GameObject* dot = dailyChallengeNotification.Get()) dot->SetActive(false);
  Invoke("OnNotificationStatus", 2.0, [this] { OnNotificationStatus(); });
  Invoke("DailyChallengeNotification", 2.0, [this] { DailyChallengeNotification(); });
  Invoke("CheckForDelete", 0.1, [this] { CheckForDelete(); });
  CustomizeTipStep();
  if (settings && !settings->HasKey(keys::IsPlayFirstTime)) settings->SetInt(keys::IsPlayFirstTime, 0);
  // Multiplayer opens by level: once the overall frontier reaches the remote limit.
  if (settings && profile && profile->LastUnlockLevel() >= RemoteConfig::Data().multiplayer_UnlockAfterLevels) {
    settings->SetInt(keys::is_multiplayer_Unlocked, 1);
  }
  SetUIofGPGSBtn();
  // A later show (a return to the menu) pops the buttons in again: the middle area hidden above would
  // otherwise stay hidden, since only the first show's start runs the animation.
  if (startedOnce_) {
    isFromStart = true;
    animation_.Stop();
    animation_ = StartRoutine("StartAnimation", StartAnimation(false));
  }
}

void MainMenu::OnDisable() {
  StackManager::OnScreenStatusChangedEvent.Unsubscribe(statusSub_);
  TournamentController::OnTournamentStart.Unsubscribe(tournamentStartSub_);
  TournamentController::OnTournamentCloseEvent.Unsubscribe(tournamentCloseSub_);
  BannerAdListener::OnAdBannerShowing.Unsubscribe(bannerSub_);
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  SpotAdController::SpotAdStart.Unsubscribe(spotAdSub_);
  GPGSManager::OnLoginResponse.Unsubscribe(gpgsSub_);
  statusSub_ = tournamentStartSub_ = tournamentCloseSub_ = bannerSub_ = orientationSub_ = spotAdSub_ = gpgsSub_ = 0;
  // The show's pending checks belong to that show.
  CancelInvoke("CheckTournamentStatus");
  CancelInvoke("OnNotificationStatus");
  CancelInvoke("OnCustomizeHelpTip");
  CancelInvoke("DailyChallengeNotification");
  CancelInvoke("CheckForDelete");
  // Hidden: the next show is a return to the menu.
  if (UserProfile* profile = UserProfile::Instance()) profile->returnToMainMenu = true;
}

void MainMenu::OnScreenChangedEvent(bool isSpawned, const std::string& /*name*/, bool /*flag*/) {
  GameObject* blink = TournamentBlink.Get();
  if (isSpawned) {
    if (blink) blink->SetActive(false);
  } else {
    StackManager* stack = StackManager::instance.Get();
    if (blink && stack && stack->PeekScreenName() == "MainMenu") blink->SetActive(true);
    Invoke("OnNotificationStatus", 1.0, [this] { OnNotificationStatus(); });
  }
  OnAchievementHelpBG();
}

// ---- Achievements badge and pointer ----

int MainMenu::CountClaimableTiers(const std::vector<Achievements>& list) {
  int count = 0;
  for (const Achievements& a : list) {
    if (!a.isShow) continue;
    const int tier = a.star == a.targetCount ? a.star - 1 : a.star;
    // A record whose tier index lies outside its tiers (a damaged or hostile file) counts nothing.
    if (tier < 0 || tier >= static_cast<int>(a.target.size())) continue;
    const Ach_Target& t = a.target[static_cast<std::size_t>(tier)];
    if (t.targetCompleted && !t.rewardCollected) ++count;
  }
  return count;
}

void MainMenu::OnNotificationStatus() {
  UserDataManager* data = UserDataManager::instance.Get();
  notificationStatus = data ? CountClaimableTiers(data->achDetails) : 0;
  GameObject* badge = achievementNotification.Get();
  if (notificationStatus == 0) {
    if (badge) badge->SetActive(false);
    return;
  }
  if (badge) badge->SetActive(true);
  UserProfile* profile = UserProfile::Instance();
  StackManager* stack = StackManager::instance.Get();
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (!profile || !profile->AchHelpDisplayEnable || !stack || stack->PeekScreenName() != "MainMenu" || !settings) return;
  // A stored count below 0 is not a reason to show the pointer more often.
  const int shown = std::max(0, settings->GetInt(kAchHelpDisplayCnt, 0)) + 1;
  settings->SetInt(kAchHelpDisplayCnt, shown);
  if (shown <= 2) {
    profile->AchHelpDisplayEnable = false;
    if (GameObject* help = AchievementHelp.Get()) help->SetActive(true);
  }
}

// ---- Entry animation ----

void MainMenu::PopIn(GameObject* target, float to, int index) {
  if (target == nullptr) return;
  target->SetLocalScale({0, 0, 1});
  Handle<GameObject> h = target;
  TweenFloat(target, 0.0f, to, kPopInSpeed,
             [h](float v) {
               if (GameObject* o = h.Get()) o->SetLocalScale({v, v, 1});
             })
      .SetSpeedBased()
      .SetDelay((index + 0.1) * 0.1)
      .SetEase(Ease::OutBack);
}

namespace {
bool IsPortraitOrientation(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
}  // namespace

void MainMenu::OrientationChange(ScreenOrientation /*orientation*/) {
  animation_.Stop();
  animation_ = StartRoutine("StartAnimation", StartAnimation(true));
}

Routine MainMenu::StartAnimation(bool isFromOrientation) {
  OrientationDetector* detector = OrientationDetector::instance.Get();
  const ScreenOrientation orientation = detector ? detector->currentOrientation : ScreenOrientation::Portrait;
  co_await WaitSeconds{0.35};
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (settings && settings->HasKey(keys::GDPRPopup) && !isFromOrientation && mainLogoSound) {
    if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(mainLogoSound);
  }
  const bool portrait = IsPortraitOrientation(orientation);
  const float big = portrait ? 1.0f : kLandscapeScale;
  scaleValueBig = {big, big, big};
  GameObject* top = Topcontainer.Get();
  GameObject* middle = middleContainer.Get();
  if (!isFromStart) {
    // A turn after the first animation: the top bar takes the new scale at once.
    co_await WaitEndOfFrame{};
    if (top) {
      for (const auto& c : top->children()) {
        GameObject* child = c.get();
        const float s = child->name() == "SpotAd" && !portrait ? kSpotAdLandscapeScale : big;
        child->SetLocalScale({s, s, 1});
      }
    }
  } else {
    co_await WaitSeconds{0.2};
    if (middle) middle->SetActive(true);
    co_await WaitSeconds{0.2};
    if (GameObject* modes = middle ? middle->Find("Modes_ALL") : nullptr) {
      int i = 0;
      for (const auto& c : modes->children()) PopIn(c.get(), scaleValue.x, i++);
    }
    if (GameObject* logo = Logo_EN.Get()) {
      logo->SetActive(true);
      logo->SetLocalScale({1, 1, 1});
    }
    co_await WaitSeconds{0.2};
    if (middle) {
      std::vector<GameObject*> hidden;
      for (const auto& c : middle->children())
        if (!c->activeSelf()) hidden.push_back(c.get());
      int i = 0;
      for (GameObject* child : hidden) {
        const int at = i++;
        if (child->name() == "btn_Tournament") continue;  // its own rule shows it
        if (child->name() == "SpotAd") {
          SpotAdShow();
          continue;
        }
        child->SetActive(true);
        PopIn(child, big, at);
      }
    }
    co_await WaitSeconds{0.2};
    if (top) {
      int i = 0;
      for (const auto& c : top->children()) {
        GameObject* child = c.get();
        if (child->name() == "SpotAd") SpotAdShow();
        PopIn(child, big, i++);
      }
    }
    co_await WaitSeconds{0.2};
  }
  isFromStart = false;
  // A recorded tournament's countdown would restart here; no tournament service exists in this build.
}

void MainMenu::SpotAdShow() {
  GameObject* spot = SpotAdObject.Get();
  if (spot == nullptr) return;
  if (!SpotAdController::ButtonShown()) {
    spot->SetActive(false);
    return;
  }
  spot->SetActive(true);
  TweenScale(spot, scaleValueBig, kPopInSpeed).SetSpeedBased().SetEase(Ease::OutBack);
}

// ---- Tournament button ----

void MainMenu::CheckTournamentStatus() {
  if (!gameObject()->activeInHierarchy()) return;
  UserProfile* profile = UserProfile::Instance();
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  const auto& remote = RemoteConfig::Data();
  if (remote.LeaderboardEnabled != 0 && profile && profile->LastUnlockLevel() > remote.LeaderboardStartLevel) {
    const bool running = settings && settings->GetInt(TournamentController::kIsTournamentRunning, 0) == 1;
    StartRoutine("TournamentButtonOnOff", TournamentButtonOnOff(running));
  } else {
    TournamentController::ResetTournamentdata(settings);
  }
}

Routine MainMenu::TournamentButtonOnOff(bool visible) {
  GameObject* button = TournamentButton.Get();
  if (visible) {
    // Waits (as long as the menu is shown) for a controller with its leaderboard.
    auto fetched = [] {
      const TournamentController* t = TournamentController::Instance();
      return t != nullptr && t->IsLeaderBoardFetch;
    };
    co_await WaitUntil{fetched};
    button = TournamentButton.Get();
    if (button) {
      button->SetActive(true);
      if (Button* b = button->GetComponent<Button>()) b->interactable = true;
    }
    co_return;
  }
  if (button) {
    button->SetActive(false);
    if (Button* b = button->GetComponent<Button>()) b->interactable = false;
  }
}

void MainMenu::TournamentStart() {
  const TournamentController* t = TournamentController::Instance();
  if (t && t->IsTournamentstart && t->IsLeaderBoardFetch && !t->IsTournamentComplete && !t->LeaderboardList.empty() &&
      TournamentTimerController::TournamentRemainingTime > 0 && gameObject()->activeInHierarchy()) {
    StartRoutine("TournamentButtonOnOff", TournamentButtonOnOff(true));
  }
}

void MainMenu::TournamentClose() {
  if (GameObject* button = TournamentButton.Get()) {
    button->SetActive(false);
    if (Button* b = button->GetComponent<Button>()) b->interactable = false;
  }
}

// ---- Banner room, game-service button, rate us ----

void MainMenu::OnBannerShowing(bool isShowing) {
  const float bottom = isShowing ? kBannerBottom : kNoBannerBottom;
  const float delta = bottom - bannerBottom;
  bannerBottom = bottom;
  // The middle area's bottom edge moves up (or back down) by the change.
  if (GameObject* middle = middleContainer.Get(); middle && delta != 0) {
    RectTransform* r = RectTransform::Ensure(middle);
    const Vec2 min = r->offsetMin();
    r->SetOffsetMin({min.x, min.y + delta});
  }
}

void MainMenu::SetUIofGPGSBtn() {
  GameObject* gpgs = Btn_GPGS.Get();
  if (gpgs == nullptr) return;
  if (GameObject* ach = gpgs->Find("imgAchievement")) ach->SetActive(GPGSManager::isGPGSLogin);
  if (GameObject* login = gpgs->Find("imgLogin")) login->SetActive(!GPGSManager::isGPGSLogin);
  gpgs->SetActive(true);
  if (GameObject* ach = Btn_Achievement.Get()) ach->SetActive(false);
}

void MainMenu::OnGPGSBtnPressed() {
  if (!AcceptTap(kTapLock, true)) return;
  // Signed in, the game service's own achievements list would open; no game service exists here, so
  // the player is never signed in and the tap starts the sign-in.
  if (!GPGSManager::isGPGSLogin) Invoke("OnSignInButton", Constants::MethodInvokeDelay(), [this] {
      GPGSManager::Login();
      // Without a signed-in game service this button (which carries the badge) is the only way to the
      // rewards: the game's own achievements screen opens.
      if (!GPGSManager::isGPGSLogin) {
        OnAchievementHelpBG();
        if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("AchievementScreen", false, true);
      }
    });
}

void MainMenu::CheckForRateUS() {
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  GameObject* rate = rateUSBtn.Get();
  if (settings == nullptr || rate == nullptr) return;
  rate->SetActive(settings->GetInt(keys::currentSessionCount, 0) >= 2 && settings->GetInt(keys::RateUsDone, 0) == 0);
}

// ---- Customise tip ----

void MainMenu::CustomizeTipStep() {
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  UserProfile* profile = UserProfile::Instance();
  if (settings == nullptr || profile == nullptr) return;
  const int v = settings->GetInt(keys::OnCustomizeHelpTip, 0);
  if (v == 2 || !profile->returnToMainMenu) return;
  if (v == 1) {
    InputController::DisableInputForDelay(3.0f);
    Invoke("OnCustomizeHelpTip", 2.5, [this] { OnCustomizeHelpTip(); });
  } else if (v == 0) {
    settings->SetInt(keys::OnCustomizeHelpTip, 1);
  }
}

void MainMenu::OnCustomizeHelpTip() {
  StackManager* stack = StackManager::instance.Get();
  if (stack == nullptr || stack->PeekScreenName() != "MainMenu") return;
  if (BannerAdListener* banner = BannerAdListener::Instance()) banner->HideBannerAndHouseAd();
  GameObject* tipWindow = stack->SpawnUIScreen("HelpTipsPopup", false, true);
  GameObject* button = btnCustmize_P.Get();
  if (button != nullptr) {
    // The tip moves the button 70 units in from the edge while it points at it.
    RectTransform* r = RectTransform::Ensure(button);
    if (!customizeMoved_) customizeRest_ = r->anchoredPosition();
    customizeMoved_ = true;
    r->SetAnchoredPosition({customizeRest_.x - 70, customizeRest_.y});
    if (Canvas* c = button->GetComponent<Canvas>()) c->overrideSorting = true;
  }
  HelpTipsPopup* tip = tipWindow ? tipWindow->GetComponent<HelpTipsPopup>() : nullptr;
  if (tip && button) {
    HelpTipsPopup::onCustomizeTipHidden = [h = Handle<MainMenu>(this)] {
      if (MainMenu* m = h.Get()) m->SetCustomizeButton();
    };
    tip->OnPlayHelpTip(7, button);
  }
  if (SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr) {
    settings->SetInt(keys::OnCustomizeHelpTip, 2);
  }
}

void MainMenu::SetCustomizeButton() {
  GameObject* button = btnCustmize_P.Get();
  if (button == nullptr || !customizeMoved_) return;
  RectTransform::Ensure(button)->SetAnchoredPosition(customizeRest_);
  customizeMoved_ = false;
}

void MainMenu::OnDDButton() {
  if (!InputController::canInput() || !Constants::difficultyGUI) return;
  InputController::DisableInputForDelay(kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  StackManager::Instance()->SpawnUIScreen("Dynamic_Difficulty", false, true);
}

bool MainMenu::AcceptTap(float lock, bool closeSound) { return AcceptPopupTap(lock, closeSound); }

void MainMenu::OpenLater(const std::string& window) {
  Invoke("Open" + window, Constants::MethodInvokeDelay(),
         [window] { StackManager::Instance()->SpawnUIScreen(window, false, true); });
}

void MainMenu::OnClassicButtonPressed() {
  if (AcceptTap(kModeTapLock)) EnterMode(GameModes::ClassicMode);
}

void MainMenu::OnExpertButtonPressed() {
  if (AcceptTap(kModeTapLock)) EnterMode(GameModes::ExpertMode);
}

void MainMenu::OnMasterButtonPressed() {
  if (AcceptTap(kModeTapLock)) EnterMode(GameModes::MasterMode);
}

void MainMenu::EnterMode(GameModes mode) {
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (settings == nullptr) return;
  if (mode == GameModes::ExpertMode) {
    EnterThroughMap(mode, 2);
    return;
  }
  const std::string_view firstKey = mode == GameModes::MasterMode ? keys::IsPlayFirstTimeMasterMode : keys::IsPlayFirstTime;
  if (Constants::IsEpisodeAvailable && settings->GetInt(firstKey, 0) == 1) {
    EnterThroughMap(mode, mode == GameModes::ClassicMode ? 1 : 2);
    return;
  }
  int level = 1;
  if (mode == GameModes::MasterMode) {
    UserProfile* profile = UserProfile::Instance();
    level = std::max(1, profile ? profile->MasterLastUnlockLevel() : 1);
  }
  // The first tap ever plays at once; the key is written before the level opens so a second tap (or a
  // restart) takes the map road.
  PlayLevelNow(mode, level, firstKey);
}

void MainMenu::EnterThroughMap(GameModes mode, int closes) {
  Invoke("ModeEntry", Constants::MethodInvokeDelay(), [this, mode, closes] {
    if (UserProfile* profile = UserProfile::Instance()) profile->OnGameplayLoadingScreen(true);
    // A delayed call, not a routine: it still runs once the first close below has hidden the menu.
    Invoke("ModeEntry", Constants::MethodInvokeDelay(), [this, mode, closes] {
      StackManager* stack = StackManager::Instance();
      for (int i = 0; i < closes; ++i) stack->OnBackButtonPressed(true);
      // Entered from a window over the menu (the mode selection), the closes above may take only that
      // window away: the menu, shown on top again, is hidden as well, so the map never opens over it.
      if (stack->PeekScreen() == gameObject() && gameObject()->activeSelf()) stack->OnBackButtonPressed(true);
      UserProfile* profile = UserProfile::Instance();
      if (profile) {
        profile->SetGameType(GameType::NormalMode);
        profile->SetGameMode(mode);
      }
      // The map hides the overlay once it is built; when no map opens, the overlay must not stay and the
      // menu, hidden by the closes, comes back.
      if (stack->SpawnUIScreen("EpisodeScreen", false, true) == nullptr) {
        if (profile) profile->OnGameplayLoadingScreen(false);
        if (!gameObject()->activeSelf()) stack->SpawnUIScreen("MainMenu", false, true);
      }
    });
  });
}

void MainMenu::PlayLevelNow(GameModes mode, int level, std::string_view firstKey) {
  if (UserProfile* profile = UserProfile::Instance()) {
    profile->SetGameType(GameType::NormalMode);
    profile->SetGameMode(mode);
  }
  UserProfile::SetCurrentLevel(level);
  StackManager* stack = StackManager::Instance();
  stack->OnBackButtonPressed(true);
  stack->OnBackButtonPressed(true);
  if (!firstKey.empty()) {
    if (Engine* e = Engine::Current(); e && e->settingsStore()) e->settingsStore()->SetInt(firstKey, 1);
  }
  stack->SpawnUIScreen("Gameplay", false, true);
}

void MainMenu::OnDisplayHelpTips() {
  if (SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr) {
    if (settings->GetInt(keys::GDPRPopupNewFlow, 1) == 1) settings->SetInt(keys::GDPRPopupNewFlow, 2);
  }
  PlayLevelNow(GameModes::ClassicMode, 1, {});
}

void MainMenu::OnMultiplayerButtonPressed() {
  if (AcceptTap(kTapLock)) OnMultiplayerButton();
}

void MainMenu::OnMultiplayerButton() {
  Invoke("OnMultiplayerButton", Constants::MethodInvokeDelay(), [this] {
    StackManager* stack = StackManager::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable()) {
      stack->SpawnUIScreen("ConnectionLostPopup", false, true);
      return;
    }
    SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
    const bool open = (settings && settings->GetInt(keys::is_multiplayer_Unlocked, 0) != 0) ||
                      RemoteConfig::Data().multiplayer_Unlocked != 0;
    if (!open) {
      stack->SpawnUIScreen("UnlockMultiplayer", false, true);
      return;
    }
    // A match costs a life: with none left the refill popup opens instead of the search, and the mode
    // stays as it was.
    if (LifeController* lives = LifeController::Instance(); lives && lives->livesCount <= 0) {
      stack->SpawnUIScreen("LifeRefillPopup", false, true);
      return;
    }
    profile->SetGameMode(GameModes::MultiplayerMode);
    profile->SetGameType(GameType::MultiplayerMode);
    stack->SpawnUIScreen("opponentFindScreen", false, true);
  });
}

void MainMenu::OnDailyChallengeButtonPressed() {
  if (AcceptTap(kTapLock)) Invoke("OnDailyChallengeButton", Constants::MethodInvokeDelay(), [this] { OnDailyChallengeButton(); });
}

void MainMenu::OnAchievementButtonPressed() {
  if (!AcceptTap(kTapLock)) return;
  Invoke("OnAchievementButton", Constants::MethodInvokeDelay(), [this] {
    OnAchievementHelpBG();
    StackManager::Instance()->SpawnUIScreen("AchievementScreen", false, true);
  });
}

void MainMenu::OnSettingButtonPressed() {
  if (AcceptTap(kTapLock)) OpenLater("SettingsPopup");
}

// ---- The checks the settings and brightness popups ask for when they hide ----

void MainMenu::CheckForDelete() {
  const DeviceMoment now = DeviceClock::Now();
  const std::int64_t nowUnix = UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds;
  const SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (GDPRController::IsDeleteRequestDue(settings, nowUnix)) {
    // Fallen due while the game runs: the player is told, and the game closes and erases.
    Invoke("SpawnErasedNotice", 0.5, [] {
      StackManager* stack = StackManager::Instance();
      if (stack && stack->PeekScreenName() != "PersonalizeDataErasedNotice")
        stack->SpawnUIScreen("PersonalizeDataErasedNotice", false, true);
    });
    return;
  }
  if (!GDPRController::IsDeleteRequestInProcess(settings, nowUnix)) return;
  Invoke("SpawnPersonaizeAlert", 0.5, [] {
    if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("PersonalizeDeleteNotice", false, true);
  });
}

// ---- The daily-challenge entry ----

namespace {

constexpr std::string_view kDailyComplete = "Complete";
// "true" once the daily challenge was opened from the menu; read by presence ("Challange" as stored).
constexpr std::string_view kDailyOpenedKey = "isDailyChallangeOpened";

SettingsStore* MenuSettings() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

bool DailySetComplete(const SettingsStore* settings) {
  return settings && settings->GetString(keys::DailyPuzzleLastPlayedMode, "1") == kDailyComplete;
}

GameObject* OpenWindow(std::string_view name) {
  StackManager* stack = StackManager::Instance();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

}  // namespace

bool MainMenu::MenuOnTop() const {
  StackManager* stack = StackManager::instance.Get();
  return stack && stack->PeekScreenName() == "MainMenu";
}

void MainMenu::StartTimer() {
  CancelInvoke("DP24HoursTimer1");
  if (DailySetComplete(MenuSettings())) {
    InvokeRepeating("DP24HoursTimer1", 0, 1.0, [this] { DP24HoursTimer1(); });
    return;
  }
  if (GameObject* timer = txt_24HoutTimer.Get()) timer->SetActive(false);
  if (GameObject* label = btnDailyChallenge_Text.Get()) label->SetActive(true);
}

std::string MainMenu::CountdownText(double remainingSeconds) {
  // Never more than a whole window, whatever the stored start says.
  const auto whole = static_cast<std::int64_t>(std::clamp(remainingSeconds, 0.0, 86'400.0));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(whole / 3600), static_cast<int>(whole % 3600 / 60),
                static_cast<int>(whole % 60));
  return text;
}

double MainMenu::DailyWindowRemaining(const SettingsStore* settings, const CivilTime& nowUtc) {
  CivilTime start = nowUtc;
  if (settings) {
    if (auto parsed = ParseGeneralDate(settings->GetString(keys::Dailypuzzle_Timer, "")); parsed && IsValid(*parsed)) {
      start = *parsed;
    }
  }
  const double elapsed = static_cast<double>(TicksFromCivil(nowUtc) - TicksFromCivil(start)) / kTicksPerSecond;
  return 86'400.0 - elapsed;
}

void MainMenu::DP24HoursTimer1() {
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->Daily_Puzzle_timer().change == DailyWindowChange::Closed) {
    StartTimer();
    return;
  }
  SettingsStore* settings = MenuSettings();
  const DeviceMoment m = DeviceClock::Now();
  const CivilTime now = Constants::IsDailyRewardLocalTime ? m.local : AddSeconds(m.local, -m.utcOffsetSeconds);
  const double remaining = DailyWindowRemaining(settings, now);
  GameObject* timer = txt_24HoutTimer.Get();
  GameObject* label = btnDailyChallenge_Text.Get();
  if (remaining <= 0 || !DailySetComplete(settings)) {
    CancelInvoke("DP24HoursTimer1");
    if (timer) timer->SetActive(false);
    if (label) label->SetActive(true);
    return;
  }
  if (timer) {
    timer->SetActive(true);
    if (Text* t = timer->GetComponent<Text>()) t->SetText(CountdownText(remaining));
  }
  if (label) label->SetActive(false);
}

void MainMenu::DailyChallengeNotification() {
  const SettingsStore* settings = MenuSettings();
  GameObject* dot = dailyChallengeNotification.Get();
  if (settings == nullptr || dot == nullptr) return;
  dot->SetActive(!settings->HasKey(keys::DailyPuzzleLastPlayedMode) && !settings->HasKey(kDailyOpenedKey));
}

void MainMenu::OnDailyChallengeButton() {
  if (!MenuOnTop()) return;
  // An ended daily window rolls over first: otherwise a set completed yesterday would open the wait
  // notice, which is at 0 and closes at once, until the next start.
  if (UserProfile* profile = UserProfile::Instance(); profile && profile->Daily_Puzzle_timer().change == DailyWindowChange::Closed) {
    StartTimer();
  }
  if (GameObject* dot = dailyChallengeNotification.Get()) dot->SetActive(false);
  SettingsStore* settings = MenuSettings();
  if (settings) settings->SetString(kDailyOpenedKey, "true");
  OpenWindow(DailySetComplete(settings) ? "DailyChallengeDisable" : "DailyChallenge");
}

void MainMenu::OnMoreAppsButtonPressed() {
  if (AcceptTap(kTapLock)) OpenLater(SpotAdController::CatalogueAvailable() ? "MoreGamesMainMenu" : "MoreGamesOfflineFinal");
}

void MainMenu::OnEditProfileButtonPressed() {
  if (AcceptTap(kTapLock)) OpenLater("EditProfilePopup");
}

void MainMenu::OnAddCoinButtonPressed() {
  if (AcceptTap(kTapLock)) OpenLater("CoinShopPopup");
}

void MainMenu::OnSpotShopButtonPressed() {
  if (!AcceptTap(kTapLock)) return;
  // The help tip's hand pointer goes before the shop opens over it.
  if (Engine* e = engine()) {
    if (GameObject* hand = e->FindObject("HandContent")) e->Destroy(hand);
  }
  Invoke("OnSpotShopButton", Constants::MethodInvokeDelay(), [this] {
    if (GameObject* button = btnCustmize_P.Get()) {
      if (Canvas* c = button->GetComponent<Canvas>()) c->overrideSorting = false;
    }
    // On the UI canvas like every other opener's shop: off it, its cells would take no taps.
    GameObject* shop = StackManager::Instance()->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false);
    if (shop != nullptr) CustomiseTabs::Choose(*shop, Origin::none);
  });
}

// ---- Cloud sync ----

void MainMenu::UpdateLevelNoOnFBSync() {
  if (SettingsStore* s = engine() ? engine()->settingsStore() : nullptr) s->DeleteKey("PersistDataString");
}

void MainMenu::OnFacebookButtonPressed() {
  if (!AcceptTap(kTapLock)) return;
  Invoke("OnFacebookButton", Constants::MethodInvokeDelay(), [] {
    UserProfile* profile = UserProfile::Instance();
    const bool online = profile != nullptr && profile->isInternetAvailable();
    // Offline or with the social network switched off the player is told so; else a player not
    // logged in starts the login.
    if (!online || !Constants::IsFacebookAvailable) {
      StackManager::Instance()->SpawnUIScreen("ConnectionLostPopup", false, true);
    } else if (!FacebookManager::IsUserLoggedIn()) {
      FacebookManager::Login();
    }
  });
}

void MainMenu::OnCreatorButtonPressed() {
  if (AcceptTap(kModeTapLock)) OpenLater("CreatorPopup");
}

void MainMenu::OffUnlockExpert() {
  if (GameObject* expert = btnExpertMode.Get()) {
    if (GameObject* unlock = expert->Find("Unlockpopup")) unlock->SetActive(false);
  }
}

void MainMenu::OnAchievementHelpBG() {
  InputController::DisableInputForDelay(kTapLock);
  if (GameObject* help = AchievementHelp.Get()) help->SetActive(false);
}

// ---------------------------------------------------------------- layouts

void MainMenuDesignSetter::OnEnable() {
  Instace = this;
  if (ABTestingOption > 2) ABTestingOption = 0;
  ShowChosenLayout();
}

void MainMenuDesignSetter::SetNextOption() {
  ABTestingOption = ABTestingOption >= 2 ? 0 : ABTestingOption + 1;
  ShowChosenLayout();
}

void MainMenuDesignSetter::ShowChosenLayout() {
  for (auto& option : MenuDesignOptions) {
    if (GameObject* o = option.Get()) o->SetActive(false);
  }
  if (ABTestingOption >= 0 && ABTestingOption <= 2) {
    if (GameObject* o = MenuDesignOptions[ABTestingOption].Get()) o->SetActive(true);
  }
}

// ---------------------------------------------------------------- stand-in level window

void GameplayStandIn::Start() {
  // "Level ###" with the level number in place; the label keeps id, key and number, so a change of
  // language shows the number in the new language's text.
  GameObject* label = gameObject()->Find("SafeArea/txt_level");
  Text* t = label ? label->GetComponent<Text>() : nullptr;
  if (!t) return;
  const std::string level = std::to_string(UserProfile::CurrentLevel());
  t->SetText(ReplaceAll(BuiltInEnglishText("txt_levelNo"), "###", level));
  LocalizationExtention::setTextWithkey(t, "txt_levelNo", level, "###");
}

void GameplayStandIn::DestroyHintShuffleDeleteShareHelp() {
  helpAvailable = false;
  ++helpDismissals;
}

void GameplayStandIn::OnPauseButton() { StackManager::Instance()->SpawnUIScreen("PausePopup", false, true); }

void GameplayStandIn::OnPauseButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(MainMenu::kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  Invoke("OnPauseButton", Constants::MethodInvokeDelay(), [this] { OnPauseButton(); });
}

// ---------------------------------------------------------------- stand-in pause popup

void PausePopupStandIn::OnEnable() { Constants::isGamePause = true; }
void PausePopupStandIn::OnDisable() { Constants::isGamePause = false; }

void PausePopupStandIn::OnResumeButtonPressed() {
  if (!InputController::canInput()) return;
  UIAudioController::Instance()->PlayButtonCloseSound();
  StackManager::Instance()->OnBackButtonPressed(true);
}

void PausePopupStandIn::OnHomeButtonPressed() {
  if (!InputController::canInput()) return;
  UIAudioController::Instance()->OnButtonTap();
  StackManager* stack = StackManager::Instance();
  stack->OnBackButtonPressed(true);  // the pause popup
  GameObject* level = stack->PeekScreen();
  if (level == nullptr || level->name() != "Gameplay") return;
  if (auto* flow = level->GetComponent<GameplayFlow>()) flow->MarkHomeButtonPressed();
  stack->OnBackButtonPressed(true);  // the level window, routed home
}

// ---------------------------------------------------------------- templates and scene

namespace {

std::unique_ptr<GameObject> BuildGameplay(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  GameplayStandIn* level = root->AddComponent<GameplayStandIn>();
  AddImage(root.get(), Color{0.1f, 0.12f, 0.18f, 1});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  // The level label carries a placeholder: its text component keeps the level number across languages.
  GameObject* label = AddBox(safe, "txt_level", {400, 80}, {0, 400});
  Text* levelText = label->AddComponent<Text>();
  levelText->fontSize = 48;
  levelText->alignment = TextAnchor::MiddleCenter;
  levelText->text = BuiltInEnglishText("txt_levelNo");
  label->AddComponent<Locale_FormattedText>()->txtID = "txt_levelNo";
  Button* pause = AddButton(safe, "btnPause", "txt_pause", {220, 80}, {0, -420}, kPanel);
  pause->BindTemplate(level, &GameplayStandIn::OnPauseButtonPressed);
  // Portrait: the level number above, the pause button below; landscape (a short screen): both along
  // the top, the number on the left and the pause button on the right.
  PlaceByOrientation(label, {0, 400}, {-400, 300});
  PlaceByOrientation(pause->gameObject(), {0, -420}, {400, 300});
  return root;
}

std::unique_ptr<GameObject> BuildPausePopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  PausePopupStandIn* popup = root->AddComponent<PausePopupStandIn>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 400}, kPanel);
  AddTextById(content, "txt_title", "txt_pausedTitle", {440, 80}, {0, 130}, 44);
  AddButton(content, "btnResume", "txt_resume", {300, 80}, {0, 10}, kGo)
      ->BindTemplate(popup, &PausePopupStandIn::OnResumeButtonPressed);
  AddButton(content, "btnHome", "txt_home", {300, 80}, {0, -110}, kStop)
      ->BindTemplate(popup, &PausePopupStandIn::OnHomeButtonPressed);
  return root;
}

}  // namespace

void RegisterMenuWindowTemplates() {
  WindowTemplates::Register("Gameplay", BuildGameplay);
  WindowTemplates::Register("PausePopup", BuildPausePopup);
  RegisterStandInWindowTemplates();
  RegisterModeSelectionTemplate();
  RegisterHelpTipsWindowTemplate();
}

namespace {

// A round-cornered-looking square button of the top bar with a short label.
GameObject* AddBarButton(GameObject* bar, const std::string& name, const std::string& labelId, float x,
                         Color color, std::function<void()> onTap) {
  Button* b = AddButton(bar, name, labelId, {96, 84}, {x, 0}, color);
  if (onTap) b->AddListener(std::move(onTap));
  if (GameObject* label = b->gameObject()->Find("Text")) label->GetComponent<Text>()->fontSize = 18;
  return b->gameObject();
}

// A small coloured dot at the top-right corner of a button.
GameObject* AddBadge(GameObject* button, const std::string& name, Vec2 at) {
  GameObject* dot = AddBox(button, name, {26, 26}, at);
  AddImage(dot, kStop);
  dot->SetActive(false);
  return dot;
}

}  // namespace

MainMenu* BuildMainMenuContent(GameObject* menu) {
  // Built switched off, as a scene's objects are loaded: the menu's show steps run once its elements
  // are in place.
  const bool wasActive = menu->activeSelf();
  menu->SetActive(false);
  MainMenu* m = menu->AddComponent<MainMenu>();
  GameObject* bg = AddStretchChild(menu, "BgNormal");
  AddImage(bg, Color{0.12f, 0.16f, 0.26f, 1});
  m->BgNormal = bg;
  // The equipped theme paints the menu: its background picture (slot 0) over the plain colour, and
  // the decoration behind the buttons in its board colour (see the design layouts below).
  GameObject* themedBg = AddStretchChild(bg, "ThemeBG");
  AddImage(themedBg, Color::White())->raycastTarget = false;
  themedBg->AddComponent<ThemeImagesChanger>()->ID = "0";
  // The three alternative layouts differ in the decoration behind the buttons: a band, two stripes, a
  // frame. The setter shows the one chosen.
  MainMenuDesignSetter* design = menu->AddComponent<MainMenuDesignSetter>();
  const Color decor{0.16f, 0.21f, 0.34f, 1};
  GameObject* d0 = AddStretchChild(bg, "MenuDesign_0");
  AddImage(AddBox(d0, "band", {2400, 300}, {0, -60}), decor);
  GameObject* d1 = AddStretchChild(bg, "MenuDesign_1");
  AddImage(AddBox(d1, "stripeTop", {2400, 60}, {0, 230}), decor);
  AddImage(AddBox(d1, "stripeBottom", {2400, 60}, {0, -420}), decor);
  GameObject* d2 = AddStretchChild(bg, "MenuDesign_2");
  AddImage(AddBox(d2, "frame", {560, 700}, {0, -100}), decor);
  for (GameObject* layout : {d0, d1, d2})
    for (const auto& piece : layout->children()) {
      piece->AddComponent<ThemeImagesChanger>()->ID = "BoardBGColor";
    }
  // Over the decoration, the equipped theme's background particles.
  AddThemeParticles(bg, CatalogueThemeCount());
  design->MenuDesignOptions[0] = d0;
  design->MenuDesignOptions[1] = d1;
  design->MenuDesignOptions[2] = d2;
  design->ShowChosenLayout();

  GameObject* safe = AddStretchChild(menu, "SafeArea");

  // The top bar: settings and game service on the left, profile in the middle, coins and customise on
  // the right; in landscape the same row spans the top of the wider screen.
  GameObject* top = AddBox(safe, "Topcontainer", {620, 100}, {0, 500});
  AddImage(top, kBar);
  m->Topcontainer = top;
  // Held at the top edge on any screen shape.
  RectTransform* topRect = RectTransform::Ensure(top);
  topRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  topRect->SetAnchoredPosition({0, -68});
  m->Btn_Settings = AddBarButton(top, "Btn_Settings", "txt_menuSettings", -255, kPanel, [m] { m->OnSettingButtonPressed(); });
  GameObject* gpgs = AddBarButton(top, "Btn_GPGS", "txt_menuGameService", -150, kPanel, [m] { m->OnGPGSBtnPressed(); });
  AddImage(AddBox(gpgs, "imgLogin", {24, 24}, {30, -26}), kGo);
  AddImage(AddBox(gpgs, "imgAchievement", {24, 24}, {30, -26}), kGold)->gameObject()->SetActive(false);
  m->Btn_GPGS = gpgs;
  GameObject* ach = AddBarButton(top, "Btn_Achievement", "txt_menuAchievements", -150, kPanel,
                                 [m] { m->OnAchievementButtonPressed(); });
  ach->SetActive(false);  // the game-service button takes its place
  m->Btn_Achievement = ach;
  AddBarButton(top, "btnEditProfile", "txt_menuProfile", -45, kPanel, [m] { m->OnEditProfileButtonPressed(); });
  Button* coins = AddButton(top, "btnAddCoin", "txt_menuCoins", {150, 84}, {90, 0}, kGold);
  coins->AddListener([m] { m->OnAddCoinButtonPressed(); });
  // Bound like a template's handler: the customise tip replaces the run-time listeners of its target.
  GameObject* customize = AddBarButton(top, "btnCustmize_P", "txt_menuCustomize", 255, kMatch, nullptr);
  customize->GetComponent<Button>()->BindTemplate(m, &MainMenu::OnSpotShopButtonPressed);
  // Its own canvas, so the help tip can lift it above the tip's dimmer; a canvas takes taps only with
  // its own hit tester.
  customize->AddComponent<Canvas>();
  HitTester::AddTo(customize);
  m->btnCustmize_P = customize;
  m->Btn_btnCustomize = customize;
  // In landscape the entry animation scales the bar's buttons to 1.2: the bar and its row widen with them.
  PlaceForOrientations(top, {0.5f, 1}, {0, -18}, {620, 100}, {0.5f, 1}, {0, -18}, {620 * MainMenu::kLandscapeScale, 100});
  for (const auto& child : top->children()) {
    const Vec2 at = RectTransform::Ensure(child.get())->anchoredPosition();
    PlaceByOrientation(child.get(), at, {at.x * MainMenu::kLandscapeScale, at.y});
  }

  // The logo.
  GameObject* logo = AddBox(safe, "Logo_EN", {520, 130}, {0, 340});
  AddTextById(logo, "txt_title", "txt_gameTitle", {520, 130}, {0, 0}, 72, kGold);
  m->Logo_EN = logo;
  m->mainLogoSound = UIAudioController::LoadClip("Sounds/MainLogo");
  PlaceByOrientation(logo, {0, 340}, {-380, 170});

  // The middle area: the mode buttons, then the offers row.
  GameObject* middle = AddBox(safe, "middleContainer", {600, 640}, {0, -60});
  m->middleContainer = middle;
  PlaceByOrientation(middle, {0, -60}, {250, -80});
  GameObject* modes = AddBox(middle, "Modes_ALL", {600, 500}, {0, 60});
  struct Mode {
    const char* name;
    const char* label;
    Color color;
  };
  const Mode modeButtons[] = {{"btnClassicMode", "txtClassicCaps", kClassic},
                              {"btnExpertMode", "txt_RotateCap", kExpert},
                              {"btnMasterMode", "txt_Mastermode", kMaster},
                              {"btnMultiplayerMode", "txt_menuMultiplayer", kMatch},
                              {"btnDailyChallenge", "txt_dailyChallenge", kDaily}};
  GameObject* modeObjects[5] = {};
  for (int i = 0; i < 5; ++i) {
    modeObjects[i] = AddButton(modes, modeButtons[i].name, modeButtons[i].label, {420, 84},
                               {0, 200 - 100.0f * static_cast<float>(i)}, modeButtons[i].color)
                         ->gameObject();
  }
  void (MainMenu::*const modeHandlers[5])() = {&MainMenu::OnClassicButtonPressed, &MainMenu::OnExpertButtonPressed,
                                                &MainMenu::OnMasterButtonPressed, &MainMenu::OnMultiplayerButtonPressed,
                                                &MainMenu::OnDailyChallengeButtonPressed};
  for (int i = 0; i < 5; ++i) {
    auto handler = modeHandlers[i];
    modeObjects[i]->GetComponent<Button>()->AddListener([m, handler] { (m->*handler)(); });
  }
  m->btnClassicMode = modeObjects[0];
  m->btnExpertMode = modeObjects[1];
  GameObject* unlock = AddBox(modeObjects[1], "Unlockpopup", {160, 40}, {250, 0});
  AddImage(unlock, kGold);
  AddTextById(unlock, "txt_new", "txt_menuNew", {160, 40}, {0, 0}, 24, Color{0.1f, 0.1f, 0.1f, 1});
  unlock->SetActive(false);
  // The daily button: its label, the countdown that replaces it and the new-challenge dot.
  GameObject* daily = modeObjects[4];
  if (GameObject* label = daily->Find("Text")) m->btnDailyChallenge_Text = label;
  GameObject* timer = AddTextById(daily, "txt_24HoutTimer", "@", {420, 84}, {0, 0}, 34)->gameObject();
  timer->SetActive(false);
  m->txt_24HoutTimer = timer;
  m->dailyChallengeNotification = AddBadge(daily, "img_notification", {200, 34});

  // The offers row: social login and more games (hidden until the entry animation pops them in), the
  // tournament button and the house ad (each hidden until its own rule shows it).
  Button* facebook = AddButton(middle, "btnFacebook", "txt_menuFacebook", {180, 64}, {-200, -250}, kExpert);
  facebook->AddListener([m] { m->OnFacebookButtonPressed(); });
  facebook->gameObject()->SetActive(false);
  Button* more = AddButton(middle, "btnMoreApps", "txt_menuMoreGames", {180, 64}, {0, -250}, kPanel);
  more->gameObject()->SetActive(false);
  PlaceByOrientation(facebook->gameObject(), {-200, -250}, {-200 * MainMenu::kLandscapeScale, -250});
  more->AddListener([m] { m->OnMoreAppsButtonPressed(); });
  // The rate-us button sits outside the middle area: the entry animation shows that area's hidden
  // buttons, and this one follows its own rule.
  Button* rate = AddButton(safe, "rateUSBtn", "txt_menuRateUs", {180, 64}, {200, -310}, kGold);
  rate->gameObject()->SetActive(false);
  m->rateUSBtn = rate->gameObject();
  PlaceByOrientation(rate->gameObject(), {200, -310}, {450, -330});
  Button* tournament = AddButton(middle, "btn_Tournament", "txt_menuTournament", {180, 64}, {200, -250}, kMaster);
  GameObject* blink = AddBox(tournament->gameObject(), "TournamentBlink", {190, 74}, {0, 0});
  AddImage(blink, Color{1, 1, 1, 0.25f});
  tournament->gameObject()->SetActive(false);
  PlaceByOrientation(tournament->gameObject(), {200, -250}, {200 * MainMenu::kLandscapeScale, -250});
  m->TournamentButton = tournament->gameObject();
  m->TournamentBlink = blink;
  GameObject* spot = AddBox(middle, "SpotAd", {84, 84}, {250, 180});
  AddImage(spot, kGold);
  spot->SetActive(false);
  m->SpotAdObject = spot;

  // The achievements badge sits on the game-service button's corner (the achievements button is
  // hidden); the pointer overlay points at that corner.
  m->achievementNotification = AddBadge(gpgs, "achievementNotification", {36, 34});
  GameObject* help = AddBox(safe, "AchievementHelp", {300, 70}, {-150, 420});
  PlaceByOrientation(help, {-150, 420}, {-150, 260});
  AddImage(help, Color{0, 0, 0, 0.6f});
  AddTextById(help, "txt_help", "txt_menuAchievementsHelp", {300, 70}, {0, 0}, 26);
  help->SetActive(false);
  m->AchievementHelp = help;

  // The mode area: the button that opens the mode selection, and the help buttons of Classic and Expert
  // beside their mode buttons.
  GameObject* area = AddBox(safe, "GameModeSelection", {0, 0}, {0, 0});
  GameModeSelection* selection = area->AddComponent<GameModeSelection>();
  Button* modesButton = AddButton(area, "btnModes", "txt_menuModes", {130, 100}, {235, -470}, kExpert);
  modesButton->AddListener([selection] { selection->OnModePlayButtonPressed(); });
  PlaceByOrientation(modesButton->gameObject(), {235, -470}, {-380, -180});
  GameObject* classicHelp = AddButton(modes, "btnClassicHelp", "txt_helpMark", {56, 56}, {250, 200}, kGold)->gameObject();
  classicHelp->GetComponent<Button>()->AddListener([selection] { selection->OnClassicModeHelpClicked(); });
  GameObject* expertHelp = AddButton(modes, "btnExpertHelp", "txt_helpMark", {56, 56}, {250, 100}, kGold)->gameObject();
  expertHelp->GetComponent<Button>()->AddListener([selection] { selection->OnExpertModeHelpClicked(); });
  // The lives panel under the top bar's right end, held at the top edge like the bar.
  GameObject* lives = AddLifePanel(safe, {250, 52}, {0, 0})->gameObject();
  RectTransform* livesRect = RectTransform::Ensure(lives);
  livesRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  livesRect->SetAnchoredPosition({165, -148});
  // The developer buttons of the tuning panel and the level creator, only with the developer switch.
  if (Constants::difficultyGUI) {
    Button* dd = AddButton(safe, "btnDD", "txt_ddTitle", {300, 70}, {-160, -540}, kPanel);
    dd->AddListener([m] { m->OnDDButton(); });
    PlaceByOrientation(dd->gameObject(), {-160, -540}, {-380, -200});
    m->DDBtn = dd->gameObject();
    Button* creator = AddButton(safe, "btnCreator", "txt_menuCreator", {300, 70}, {160, -540}, kPanel);
    creator->AddListener([m] { m->OnCreatorButtonPressed(); });
    PlaceByOrientation(creator->gameObject(), {160, -540}, {-380, -290});
  }
  menu->SetActive(wasActive);
  return m;
}

GameObject* BuildMainMenuScene(Engine& engine) {
  RegisterShellWindowTemplates();
  RegisterMenuWindowTemplates();
  return AddMainMenuScene(engine);
}

GameObject* AddMainMenuScene(Engine& engine) {
  GameObject* canvasObject = engine.CreateObject("UICanvas");
  RectTransform::Ensure(canvasObject);
  canvasObject->AddComponent<Canvas>();
  CanvasScaler* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {640, 1136};
  scaler->matchWidthOrHeight = 1;
  HitTester::AddTo(canvasObject);
  // The canvas scaling per orientation and aspect: every world with the window stack's canvas lays its
  // windows out at the size the program shows them (landscape shows more of the canvas than portrait).
  canvasObject->AddComponent<OrientationChangedTrigger>();

  engine.CreateObject("InputController")->AddComponent<InputController>();
  StackManager* stack = engine.CreateObject("StackManager")->AddComponent<StackManager>();
  stack->UICanvas = canvasObject;
  engine.CreateObject("BannerAdListener")->AddComponent<BannerAdListener>();
  // The lives, before the menu whose panel shows them.
  engine.CreateObject("LifeController")->AddComponent<LifeController>();

  GameObject* menu = AddStretchChild(canvasObject, "MainMenu");
  HitTester::AddTo(menu);
  BuildMainMenuContent(menu);
  stack->AddPrespawnedScreen(menu, true);
  return menu;
}

}  // namespace pel
