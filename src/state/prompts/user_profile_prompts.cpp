// The profile's counters, prompts and notices: customisation launch defaults and the theme asset, the
// settings-store counters, the review-reward check, the rating page, three notices, the opponent name
// lists, the version check, the played match levels, the stale-thumbnail clean-up and device helpers.
#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/services/notification_service.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/counters.h"
#include "state/core/settings_keys.h"
#include "state/profile/profile_row_link.h"
#include "state/profile/user_profile.h"
#include "state/prompts/ai_player_names.h"
#include "state/prompts/native_review_manager.h"

namespace pel {
namespace {

constexpr std::string_view kTag = "UserProfile";

// Null when no engine is current, so callers must check it. It is looked up on each call, so no
// pointer to an earlier engine's store is kept.
SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// The record keeps ids as decimal text and the whole text is compared, so id 1 is not found in a
// list holding just "12".
bool Lists(const std::vector<std::string>& list, int id) {
  const std::string text = std::to_string(id);
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Not owned: whoever installs a service must keep it alive until another one, or null, is
// installed.
NotificationService* installedNotifications = nullptr;

// Shows a notice by its template name, with the notice sound.
void ShowNotice(std::string_view name) {
  UserProfile::Notifications().Show(name);
  if (UserProfile::promptHooks.playNotificationSound) UserProfile::promptHooks.playNotificationSound();
}

// Level thumbnails of an old build that showed the wrong pictures; removed once per install.
constexpr std::string_view kStaleLevelIcons[] = {"65", "68_h", "79", "82_h", "85", "89_h", "93", "97_h"};
// Must stay above the 8 that DeleteStaleLevelIcons tests against, or the clean-up would run again
// on each call.
constexpr int kLevelsIconPatchDone = 9;

}  // namespace

// Null in installedNotifications selects the logging fallback, which is built on first use and
// then shared by later calls.
NotificationService& UserProfile::Notifications() {
  static LoggedNotificationService logged;
  return installedNotifications ? *installedNotifications : logged;
}
void UserProfile::SetNotifications(NotificationService* service) { installedNotifications = service; }

// ---- Customisation ----

void UserProfile::SetCustomiseDefaultDataOnLaunch() {
  SettingsStore* s = Store();
  // The default statuses are written in one pass per install, and both setters skip items the
  // record does not list. The free items must therefore be in the record before this runs, because
  // the flag prevents a second pass.
  if (s && s->GetInt(keys::CustomiseSetup, 0) == 0) {
    s->SetInt(keys::CustomiseSetup, 1);
    for (const CatalogueEntry& t : customiseData.ThemeDataList) setThemeData(t);
    for (const CatalogueEntry& a : customiseData.AvatarDataList) setAvatarData(a);
  }
  if (!s) return;
  const auto& owned = userProfileData()->_EnableAvatar;
  // This part runs on each call. The first avatar in catalogue order that is both marked "1" and
  // owned wins; if none is, playerAvatarId keeps its value.
  for (const CatalogueEntry& a : customiseData.AvatarDataList) {
    if (s->GetString(keys::StatusAvatarKey(a.Id), "0") == "1" && Lists(owned, a.Id)) {
      playerAvatarId = a.Id;
      return;
    }
  }
}

void UserProfile::setThemeData(const CatalogueEntry& theme) {
  SettingsStore* s = Store();
  if (!s || !IsFreeCatalogueEntry(theme) || !Lists(userProfileData()->_EnableTheme, theme.Id)) return;
  userProfileData()->AddToEnabledThemes(theme.Id);
  // DefaultOn becomes "1", the status ThemeImageContainer looks for; DefaultOff becomes "0", owned
  // but not chosen.
  s->SetString(keys::StatusThemeKey(theme.Id), theme.productType == 0 ? "1" : "0");
}

void UserProfile::setAvatarData(const CatalogueEntry& avatar) {
  SettingsStore* s = Store();
  if (!s || !IsFreeCatalogueEntry(avatar) || !Lists(userProfileData()->_EnableAvatar, avatar.Id)) return;
  userProfileData()->AddToEnabledAvatars(avatar.Id);
  // A "1" written here is what the avatar search in SetCustomiseDefaultDataOnLaunch picks up
  // straight afterwards.
  s->SetString(keys::StatusAvatarKey(avatar.Id), avatar.productType == 0 ? "1" : "0");
}

// Settles on one theme, loads its look into customiseThemeData and stores its id. After a failed
// load customiseThemeData is empty, so its users must check it.
void UserProfile::ThemeImageContainer() {
  const auto& themes = customiseData.ThemeDataList;
  if (themes.empty()) return;
  SettingsStore* s = Store();
  const CatalogueEntry* chosen = nullptr;
  if (s) {
    for (const CatalogueEntry& t : themes) {
      // The status alone is not enough: a theme marked "1" that the record does not own is passed
      // over.
      if (Lists(userProfileData()->_EnableTheme, t.Id) && s->GetString(keys::StatusThemeKey(t.Id), "0") == "1") {
        chosen = &t;
        break;
      }
    }
  }
  // With no owned theme marked, or no store, the first catalogue entry is used without an
  // ownership check. Its status is set so that later lookups agree with what is shown.
  if (!chosen) {
    chosen = &themes.front();
    if (s) s->SetString(keys::StatusThemeKey(chosen->Id), "1");
  }
  // An installed loader replaces LoadThemeAsset entirely; when it returns nothing, the asset is
  // not tried as a second source.
  if (themeLookLoader) {
    customiseThemeData = themeLookLoader(chosen->Id);
    if (!customiseThemeData) LogWarning(kTag, "no theme asset for theme " + FormatInt(chosen->Id));
  } else if (auto asset = LoadThemeAsset(chosen->Id)) {
    customiseThemeData = std::make_shared<const CustomiseThemeChanger>(std::move(*asset));
  } else {
    LogWarning(kTag, "no theme asset for theme " + FormatInt(chosen->Id) + ": " + asset.error());
    customiseThemeData.reset();
  }
  // Stored even when the look failed to load: it records the choice, not the success.
  if (s) s->SetInt(keys::ThemeIDForLoading, chosen->Id);
}

// ---- Rating and the review reward ----

void UserProfile::OnRateus() { OpenApplicationReviewPage(); }

void UserProfile::OpenApplicationReviewPage() {
  // Filled in just when empty, so an address set beforehand is kept.
  if (RateUsURL.empty()) RateUsURL = "market://details?id=" + std::string(kAppIdentifier);
  if (promptHooks.openUrl) {
    promptHooks.openUrl(RateUsURL);
  } else {
    Log(kTag, "the rating page would open: " + RateUsURL);
  }
  // Set whether or not a hook opened the page. CheckAppVersion clears it when the version changes.
  if (SettingsStore* s = Store()) s->SetInt(keys::RateUsDone, 1);
}

// IsReviewRewardAvailable is both the answer and the wait condition: it goes true when a reward is
// due, and the routine then stays suspended until other code sets it false. It is cleared first so
// that an early exit does not leave an old offer standing.
Routine UserProfile::CheckingForNativeRewardPopup() {
  IsReviewRewardAvailable = false;
  if (gameType == GameType::MultiplayerMode) co_return;
  const int level = LastUnlockLevel();
  SettingsStore* s = Store();
  const std::string collected = s ? s->GetString(keys::collectedgift, "") : std::string();
  // With level 12 and a collected list of "3,12" the routine ends here, whatever the rule says.
  // Without a store the list is empty, so no level counts as collected.
  if (!NativeReview_Manager::IsReviewRewardPopupAvailable(level) || CollectedGiftHolds(collected, level)) co_return;
  IsReviewRewardAvailable = true;
  co_await Constants::mPointThreeSecond;
  if (promptHooks.disableInputFor) promptHooks.disableInputFor(1.0f);
  // A popup that does not open would leave the caller waiting for a close that never comes.
  if (!promptHooks.spawnWindow || !promptHooks.spawnWindow("ReviewRewardPopup")) {
    LogWarning(kTag, "\"ReviewRewardPopup\" does not open; no review reward is offered");
    IsReviewRewardAvailable = false;
    co_return;
  }
  // The lambda reads the member through this, so the profile must outlive the suspended routine.
  auto offered = [this] { return IsReviewRewardAvailable; };
  co_await WaitWhile{offered};
}

// ---- Notices ----

void UserProfile::MultiplayerUnlockedLevel() {
  SettingsStore* s = Store();
  // While multiplayer is disabled in the remote configuration the flag stays unset, so the notice
  // is still due once it is enabled.
  if (!RemoteConfig::Data().is_multiplayer_enabled() || !s || s->GetInt(keys::is_multiplayer_Unlocked_Popup, 0) != 0) return;
  ShowNotice("ModeUnlockNotification");
  s->SetInt(keys::is_multiplayer_Unlocked_Popup, 1);
}

void UserProfile::OnLeaderboardStartNotification() {
  SettingsStore* s = Store();
  // Tests for the key, not its value: even a stored 0 suppresses the notice, so showing it again
  // needs the key removed.
  if (!s || s->HasKey(keys::LeaderboardStartNotification)) return;
  ShowNotice("LeaderboardStartNotification");
  s->SetInt(keys::LeaderboardStartNotification, 1);
}

void UserProfile::OnProfileUpdateNotification() { ShowNotice("ProfileUpdateNotification"); }

// ---- Counters ----

void UserProfile::UpdateTotalAdsSeen(bool reset, int placement) {
  (void)placement;
  SettingsStore* s = Store();
  // Nothing changes unless reset is true; placement has no influence.
  if (!reset || !s) return;
  for (std::string_view k : {keys::TotalAdsSeen, keys::TotalLevelSkipAds, keys::TotalRescueAds, keys::TotalRewardedOtherAds})
    s->SetInt(k, 0);
}

int UserProfile::GetTotalAdsSeen() {
  SettingsStore* s = Store();
  return s ? s->GetInt(keys::TotalAdsSeen, 0) : 0;
}

void UserProfile::UpdateTotalAdBannerClicked(bool reset) {
  SettingsStore* s = Store();
  if (!s) return;
  if (reset) {
    s->SetInt(keys::TotalAdBannerClicked, 0);
    return;
  }
  // A negative stored count is raised to 0 before counting up, so a damaged value is not carried
  // on.
  const int count = CountedUp(std::max(0, s->GetInt(keys::TotalAdBannerClicked, 0)));
  s->SetInt(keys::TotalAdBannerClicked, count);
  // Reported on a counted click but not on a reset, which returned earlier.
  if (promptHooks.setUserProperty) promptHooks.setUserProperty("Banner_Ad_Clicker", FormatInt(count));
}

int UserProfile::GetTotalAdBannerClicked() {
  SettingsStore* s = Store();
  return s ? s->GetInt(keys::TotalAdBannerClicked, 0) : 0;
}

void UserProfile::UpdateTotalInterestitialAdsClicked(bool reset) {
  SettingsStore* s = Store();
  if (reset && s) s->SetInt(keys::TotalInterestitialAdsClick, 0);
}

void UserProfile::UpdateTotalPlayedDays(bool reset) {
  SettingsStore* s = Store();
  if (!s) return;
  // Counts from at least 0, as the banner counter does.
  s->SetInt(keys::TotalPlayedDays, reset ? 0 : CountedUp(std::max(0, s->GetInt(keys::TotalPlayedDays, 0))));
}

int UserProfile::GetTotalPlayedDays() {
  SettingsStore* s = Store();
  const int days = s ? s->GetInt(keys::TotalPlayedDays, 0) : 0;
  // The result is at least 1: a stored 0, a negative value or a missing store gives 1, while 7
  // stays 7. Right after a reset this therefore reads 1, not 0.
  return days <= 0 ? 1 : days;
}

int UserProfile::GetShopOpenCount() {
  SettingsStore* s = Store();
  return s ? std::max(0, s->GetInt(keys::ShopOpenCount, 0)) : 0;
}

// Works through the reset branch of each counter. ShopOpenCount is not among them and keeps its
// value.
void UserProfile::ResetCountersForReplacedData() {
  UpdateTotalAdsSeen(true, 0);
  UpdateTotalAdBannerClicked(true);
  UpdateTotalInterestitialAdsClicked(true);
  UpdateTotalPlayedDays(true);
}

// ---- Device helpers ----

bool UserProfile::isInternetAvailable() { return DeviceNetwork::isInternetAvailable(); }

int UserProfile::GetDeviceBrightness() {
  std::optional<int> b = promptHooks.deviceBrightness ? promptHooks.deviceBrightness() : std::nullopt;
  // Both a missing hook and a hook that cannot tell the brightness give 100.
  return b ? *b : 100;
}

void UserProfile::OnGameplayLoadingScreen(bool on) {
  if (promptHooks.showGameplayLoadingScreen) promptHooks.showGameplayLoadingScreen(on);
}

void UserProfile::ReleaseAllMemeory() {
  if (promptHooks.unloadUnusedResources) promptHooks.unloadUnusedResources();
}

void UserProfile::CallingFacebookCoinCollectPopup() { ProfileRowLink::FacebookLoginPopUp(); }

void UserProfile::onDDCalled() {
  if (promptHooks.showDDPanel) promptHooks.showDDPanel();
}

// ---- Start steps ----

void UserProfile::FillAIPlayerNameLists() {
  // assign replaces the old contents, so a repeated call gives a fresh shuffle and no doubled
  // names.
  AIPlayerNameList_M.assign(kAIPlayerNameListM.begin(), kAIPlayerNameListM.end());
  AIPlayerNameList_F.assign(kAIPlayerNameListF.begin(), kAIPlayerNameListF.end());
  ShuffleGenericList(AIPlayerNameList_M);
  ShuffleGenericList(AIPlayerNameList_F);
}

void UserProfile::CheckAppVersion() {
  SettingsStore* s = Store();
  // Any difference counts, a downgrade included. On a first run the stored text is empty, so a
  // non-empty AppVersion is stored and the three flags are written as 0.
  if (!s || s->GetString(keys::CurrentVersion, "") == AppVersion) return;
  s->SetString(keys::CurrentVersion, AppVersion);
  for (std::string_view k : {keys::RateUsDone, keys::DoShowRateUs, keys::FeedBackGiven}) s->SetInt(k, 0);
}

// Turns "4,17" into the entries "4" and "17", kept as text. Entries are appended to what the list
// already holds, so a second call would add them again. A stored empty text adds one empty entry.
void UserProfile::AddPlayedMatchLevels() {
  SettingsStore* s = Store();
  if (!s || !s->HasKey(keys::MultiplayerLevelNoPlayList)) return;
  const std::string text = s->GetString(keys::MultiplayerLevelNoPlayList, "");
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(',', start);
    MultiplayerLevelNoPlayList.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void UserProfile::DeleteStaleLevelIcons() {
  SettingsStore* s = Store();
  // A stored value of 8 or less does not count as done, so such an install still gets the
  // clean-up.
  if (!s || (s->HasKey(keys::LevelsIconDeletePatch) && s->GetInt(keys::LevelsIconDeletePatch, 0) > 8)) return;
  const std::string folder = Files::Join(persistantPath.empty() ? Files::PersistentDataPath() : persistantPath, "LevelsIcon");
  for (std::string_view icon : kStaleLevelIcons) {
    const std::string path = Files::Join(folder, std::string(icon) + ".png");
    // A thumbnail that is already gone is skipped without a warning.
    if (!Files::FileExists(path)) continue;
    if (Status st = Files::DeleteFile(path); !st) LogWarning(kTag, "cannot delete the stale thumbnail " + path + ": " + st.error());
  }
  // Written even if a deletion failed, so a file that could not be removed is logged once and not
  // tried again.
  s->SetInt(keys::LevelsIconDeletePatch, kLevelsIconPatchDone);
}

}  // namespace pel
