// The one profile every subsystem reads and changes: the saved record (loaded, recovered or created at
// start), coins by kind with the data-changed event and the cloud push, powers, unlocked levels, rank and
// league, and the session state of the game being played. Level choice, counters and prompts build on
// this class elsewhere; pictures and scene display objects belong to the scene and are not held here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/prng.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "state/core/game_modes.h"
#include "state/profile/customise_theme.h"
#include "state/profile/other_player_data.h"
#include "state/config/remote_config_data.h"
#include "state/profile/send_multiplayer_level_data.h"
#include "state/core/singleton.h"
#include "state/profile/user_profile_data.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {

class AssetbundleManager;
class NotificationService;
class SettingsStore;

class UserProfile : public Singleton<UserProfile> {
 public:
  UserProfile();
  UserProfile(const UserProfile&) = delete;  // the record points at this object's context: never copied
  ~UserProfile() override;

  // The stored profile; else the one found in the loaded scenes (stored then). Never creates one.
  static UserProfile* Instance();

  // (kind, new value) after every announced coin or power change. Raised synchronously, main thread.
  static inline Event<GameDataType, int> OnGameDataUpdatedEvent;
  static int CurrentLevel() { return _CurrentLevel; }
  static void SetCurrentLevel(int n) { _CurrentLevel = n; }
  static inline int AchHelpDisplayMaxCount = 0;

  // Awake loads or creates the record: a scene builder that fills `customiseData` (the free themes and
  // avatars of a new player) adds the profile to an inactive object, fills it, then activates the object.
  void Awake() override;
  void OnEnable() override;
  void Start() override;

  // ---- The record ----
  // Loads "UserData.xml" (a plain file is converted once after it parses), or recovers it from the
  // previous copy, or starts a new player; never leaves the profile without a record. Does nothing when
  // a record is loaded already.
  void LoadUserProfileData();
  // A new player's record in place of the current one (starting values, the free themes and avatars, a
  // "Guest" name), saved at once: the cloud's replacement of the player's data.
  void ReplaceWithNewUserProfileData();
  UserProfileData* userProfileData();  // loads first when needed
  const UserProfileDataContext& recordContext() const { return context_; }

  // ---- Level and mode state ----
  GameType GetGameType() const { return gameType; }
  void SetGameType(GameType t) { gameType = t; }
  GameModes GetGameMode() const { return gameMode; }
  void SetGameMode(GameModes m) { gameMode = m; }

  // ---- Unlocked levels (setters do not save; callers save through UpdateLastUnlockedLevel) ----
  int LastUnlockLevel();
  // Stores the value; unless "is_multiplayer_Unlocked" is 1, reaching the remote
  // "multiplayer_UnlockAfterLevels" shows the unlock notice once and sets the key to 1.
  void SetLastUnlockLevel(int value);
  int ClassicLastUnlockLevel();
  void SetClassicLastUnlockLevel(int value);
  int ExpertLastUnlockLevel();
  void SetExpertLastUnlockLevel(int value);
  int MasterLastUnlockLevel();
  void SetMasterLastUnlockLevel(int value);
  int DailyChallangeLevel();
  void SetDailyChallangeLevel(int value);
  int GetLastUnlockLevel(GameModes mode);

  // ---- Coins and powers ----
  int GetTotalCoin();
  void UpdateTotalCoin(int amount, CoinType coinType, bool coinsFromAdmin);
  // Changes the balance and kind counter, pushes the cloud row, saves, then announces before + amount.
  void SetTotalCoin(int amount, CoinType coinType, bool coinsFromAdmin);
  // The same without the announcement.
  void UpdateTotalCoinInBackEnd(int amount, CoinType coinType, bool coinsFromAdmin);
  // Announces the balance the cloud synchronisation has written.
  void setTotalCoinsFromDataBase();
  // A catalogue item bought with coins: owned and paid in one save, then the balance is announced.
  void UnlockWithCoins(bool avatar, int id, int price);
  // The spent-coins analytics event (coins, the place, the amount) once the service runs; changes no coins.
  void OnSpentCoinUpdate(const std::string& location, int amount);
  // MagnetPower and GroupHintPower give their counts; any other kind gives 3.
  int GetPowerCount(GameDataType power);
  // Adds delta (never below 0), saves and announces; other kinds do nothing. No cloud push.
  void UpdatePowerCount(GameDataType power, int delta);
  // A power pack bought with coins: the price paid (as spent coins) and `count` added to the power's count
  // in one save of the record, so no stop between them can keep the one without the other; then the
  // cloud row is pushed and the balance and the count are announced. False (nothing changed) for
  // another kind of power, a negative price or count, or a price above the balance.
  bool BuyPowerWithCoins(GameDataType power, int count, int price);
  // A purchase with coins whose item is kept in the settings store (the lives of a refill, the daily
  // Medium puzzle's unlock), as one durable step across the store and the record: `deliver` writes the
  // item into the store, which commits it together with a note of the payment (the balance and spent
  // coins it makes); then the record is paid (as spent coins) and saved; then the note goes. A start that
  // finds the note pays from it once when the record does not hold the payment yet (FinishCoinPurchase).
  // `item` names the purchase in the note and the log (no spaces). False, with nothing changed, for a
  // negative price, a price above the balance or no settings store.
  bool BuyWithCoins(int price, std::string_view item, const std::function<void(SettingsStore&)>& deliver);
  // At load: a purchase stopped after its item was committed is paid now, unless its payment is already
  // in the record; then its note goes.
  void FinishCoinPurchase();

  // ---- A cloud coin grant: paid here first, durably, then claimed on the row ----
  // Pays `amount` free coins from the administrator as one durable step: the intent (amount and the balance
  // it makes) is saved in the settings store first, then the record is paid and saved, then the intent
  // becomes "paid". The claim on the row follows; until it is done the payment stays recorded, so a later
  // sync claims without paying again.
  void PayCloudGrant(int amount);
  // The amount of a grant paid here whose claim is still owed; 0 when none.
  int PaidCloudGrant();
  // The claim is done (or the row no longer holds it): the recorded payment goes.
  void CloudGrantClaimed();
  // The claim lost (the row no longer held that grant: claimed by another device, or a stale read): the
  // payment made here is taken back (never below 0 coins), saved, and then its record goes.
  void RefundCloudGrant(int amount);
  // At load: an intent whose payment did not complete (stopped between its writes) is finished once: the
  // record holding the balance it makes is paid already, any other is paid now; then it is "paid".
  void FinishCloudGrantPayment();
  PlayerType GetPlayerType();

  // ---- Rank and league ----
  int GetUserRank(bool previous);
  int GetUserLeague(int UserRankValue);
  int GetUserLeague(bool previous);

  // Shuffles in place: from the last position to the first, swap with a uniform index from it to the end.
  template <class T>
  void ShuffleGenericList(std::vector<T>& list) {
    for (std::size_t i = list.size(); i-- > 0;) {
      const std::size_t j = i + static_cast<std::size_t>(prng_.Below(list.size() - i));
      std::swap(list[i], list[j]);
    }
  }

  // ---- Level choice (rules in UserProfileLevelChoice; these supply the settings store, the mode, the
  // record's player type, the remote values, the shipped levels and the persistent folder) ----
  // The folder to load a Classic level from ("Levels/" or a difficulty-slot folder).
  std::string GetModeFolderName(int levelNo, bool ignoreDifficultySlot, bool setpreference);
  static std::string GetDifficultySlotName(std::string_view modeFolderName, int levelNo) {
    return UserProfileLevelChoice::GetDifficultySlotName(modeFolderName, levelNo);
  }
  // Shipped with the game (a text resource or a bundle asset) or present in the persistent folder.
  bool HaveThisLevel(std::string_view levelfullname, std::string_view modeFolderName);
  int GetLevelType(int levelNo);
  // Without a settings store the mode's floor is returned and nothing is stored.
  int GetTotalLevelsInMode(GameModes mode);
  void SetTotalLevelsInMode(int value, GameModes mode);
  // Sets and returns `Star` from the profile's thresholds.
  int StarAccuracyCalculator(int accuracy, int levelNo);
  // Updates the dynamic-difficulty averages and, when due, the record's player type.
  void CalculationForPlayerType();
  // Fills SendMultiplayerLevelDataList and MultiPlayerCsvFileParameterbytesList for a new match.
  void LevelDataForMultiplayer(bool flag);
  // The player's own picture for the relay's "PlayerDP": the whole picture as PNG, or a plain default
  // picture when the player has none.
  std::vector<std::uint8_t> getPlayerProfileForRed() const;
  // At the device clock's now (UTC unless Constants::IsDailyRewardLocalTime); sets DpEnableTime. On
  // `Closed` the caller restarts the main menu's daily countdown.
  DailyWindowResult Daily_Puzzle_timer();
  // True when the caller is to open "DailyChallengeEnable" now.
  bool Remaining_1HourDailyChalange_popup();
  // What the level choice reads from this profile, built fresh at each call.
  LevelChoiceContext LevelChoice();

  // ---- The remote-configuration cache file ("RemoteConfigData.json" in the persistent folder) ----
  Status WriteRemoteConfigInJson(const std::string& text);
  RemoteConfigData ReadRemoteConfigDataFromJson();

  // ---- Counters, prompts and notices (defined in state/prompts) ----
  // Launch defaults: once per install ("CustomiseSetup"), every free catalogue theme and avatar is marked
  // (default-on equipped, default-off owned); always, the first equipped avatar the record lists becomes
  // playerAvatarId (unchanged when there is none).
  void SetCustomiseDefaultDataOnLaunch();
  // Marks one listed free item: offered to the record's list, "statusTheme"/"statusAvatar" + id set to
  // "1" (default on) or "0" (default off). Items not listed or not free are left alone.
  void setThemeData(const CatalogueEntry& theme);
  void setAvatarData(const CatalogueEntry& avatar);
  // Loads the equipped theme's asset into customiseThemeData (the first catalogue theme, then marked
  // equipped, when none is); a missing asset leaves it empty. Sets "ThemeIDForLoading".
  void ThemeImageContainer();
  // Loads a theme's look for ThemeImageContainer; unset, each load reads the asset anew (the
  // customisation windows install a loader that shares one look per theme).
  static inline std::function<std::shared_ptr<const CustomiseThemeChanger>(int)> themeLookLoader;
  // Opens the rating page (RateUsURL) and sets "RateUsDone" to 1.
  void OnRateus();
  void OpenApplicationReviewPage();
  // After a level: offers the review reward when the review controller allows it at LastUnlockLevel and
  // "collectedgift" does not list that level; waits until the popup has closed. Callers wait for its end.
  Routine CheckingForNativeRewardPopup();
  // The three notices: the mode unlock (once, while the match mode is on), the leaderboard start (once,
  // by the presence of its key) and the profile update (every call).
  void MultiplayerUnlockedLevel();
  void OnLeaderboardStartNotification();
  void OnProfileUpdateNotification();
  // Counters in the settings store. The ad and interstitial counters are only ever reset (no part of the
  // game counts them); the banner openings and the days played count up, saturating.
  void UpdateTotalAdsSeen(bool reset, int placement);
  int GetTotalAdsSeen();
  void UpdateTotalAdBannerClicked(bool reset);
  int GetTotalAdBannerClicked();
  void UpdateTotalInterestitialAdsClicked(bool reset);
  void UpdateTotalPlayedDays(bool reset);
  int GetTotalPlayedDays();  // 1 while none is counted
  int GetShopOpenCount();
  // The cloud's replacement of the player's data: every counter above back to 0.
  void ResetCountersForReplacedData();
  // Device helpers.
  bool isInternetAvailable();
  int GetDeviceBrightness();  // 100 without the platform's answer
  void OnGameplayLoadingScreen(bool on);
  void ReleaseAllMemeory();
  void CallingFacebookCoinCollectPopup();
  void onDDCalled();
  // Start steps run when the profile is enabled: the opponent name lists (filled and shuffled), the
  // version check, the played match levels, the one-time clean-up of stale level thumbnails.
  void FillAIPlayerNameLists();
  void CheckAppVersion();
  void AddPlayedMatchLevels();
  void DeleteStaleLevelIcons();

  // What the prompts reach outside the game state; the shell installs them at start. Each may be empty.
  struct PromptHooks {
    std::function<void(float)> disableInputFor;              // closes the input gate for that many seconds
    std::function<bool(const std::string&)> spawnWindow;     // opens a window by name; false when none opens
    std::function<void(const std::string&)> openUrl;
    std::function<void()> playNotificationSound;
    std::function<std::optional<int>()> deviceBrightness;    // none without the platform's plug-in
    std::function<void(bool)> showGameplayLoadingScreen;
    std::function<void()> unloadUnusedResources;
    std::function<void()> showDDPanel;
    std::function<void(const std::string&, const std::string&)> setUserProperty;  // analytics
  };
  static inline PromptHooks promptHooks;
  // The notices' service: the one installed, else one that logs (the desktop).
  static NotificationService& Notifications();
  static void SetNotifications(NotificationService* service);
  // The avatar in use, by catalogue id (-1: none chosen); pictures belong to the scene.
  int playerAvatarId = -1;
  // The store's identifier of the app, for the rating page.
  static constexpr std::string_view kAppIdentifier = "com.pelmora.puzzle";

  // ---- Fields ----
  std::unique_ptr<UserProfileData> _UserProfileData;
  CustomiseCatalogue customiseData;
  // The equipped theme; null until the scene hands one in (theme screens then paint nothing).
  std::shared_ptr<const CustomiseThemeChanger> customiseThemeData;
  GameType gameType = GameType::NormalMode;
  GameModes gameMode = GameModes::ClassicMode;
  OwnpuzzleType ownpuzzleType = OwnpuzzleType::Camera;
  std::string PreGameModes;
  std::string persistantPath;
  std::string PlatForm;
  std::string RateUsURL;
  std::string AppVersion = "1.0.0.0";
  bool LoadPersistant = false;
  std::string loadedLevelType;
  int GameStartTime = 0;
  bool returnToMainMenu = false;
  bool isNativePopupOpens = false;
  bool isCustomizationDone = false;
  // Level result.
  int Star = 1;
  int Star2Check = 30;
  int Star3Check = 70;
  int TournamentScore = 0;
  float currStarFillPercentage = 0;
  float RemainingGameTimes = 0;
  // Dynamic difficulty.
  float totalTimeAvg = 0;
  float completTimeAvg = 0;
  float avgTimeOfPreLevels = 0;
  float AccuracyPer = 0;
  std::vector<std::string> DynamicSlotNameList;
  int DDPowerUsed = 0;
  // Match.
  OtherPlayerData otherPlayerProfileData;
  OtherPlayerData MePlayerProfileData;
  int currentRoundNo = 1;
  int multiplayer_betCoinValue = 50;
  int PreUserRank = 0;
  std::vector<std::string> AIPlayerNameList_M;
  std::vector<std::string> AIPlayerNameList_F;
  bool AIEmojiDiplayFlag = true;
  bool isRobotModeMatchTied = true;
  std::vector<std::string> LeagueStarList;  // one badge resource per league, league 1 first
  std::vector<std::string> MultiplayerLevelNoPlayList;
  std::vector<SendMultiplayerLevelData> SendMultiplayerLevelDataList;
  std::vector<std::string> MultiPlayerCsvFileParameterbytesList;
  // Gift bar marks.
  float GiftBarLevel_1 = 0.34f;
  float GiftBarLevel_2 = 0.67f;
  float GiftBarLevel_3 = 1.0f;
  float GiftBarLevel_1_AB = 1.0f;
  // Counters and flags.
  bool RewardedAdVideoWatched = false;
  bool IsReviewRewardAvailable = false;
  double DpEnableTime = 0;
  int RateUsCountOnLevelComplete = 0;
  int countOfVideoPowerUsed = 0;
  Origin origin = Origin::none;  // where the last shop was opened from
  bool AchHelpDisplayEnable = true;
  bool singleCallForDailyPuzzle = true;
  bool IsGdprDone = true;
  int row = 9;
  int column = 9;

  // Shown when the match mode opens (the notification of the profile counters); may be empty.
  std::function<void()> onMultiplayerUnlocked;
  // The achievement store's rebuild from cloud ids; may be empty until that store exists.
  std::function<void(const std::string&)> onAchievementsFromServer;

 private:
  static inline int _CurrentLevel = 1;

  void SetUpContext();
  void Announce(GameDataType kind, int value);
  void MoveAside(const std::string& path);
  // Writes the record read from the previous copy as the record, keeping the unreadable one aside.
  Status RestoreFromCopy(const UserProfileData& record);
  std::string RecordPath() const;

  UserProfileDataContext context_;
  Prng prng_;
  // The shipped-level lookup: the bundles of the streaming-assets folder and the text resources,
  // made on first use and kept for its index of bundle contents.
  std::unique_ptr<AssetbundleManager> shippedLevels_;
};

}  // namespace pel
