// The analytics facade: the one place through which the game reports to the analytics service. It
// names the events and shapes their parameters, keeps the "send once" and "send only for a new highest
// level" guards in the settings store, sets user properties, runs the service's set-up when it starts,
// and turns window-stack changes into screen views of the window that stays on top for 0.4 s. Every
// operation does nothing until the service controller is ready (FirebaseController::firebaseInitialized,
// set only after the player's consent answers) and nothing reaches the caller: a service that cannot
// record an event drops it. The callers decide when each event happens. Main thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/services/analytics_service.h"

namespace pel {

class SettingsStore;

enum class UserProperty {
  Video_Watcher = 0,
  Adwatcher_AVG = 1,
  Levelcomplete = 2,
  Reward_Video_Watcher = 3,
  Rescue_Video_Watcher = 4,
  Banner_Ad_Clicker = 5,
  Interstitial_Ad_Clicker = 6,
  Ads_UserType = 7,
  GDPR_UserType = 8,
  Leaderboard_Pieces_Open = 9,
};
std::string_view UserPropertyName(UserProperty p);

enum class VirtualCurrency { Coin = 0, Ticket = 1 };
std::string_view VirtualCurrencyName(VirtualCurrency c);

class Analytics : public ComponentT<Analytics> {
 public:
  // How long a window must stay on top before its screen view is sent.
  static constexpr double kScreenViewDelaySeconds = 0.4;
  static constexpr std::int64_t kSessionTimeoutSeconds = 4 * 3600;

  // Where the window-status events come from (the window stack, which lives above this layer): how to
  // subscribe the handler, how to drop the subscription and the name of the window now on top.
  struct WindowStatusSource {
    std::function<SubscriptionId(Analytics&)> subscribe;
    std::function<void(SubscriptionId)> unsubscribe;
    std::function<std::string()> topWindowName;
  };
  static void SetWindowStatusSource(WindowStatusSource source);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- Events
  void LogWatchVideoOtherLocationEvent(std::string_view location);
  void LogCustomizeEvent(std::string_view customizeType, std::string_view id);
  void LogcustomizeTabOpenEvent(std::string_view tab);
  void LogOrientationEvent(std::string_view orientation);
  void LogModePlayedEvent(std::string_view mode);
  void LogMultiplayerMatchWin();
  void LogMultiplayerMatchLoose();
  void LogMultiplayerMatch_Rematch();
  void LogMultiplayerAIConnectEvent();
  void LogMultiplayerActualPlayerConnectEvent();
  void TutorialStart();
  void TutorialEnd();
  void LevelUpEvent(int level);
  void LevelStart_Common(int level);
  void LevelEnd_Common(int level);
  void LogLevelStartEvent(std::string_view mode, int level);
  void LogLevelCompletedEvent(std::string_view mode, int level);
  void LogDDLevelStartEvent(std::string_view mode, int level);
  void LogDDLevelCompletedEvent(std::string_view mode, int level);
  void LogDDLC_CommonEvent(int count);
  void LogPowerUsedEvent(std::string_view power, std::string_view mode, std::string_view levelNo);
  void LogLevelFeedbackEvent(std::string_view difficulty, std::string_view mode, std::string_view levelNo);
  void LogGiftClaimEvent(std::string_view screen, std::string_view gift);
  void LogWatchVideoShopEvent(std::string_view location);
  void LogWatchvideoGameplayComboEvent();
  void LogWatchvideoGameplayOtherEvent();
  void LogWatchvideoLevelComplete2xEvent();
  void LogWatchvideoLevelComplete3xEvent();
  void LogWatchvideoGiftClaimEvent();
  void LogLevelCompleteGiftClaimEvent();
  void LogPreviewPowerUsedEvent();
  void LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item, std::int64_t value);
  void LogVideoAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message);
  void LogBannerAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message);
  void LogInterstitialAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message);
  void LogFirebaseEvent(std::string_view name);
  void LogEventWithoutParameters(std::string_view name);
  void LogEventWithSingleParameter(std::string_view name, std::string_view parameterName, std::string_view value);
  void LogEventWithMultipleParameters(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters);
  // Kept for their callers; they send nothing.
  void LogWatchVideo_Rescue(std::string_view mode);
  void LogWatchvideoLevelFailedExtratimeEvent();
  void LogWatchvideoRescueScreenExtratimeEvent();
  void LogWatchvideoGiftRescueScreenEvent();
  void LogOnClickClassicButtonEvent();
  void LogOnPlayModeLevelcompButtonEvent(std::string_view ModeName);
  void LogOnClickExpertButtonEvent();
  void FirstLevelStartEnd(std::string_view playName);

  // ---- User properties and screen views
  void SetUserProperty(UserProperty property, std::string_view value);
  // Schedules a screen view of `screenName` unless it is empty or the last one scheduled.
  void SetScreenName(std::string_view screenName);
  // The window stack's status event: a window opened (isSpawn) or closed.
  void OnScreenChangedEvent(bool isSpawn, const std::string& screenName, bool HideInSomeCondition);
  // The service controller's initialised event: the service's set-up.
  void OnFirebaseInitialized();
  // Ads_UserType and GDPR_UserType from the consent record.
  void SetConsentUserProperties();

  std::string localScreenName;
  std::string PreScreenName;
  bool localIsSpawn = true;
  std::string userId;  // kept, not used

 private:
  // The service when the controller is ready; null otherwise (and then nothing is sent).
  static AnalyticsService* Service();
  void Send(std::string_view name, AnalyticsParameters parameters = {});
  // Sends `name` with a parameter named by `mode` = "level-" + level when level is above the highest
  // level stored under `key`, storing the level first.
  void SendGuardedLevel(std::string_view key, std::string_view name, std::string_view mode, int level);
  // True when `level` is above the level stored under `key` (missing: 0); stores it then.
  bool RaiseGuard(std::string_view key, int level);
  // True when the mark under `key` is 0 (missing: 0); sets it to 1 then.
  bool TakeOnce(std::string_view key);
  void InitializeFirebaseAnalytics();
  SettingsStore* settings() const;

  SubscriptionId initializedSubscription_ = 0, windowSubscription_ = 0;
};

}  // namespace pel
