// The main menu: the hub scene object that pushes itself onto the window stack when it starts, with its
// top bar (settings, game service, achievements, profile, coins, customise), the logo, the middle area
// of mode buttons ("Modes_ALL") and offers, and the play button that opens "Gameplay" for the current
// level. Also holds the stand-in level window and pause popup, and the builder of the main scene
// (canvas, window stack, input gate, main menu).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/base/datetime.h"
#include "platform/engine/vec.h"
#include "shell/windows/window_answers.h"
#include "state/core/game_modes.h"

namespace pel {

class AudioClip;
class Engine;
class SettingsStore;
struct Achievements;
enum class ScreenOrientation;

class MainMenu : public ComponentT<MainMenu> {
 public:
  static constexpr float kTapLock = 0.7f;
  static constexpr float kModeTapLock = 1.0f;
  // The main menu of the loaded scene, looked up on first use and kept; null while none is loaded.
  static MainMenu* Instance();

  // The menu's elements, set by the scene builder.
  Handle<GameObject> TournamentButton, TournamentBlink, middleContainer, Topcontainer, SpotAdObject;
  Handle<GameObject> btnCustmize_P, btnClassicMode, btnExpertMode, Logo_EN, achievementNotification;
  Handle<GameObject> AchievementHelp, dailyChallengeNotification, BgNormal, rateUSBtn, DDBtn, Btn_GPGS;
  Handle<GameObject> Btn_Achievement, Btn_Settings, Btn_btnCustomize, txt_24HoutTimer, btnDailyChallenge_Text;
  // The Classic level count from which the mode selection shows Expert as open.
  int ExpertMode_StartLevel = 5;
  // The entry animation: mode buttons pop in to scaleValue, the other buttons to scaleValueBig (1 in
  // portrait, 1.2 in landscape), each at kPopInSpeed scale units per second after (i + 0.1) x 0.1 s.
  static constexpr float kPopInSpeed = 5.0f;
  static constexpr float kLandscapeScale = 1.2f;
  static constexpr float kSpotAdLandscapeScale = 1.4f;
  Vec3 scaleValue{1, 1, 1};
  Vec3 scaleValueBig{1, 1, 1};
  // From the first show until the first entry animation has ended.
  bool isFromStart = false;
  // Played once when the buttons pop in (only once consent was given).
  std::shared_ptr<const AudioClip> mainLogoSound;
  // The achievement tiers whose reward waits to be collected.
  int notificationStatus = 0;
  // The bottom room left for a banner under the middle area: 120 with a banner, 20 without.
  static constexpr float kBannerBottom = 120;
  static constexpr float kNoBannerBottom = 20;
  float bannerBottom = kNoBannerBottom;

  void Start() override;  // pushes its own window onto the stack
  // Each show: the multiplayer stake from the settings and "IsPlayFirstTime" created as 0.
  void OnEnable() override;
  void OnDisable() override;

  // The developer button (shown only with Constants::difficultyGUI): gated, locks input 0.7 s and
  // opens the dynamic-difficulty tuning panel "Dynamic_Difficulty".
  void OnDDButton();
  // The mode buttons: gated, 1 s lock (0.7 s for multiplayer and daily), tap sound, then the mode's
  // entry. Classic and Master go straight into their first level on the first tap ever (Classic level
  // 1, Master at its frontier), later through the level map; Expert always through the map. An entry
  // whose map opens nothing hides the loading overlay again, so the menu stays usable.
  void OnClassicButtonPressed();
  void OnExpertButtonPressed();
  void OnMasterButtonPressed();
  void OnMultiplayerButtonPressed();
  // After the common short delay: offline "ConnectionLostPopup"; multiplayer open (the settings key or
  // the remote value) "opponentFindScreen" in the match mode; else "UnlockMultiplayer".
  void OnMultiplayerButton();
  void OnDailyChallengeButtonPressed();  // OnDailyChallengeButton after the common short delay
  // Starts Classic level 1 at once (the first level after consent): "GDPRPopupNewFlow" 1 becomes 2.
  void OnDisplayHelpTips();
  // Buttons that open one window after the common short delay: gated, 0.7 s lock (1 s for the
  // creator), tap sound.
  void OnAchievementButtonPressed();  // hides the achievements pointer, opens "AchievementScreen"
  void OnSettingButtonPressed();      // "SettingsPopup"
  void OnMoreAppsButtonPressed();     // "MoreGamesMainMenu" with house ads to show, else "MoreGamesOfflineFinal"
  void OnEditProfileButtonPressed();  // "EditProfilePopup"
  void OnAddCoinButtonPressed();      // "CoinShopPopup"
  void OnSpotShopButtonPressed();     // "CustomizeShopPopup" on its remembered tab (CustomiseTabs)
  void OnCreatorButtonPressed();      // "CreatorPopup" (1 s lock)
  // The social button: offline or with the social network switched off opens "ConnectionLostPopup".
  void OnFacebookButtonPressed();
  // Hides the "Unlockpopup" child of the Expert button.
  void OffUnlockExpert();
  // Locks input for 0.7 s and hides the achievements pointer.
  void OnAchievementHelpBG();
  // Listener of the stack's status event: an open hides the tournament blink; a close shows it again
  // when the menu is on top and recounts the achievements badge 1 s later; both hide the achievements
  // pointer and lock input for 0.7 s.
  void OnScreenChangedEvent(bool isSpawned, const std::string& name, bool flag);
  // The game-service button: gated, 0.7 s lock, close sound; signed in it would list the service's
  // achievements, else it starts the sign-in.
  void OnGPGSBtnPressed();
  // The achievements badge: shown while some tier's reward waits; while the menu is on top it also
  // shows the pointer once a run and twice in all ("achHelpDisplayCnt").
  void OnNotificationStatus();
  // The tiers counted by the badge: per listed achievement its tier in hand (the last once all are
  // done), counted when reached and not collected; a tier index outside the tiers counts nothing.
  static int CountClaimableTiers(const std::vector<Achievements>& list);
  // The entry animation routine (started with false by Start, with true on an orientation change).
  Routine StartAnimation(bool isFromOrientation);
  void OrientationChange(ScreenOrientation orientation);
  // The house-ad button: shown (popping to scaleValueBig) only with a catalogue controller that allows it.
  void SpotAdShow();
  // 0.5 s after each show: with leaderboards on and the frontier above the start level, the tournament
  // button follows "IsTournamentRunning"; otherwise the tournament record is reset.
  void CheckTournamentStatus();
  // Shows the tournament button once a controller has fetched its leaderboard; hides it at once.
  Routine TournamentButtonOnOff(bool visible);
  void TournamentStart();
  void TournamentClose();
  // The banner listener's announcement: the bottom room of the middle area becomes 120 or 20.
  void OnBannerShowing(bool isShowing);
  // The game-service button's look: "imgAchievement" when signed in, else "imgLogin"; the game-service
  // button shown and the achievements button hidden.
  void SetUIofGPGSBtn();
  // The customise tip (tip 7 of "HelpTipsPopup" on the customise button), once the menu is on top.
  void OnCustomizeHelpTip();
  // Puts the customise button back where the tip moved it from.
  void SetCustomizeButton();
  // The rate-us button: shown from the second session on until the player rated.
  void CheckForRateUS();

  // After a cloud sync raised the unlock level: the kept level text of the old progress
  // ("PersistDataString") is deleted.
  void UpdateLevelNoOnFBSync();

  // 0.1 s after each show and when the settings screen hides: while a data-erasure request is pending
  // (the consent controller's due test on the device clock) opens "PersonalizeDeleteNotice" 0.5 s later;
  // once it has fallen due, "PersonalizeDataErasedNotice" (the game then closes and erases).
  void CheckForDelete();

  // ---- The daily-challenge entry (the start-up popups are flow/start_popup_chain.h) ----
  // Starts (every 1 s from now) or stops the daily countdown on the daily button: it runs only while
  // "DailyPuzzleLastPlayedMode" is "Complete".
  void StartTimer();
  // One countdown tick: the daily window's rollover check, then the time left of the 24-hour window
  // as HH:MM:SS in place of the button's label; stops at 0 or once the set is no longer complete.
  void DP24HoursTimer1();
  // The countdown text of `remainingSeconds` (whole seconds, each field at least two digits).
  static std::string CountdownText(double remainingSeconds);
  // The time left of the daily window started at the stored "Dailypuzzle_Timer" text, at `nowUtc`
  // (a missing or unreadable start counts as now).
  static double DailyWindowRemaining(const SettingsStore* settings, const CivilTime& nowUtc);
  // The new-challenge dot, 2 s after each show: shown while neither "DailyPuzzleLastPlayedMode" nor
  // "isDailyChallangeOpened" exists.
  void DailyChallengeNotification();
  // After the daily button's tap: only with the menu on top, hides the dot, marks the daily challenge
  // opened and opens "DailyChallengeDisable" (the set is complete) or "DailyChallenge".
  void OnDailyChallengeButton();

 private:
  // The gate, lock and sound every handler starts with; false when the gate is closed.
  static bool AcceptTap(float lock, bool closeSound = false);
  void OpenLater(const std::string& window);
  void EnterMode(GameModes mode);
  void EnterThroughMap(GameModes mode, int closes);
  // Sets the normal game type, `mode` and `level`, closes the top window twice, writes `firstKey` as 1
  // (when given) and opens "Gameplay".
  static void PlayLevelNow(GameModes mode, int level, std::string_view firstKey);

  // Each show's customise-tip step: the second return to the menu (over all runs) plays the tip.
  void CustomizeTipStep();
  void PopIn(GameObject* target, float to, int index);
  // The customise button's rest position, kept while the tip has moved it.
  Vec2 customizeRest_{};
  bool customizeMoved_ = false;
  bool startedOnce_ = false;  // a show after the first is a return
  bool MenuOnTop() const;

  static inline Handle<MainMenu> instance_;
  SubscriptionId statusSub_ = 0;
  SubscriptionId orientationSub_ = 0, bannerSub_ = 0, gpgsSub_ = 0, spotAdSub_ = 0;
  SubscriptionId tournamentStartSub_ = 0, tournamentCloseSub_ = 0;
  RoutineHandle animation_;
};

// Shows exactly one of three alternative layouts of the menu: ABTestingOption (0 to 2; anything above
// 2 counts as 0) picks the entry of MenuDesignOptions shown when the object is shown.
class MainMenuDesignSetter : public ComponentT<MainMenuDesignSetter> {
 public:
  int ABTestingOption = 0;
  Handle<GameObject> MenuDesignOptions[3];
  static inline Handle<MainMenuDesignSetter> Instace;

  void OnEnable() override;
  // Advances the option 0 -> 1 -> 2 -> 0 and shows that layout.
  void SetNextOption();
  // Hides every layout and shows the chosen one (also run by the builder once the layouts exist).
  void ShowChosenLayout();
};

// The stand-in level window: shows the level number and a pause button; answers the back-step
// routing's questions with its flags.
class GameplayStandIn : public ComponentT<GameplayStandIn, GameplayFlow> {
 public:
  bool homeButtonPressed = false;
  bool levelCompleted = false;
  bool rescueCalled = false;
  bool helpAvailable = false;
  int helpDismissals = 0;

  bool isHomeButtonPressed() const override { return homeButtonPressed; }
  bool isLevelCompleted() const override { return levelCompleted; }
  bool isRescueCalled() const override { return rescueCalled; }
  bool isHelpAvailable() const override { return helpAvailable; }
  void DestroyHintShuffleDeleteShareHelp() override;
  void OnPauseButton() override;  // opens "PausePopup" over the level window
  void MarkHomeButtonPressed() override { homeButtonPressed = true; }

  void Start() override;  // shows the level number
  void OnPauseButtonPressed();  // the pause button: gated, then OnPauseButton
};

// The stand-in pause popup: resume closes it; home marks the level left and closes it and the level.
// The game is paused (the level clock held) while it is shown.
class PausePopupStandIn : public ComponentT<PausePopupStandIn> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnResumeButtonPressed();
  void OnHomeButtonPressed();
};

// For worlds of tests: registers the stand-ins "Gameplay" and "PausePopup", the menu's other stand-ins
// (RegisterStandInWindowTemplates), "ModeSelection" and "HelpTipsPopup" (the lives refill windows are the
// lives folder's: RegisterLifeRefillWindowTemplates).
void RegisterMenuWindowTemplates();

// Builds the menu onto `menu` (a full-screen object): background and its three layouts, top bar, logo,
// mode buttons, offers row, badges, pointer and play button. Returns its component.
MainMenu* BuildMainMenuContent(GameObject* menu);

// Builds the main scene's shell into the active scene: "UICanvas" (root canvas 640 x 1136, height
// matched, hit-tester), the window stack, input gate and banner listener objects, and the "MainMenu"
// window under the canvas, listed as a prespawned full screen. Registers no window (the program's
// table does). Returns the main menu.
GameObject* AddMainMenuScene(Engine& engine);
// For worlds of tests: registers the shell's and the menu's windows with their stand-ins
// (RegisterShellWindowTemplates, RegisterMenuWindowTemplates), then AddMainMenuScene.
GameObject* BuildMainMenuScene(Engine& engine);

}  // namespace pel
