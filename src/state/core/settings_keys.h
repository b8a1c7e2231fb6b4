// Every settings-store key name of the game, one constant per key, grouped by the code that owns it.
// Saved installs already hold these texts, so each is written byte for byte as the game has always
// stored it, misspellings included ("FisrttimeHelpDone", "IsRewardAvailabe"): never correct one.
// Keys built from parts get a builder function in their group. Not responsible for values or defaults
// (the owners read each key with the default of their own rules).
#pragma once
#include <string>
#include <string_view>

namespace pel::keys {

// How to add a key: put it in its owner's group (start the group if it is not there yet), name the
// constant after the key text itself, and keep near-identical names side by side with a comment, e.g.
//   inline constexpr std::string_view currentSessionCount = "currentSessionCount";
// A built key:
//   inline std::string SessionDayKey(int year, int dayOfYear);   // "SD" + year + day, no padding

// Sessions (state/session_manager).
inline constexpr std::string_view currentSessionCount = "currentSessionCount";
inline constexpr std::string_view SessionLastOpenedTime = "SessionLastOpenedTime";
inline constexpr std::string_view SessionLastClosedTime = "SessionLastClosedTime";
inline constexpr std::string_view SessionPauseTime = "SessionPauseTime";
// Sessions started on a day: "SD" + year + day of the year, no padding ("SD202445").
inline std::string SessionDayKey(int year, int dayOfYear) {
  return "SD" + std::to_string(year) + std::to_string(dayOfYear);
}

// Sound switches (shell/audio_manager), stored inverted: 0 = on, 1 = off.
inline constexpr std::string_view isSoundEnabled = "isSoundEnabled";
inline constexpr std::string_view isMusicEnabled = "isMusicEnabled";
inline constexpr std::string_view isVibrateEnabled = "isVibrateEnabled";

// Language (shell/locale_manager).
inline constexpr std::string_view CurrentLanguage = "CurrentLanguage";
inline constexpr std::string_view DefaultLanguage = "DefaultLanguage";

// Profile and remote configuration (state/user_profile, state/remote_config).
inline constexpr std::string_view DataEncryptorFlag = "DataEncryptorFlag";
inline constexpr std::string_view is_multiplayer_Unlocked = "is_multiplayer_Unlocked";
inline constexpr std::string_view IsPlayFirstTime = "IsPlayFirstTime";
inline constexpr std::string_view IsPlayFirstTimeMasterMode = "IsPlayFirstTimeMasterMode";
inline constexpr std::string_view GDPRPopupNewFlow = "GDPRPopupNewFlow";
inline constexpr std::string_view multiplayer_betCoinValue = "multiplayer_betCoinValue";
inline constexpr std::string_view DCEasyLevel = "DCEasyLevel";
inline constexpr std::string_view is_multiplayer_enabled = "is_multiplayer_enabled";
inline constexpr std::string_view after_first_review_ads_frequency_pp = "after_first_review_ads_frequency_pp";
inline constexpr std::string_view SpotAd_Download_Start_SessionCount = "SpotAd_Download_Start_SessionCount";
inline constexpr std::string_view ads_frequency_attempt = "ads_frequency_attempt";  // written by AdsAttemptCounter
// Developer overrides of dynamic difficulty (float), read only with Constants::difficultyGUI on.
inline constexpr std::string_view IncreaseDifficultyClassicTime = "IncreaseDifficultyClassicTime";
inline constexpr std::string_view decrease_sec_when_powerused = "decrease_sec_when_powerused";
inline constexpr std::string_view decrease_accuracyPer_when_powerused = "decrease_accuracyPer_when_powerused";
inline constexpr std::string_view DD_AccuracyPer = "DD_AccuracyPer";

// Level choice, level counts and the daily window (state/user_profile_level_choice).
inline constexpr std::string_view RescueCounter = "RescueCounter";
inline constexpr std::string_view _TotalLevelsInClassic = "_TotalLevelsInClassic";
inline constexpr std::string_view _TotalLevelsInExpert = "_TotalLevelsInExpert";
inline constexpr std::string_view _TotalLevelsInMaster = "_TotalLevelsInMaster";
inline constexpr std::string_view _TotalLevelsInDailyChalleng = "_TotalLevelsInDailyChalleng";  // cut short
inline constexpr std::string_view LastLevelCompletedTime = "LastLevelCompletedTime";
inline constexpr std::string_view SecondLastLevelCompletedTime = "SecondLastLevelCompletedTime";
inline constexpr std::string_view LastLevelAccuracyPer = "LastLevelAccuracyPer";
inline constexpr std::string_view SecondLastLevelAccuracyPer = "SecondLastLevelAccuracyPer";
inline constexpr std::string_view GroupAccuracyCount = "GroupAccuracyCount";
inline constexpr std::string_view GroupAccuracyCountLast = "GroupAccuracyCountLast";
inline constexpr std::string_view multiplayer_isPlayFirstTime = "multiplayer_isPlayFirstTime";
inline constexpr std::string_view MultiplayerLevelNoPlayList = "MultiplayerLevelNoPlayList";
inline constexpr std::string_view Dailypuzzle_Timer = "Dailypuzzle_Timer";
inline constexpr std::string_view Remaining1hour_Dp = "Remaining1hour_Dp";
inline constexpr std::string_view DailyPuzzleLastPlayedEasy = "DailyPuzzleLastPlayedEasy";
inline constexpr std::string_view DailyPuzzleLastPlayedMedium = "DailyPuzzleLastPlayedMedium";
inline constexpr std::string_view DailyPuzzleLastPlayedHard = "DailyPuzzleLastPlayedHard";
inline constexpr std::string_view DailyPuzzleLastPlayedMode = "DailyPuzzleLastPlayedMode";
inline constexpr std::string_view NewDailyPuzlePopUp = "NewDailyPuzlePopUp";  // "Puzle"
inline constexpr std::string_view CoinUsed = "CoinUsed";
// The Medium daily puzzle's coin unlock: "CoinUsed_" + the text of DailyPuzzleLastPlayedMode.
inline constexpr std::string_view CoinUsed_1 = "CoinUsed_1";
inline constexpr std::string_view CoinUsed_Complete = "CoinUsed_Complete";
inline constexpr std::string_view DCMediumLevel = "DCMediumLevel";
inline constexpr std::string_view DCHardLevel = "DCHardLevel";
inline constexpr std::string_view DCEasyDisplyLevel = "DCEasyDisplyLevel";  // "Disply"
inline constexpr std::string_view DCMediumDisplyLevel = "DCMediumDisplyLevel";
inline constexpr std::string_view DCHardDisplyLevel = "DCHardDisplyLevel";
// The slot level chosen for a level: mode value name + "difficultyslotlevel" + level
// ("ClassicModedifficultyslotlevel57").
inline std::string DifficultySlotLevelKey(std::string_view modeValueName, int level) {
  return std::string(modeValueName) + "difficultyslotlevel" + std::to_string(level);
}
// Slot levels handed out: slot folder + ("_h" or "") + "counter" ("Levels-15/_hcounter").
inline std::string DifficultySlotCounterKey(std::string_view slotFolder, std::string_view suffix) {
  return std::string(slotFolder) + std::string(suffix) + "counter";
}

// Consent answers read by the service starter (state/sdk_initializer); written by the consent windows.
inline constexpr std::string_view GDPRPopup = "GDPRPopup";
inline constexpr std::string_view PersonalizeOfferAcceptSet = "PersonalizeOfferAcceptSet";
// The consent record's mirror (written by the consent windows): personalised ads accepted (default 1)
// and a consent-region user (default 0).
inline constexpr std::string_view ads_personalized_status = "ads_personalized_status";
inline constexpr std::string_view GDPR_user = "GDPR_user";
// The player's cloud identity, region ":" identifier; "" until the cloud gave one.
inline constexpr std::string_view UserUniqueId = "UserUniqueId";

// Analytics guards (state/analytics): "once" marks and highest levels sent.
inline constexpr std::string_view TutorialBegin = "TutorialBegin";
inline constexpr std::string_view LevelUp = "LevelUp";
inline constexpr std::string_view LevelStart_Common = "LevelStart_Common";
inline constexpr std::string_view LevelEnd_Common = "LevelEnd_Common";
inline constexpr std::string_view dd_level_start = "dd_level_start";
inline constexpr std::string_view dd_level_end = "dd_level_end";
inline constexpr std::string_view firstTimeThemeEvent = "firstTimeThemeEvent";
// "level_started_" + mode text, and "level_completed" + mode text (no separator).
inline std::string LevelStartedKey(std::string_view mode) { return "level_started_" + std::string(mode); }
inline std::string LevelCompletedKey(std::string_view mode) { return "level_completed" + std::string(mode); }
// ("TutorialEnd" and the level window's "FirstLevelStart" mark are listed with the level's end below.)

// A level's end in the level window (gameplay/completion).
inline constexpr std::string_view resetHelpDone = "resetHelpDone";
inline constexpr std::string_view DDSlotLevelCompleteCount = "DDSlotLevelCompleteCount";
inline constexpr std::string_view FirstLevelStart = "FirstLevelStart";
inline constexpr std::string_view TutorialEnd = "TutorialEnd";
inline constexpr std::string_view LeaderboardOldRank = "LeaderboardOldRank";
inline constexpr std::string_view FisrttimeHelpDone = "FisrttimeHelpDone";  // misspelt as stored
// In-level display and its shops (gameplay/display, popups); also ComboPowerHelpDone below (2: the one
// free combo power taken).
// The customise shop's last tab: 1 themes, 2 avatars.
inline constexpr std::string_view LastOpenedCustomiseTab = "LastOpenedCustomiseTab";

// Lessons of the level window and the help tips (gameplay/tutorial, gameplay/help; also resetHelpDone and
// FisrttimeHelpDone above). The "HintPower..." keys belong to the preview power, the "MagnetPower..." ones
// to the hint.
inline constexpr std::string_view CustomizeInGameHelpDone = "CustomizeInGameHelpDone";
inline constexpr std::string_view HintPowerHelpDone = "HintPowerHelpDone";
inline constexpr std::string_view MagnetPowerHelpDone = "MagnetPowerHelpDone";
inline constexpr std::string_view MultiPlayerHelpDone = "MultiPlayerHelpDone";
inline constexpr std::string_view ComboPowerHelpDone = "ComboPowerHelpDone";
inline constexpr std::string_view ExpertModeHelpDone = "ExpertModeHelpDone";
inline constexpr std::string_view HintPowerNotification = "HintPowerNotification";
inline constexpr std::string_view MainMenuTips = "MainMenuTips";
inline constexpr std::string_view OnCustomizeHelpTip = "OnCustomizeHelpTip";

// Profile counters, prompts and notices (state/prompts).
inline constexpr std::string_view CustomiseSetup = "CustomiseSetup";
// "statusTheme" / "statusAvatar" + id: "1" equipped, "0" owned and not equipped (missing reads "0").
inline std::string StatusThemeKey(int id) { return "statusTheme" + std::to_string(id); }
inline std::string StatusAvatarKey(int id) { return "statusAvatar" + std::to_string(id); }
inline constexpr std::string_view ThemeIDForLoading = "ThemeIDForLoading";
inline constexpr std::string_view CurrentVersion = "CurrentVersion";
inline constexpr std::string_view RateUsDone = "RateUsDone";
inline constexpr std::string_view DoShowRateUs = "DoShowRateUs";
inline constexpr std::string_view FeedBackGiven = "FeedBackGiven";
inline constexpr std::string_view LevelsIconDeletePatch = "LevelsIconDeletePatch";
inline constexpr std::string_view collectedgift = "collectedgift";
inline constexpr std::string_view is_multiplayer_Unlocked_Popup = "is_multiplayer_Unlocked_Popup";  // not "is_multiplayer_Unlocked"
inline constexpr std::string_view LeaderboardStartNotification = "LeaderboardStartNotification";  // tested by presence
inline constexpr std::string_view TotalAdsSeen = "TotalAdsSeen";
inline constexpr std::string_view TotalLevelSkipAds = "TotalLevelSkipAds";
inline constexpr std::string_view TotalRescueAds = "TotalRescueAds";
inline constexpr std::string_view TotalRewardedOtherAds = "TotalRewardedOtherAds";
inline constexpr std::string_view TotalAdBannerClicked = "TotalAdBannerClicked";
inline constexpr std::string_view TotalInterestitialAdsClick = "TotalInterestitialAdsClick";  // spelt so
inline constexpr std::string_view TotalPlayedDays = "TotalPlayedDays";
inline constexpr std::string_view ShopOpenCount = "ShopOpenCount";
// A cloud coin grant paid here whose claim on the row is still owed: "<amount> <balance after> intent|paid"
// (state/profile/user_profile, cloud/data_base_manager). Absent when none.
inline constexpr std::string_view CloudGrantPayment = "CloudGrantPayment";
// A coin purchase whose item is in this store (the lives, the daily unlock), committed with the item and
// not yet removed: "<price> <balance after> <spent coins after> <item>" (state/profile/user_profile).
// Absent when none.
inline constexpr std::string_view CoinPurchasePending = "CoinPurchasePending";

}  // namespace pel::keys
