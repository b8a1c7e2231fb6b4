// The analytics facade: event names and parameters, the guards in the settings store, the set-up when
// the service starts, and the debounced screen views.
#include "state/analytics/analytics.h"

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/config/firebase_controller.h"
#include "state/config/gdpr_controller.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

constexpr std::string_view kTag = "Analytics";
namespace names = analytics_names;

// One source shared by all Analytics objects, built on first use. It is returned by reference so
// that SetWindowStatusSource can replace it; its functions may be empty and are tested before each
// call.
Analytics::WindowStatusSource& StatusSource() {
  static Analytics::WindowStatusSource source;
  return source;
}

std::string LevelText(int level) { return "level-" + std::to_string(level); }

AnalyticsParameters One(std::string_view name, std::string value) {
  AnalyticsParameters p;
  p.push_back({std::string(name), std::move(value)});
  return p;
}

// The code travels as an integer, whereas One sends its value as text.
AnalyticsParameters AdFailInfo(std::string_view domain, std::int64_t code, std::string_view message) {
  AnalyticsParameters p;
  p.push_back({"domain", std::string(domain)});
  p.push_back({"code", code});
  p.push_back({"message", std::string(message)});
  return p;
}

}  // namespace

// The views point to string literals and stay valid for the whole run. There is no default label,
// so a compiler can warn when a new enumerator lacks a case; a value outside the enumeration gives
// an empty name.
std::string_view UserPropertyName(UserProperty p) {
  switch (p) {
    case UserProperty::Video_Watcher: return "Video_Watcher";
    case UserProperty::Adwatcher_AVG: return "Adwatcher_AVG";
    case UserProperty::Levelcomplete: return "Levelcomplete";
    case UserProperty::Reward_Video_Watcher: return "Reward_Video_Watcher";
    case UserProperty::Rescue_Video_Watcher: return "Rescue_Video_Watcher";
    case UserProperty::Banner_Ad_Clicker: return "Banner_Ad_Clicker";
    case UserProperty::Interstitial_Ad_Clicker: return "Interstitial_Ad_Clicker";
    case UserProperty::Ads_UserType: return "Ads_UserType";
    case UserProperty::GDPR_UserType: return "GDPR_UserType";
    case UserProperty::Leaderboard_Pieces_Open: return "Leaderboard_Pieces_Open";
  }
  return "";
}

std::string_view VirtualCurrencyName(VirtualCurrency c) { return c == VirtualCurrency::Ticket ? "Ticket" : "Coin"; }

// Should be set before OnEnable, which subscribes only once, and not be replaced while enabled:
// OnDisable passes the stored subscription id to whichever source is set by then. topWindowName is
// looked up at each event, so a change there takes effect at once.
void Analytics::SetWindowStatusSource(WindowStatusSource source) { StatusSource() = std::move(source); }

// ------------------------------------------------------------------ life

void Analytics::Awake() {
  // The first object to wake stays registered; a later one does not displace it.
  if (FirebaseController::analytics == nullptr) FirebaseController::analytics = this;
}

void Analytics::OnEnable() {
  initializedSubscription_ =
      FirebaseController::OnFirebaseInitializedEvent.Subscribe(this, [this] { OnFirebaseInitialized(); });
  // An id of 0 means no subscription, which is what OnDisable tests.
  if (StatusSource().subscribe) windowSubscription_ = StatusSource().subscribe(*this);
  // Only schedules the view. If the service is still not ready when the delay ends, Send drops it.
  SetScreenName("MainMenu");
}

void Analytics::OnDisable() {
  FirebaseController::OnFirebaseInitializedEvent.Unsubscribe(initializedSubscription_);
  initializedSubscription_ = 0;
  if (windowSubscription_ != 0 && StatusSource().unsubscribe) StatusSource().unsubscribe(windowSubscription_);
  windowSubscription_ = 0;
}

void Analytics::OnDestroy() {
  // Clears the shared pointer only if it is this object's own, so destroying a second one leaves
  // the registered one in place.
  if (FirebaseController::analytics == this) FirebaseController::analytics = nullptr;
}

SettingsStore* Analytics::settings() const { return engine() ? engine()->settingsStore() : nullptr; }

// Null until Firebase reports itself initialised. Methods that use a stored guard test this first,
// so that a guard is not used up by an event that cannot go out.
AnalyticsService* Analytics::Service() {
  return FirebaseController::firebaseInitialized ? FirebaseController::GetAnalyticsService() : nullptr;
}

// Without a service the event is lost; there is no queue that sends it later.
void Analytics::Send(std::string_view name, AnalyticsParameters parameters) {
  AnalyticsService* service = Service();
  if (service == nullptr) return;
  Log(kTag, "event " + std::string(name));
  service->LogEvent(name, std::move(parameters));
}

// Stores the highest level reported under the key and lets only a higher one through. With 5
// stored, level 5 returns false and level 6 stores 6 and returns true. An unset key reads as 0, so
// level 0 does not pass. Without a settings store nothing passes.
bool Analytics::RaiseGuard(std::string_view key, int level) {
  SettingsStore* s = settings();
  if (s == nullptr || level <= s->GetInt(key, 0)) return false;
  s->SetInt(key, level);
  return true;
}

// Any stored value other than 0 counts as taken. The mark is written before the caller sends, so
// the event goes out at most once per settings store.
bool Analytics::TakeOnce(std::string_view key) {
  SettingsStore* s = settings();
  if (s == nullptr || s->GetInt(key, 0) != 0) return false;
  s->SetInt(key, 1);
  return true;
}

void Analytics::SendGuardedLevel(std::string_view key, std::string_view name, std::string_view mode, int level) {
  // The order matters: the service is tested before the guard is raised. The other way round, a
  // level played before the service started would be marked as reported and its event would never
  // be sent.
  if (Service() == nullptr || !RaiseGuard(key, level)) return;
  // The mode is the parameter's name, not its value: level 12 is sent as the mode with the value
  // "level-12".
  Send(name, One(mode, LevelText(level)));
}

// ------------------------------------------------------------------ events

void Analytics::LogWatchVideoOtherLocationEvent(std::string_view location) {
  Send("watchvideo_other_location", One("location", std::string(location)));
}
void Analytics::LogCustomizeEvent(std::string_view customizeType, std::string_view id) {
  Send("customization", One(customizeType, std::string(id)));
}
void Analytics::LogcustomizeTabOpenEvent(std::string_view tab) { Send("customizeTab_Open", One("Tab", std::string(tab))); }
void Analytics::LogOrientationEvent(std::string_view orientation) {
  Send("gameplay_orientation", One("orientation", std::string(orientation)));
}
void Analytics::LogModePlayedEvent(std::string_view mode) { Send("mode_played", One("mode", std::string(mode))); }
void Analytics::LogMultiplayerMatchWin() { Send("multiplayer_match_win"); }
void Analytics::LogMultiplayerMatchLoose() { Send("multiplayer_match_loose"); }
void Analytics::LogMultiplayerMatch_Rematch() { Send("multiplayer_rematch"); }
void Analytics::LogMultiplayerAIConnectEvent() { Send("multiplayer_ai_played"); }
void Analytics::LogMultiplayerActualPlayerConnectEvent() { Send("multiplayer_actual_match"); }

void Analytics::TutorialStart() {
  // Same order as in SendGuardedLevel: the one-time mark is only taken when there is a service to
  // send to.
  if (Service() == nullptr || !TakeOnce(keys::TutorialBegin)) return;
  Send(names::EventTutorialBegin);
}
void Analytics::TutorialEnd() {
  if (Service() == nullptr || !TakeOnce(keys::TutorialEnd)) return;
  Send(names::EventTutorialComplete);
}

void Analytics::LevelUpEvent(int level) {
  // The guard key has no mode in it, so a level already reached in one mode is not reported again
  // from another.
  if (Service() == nullptr || !RaiseGuard(keys::LevelUp, level)) return;
  AnalyticsParameters p;
  p.push_back({std::string(names::ParameterLevel), std::to_string(level)});
  Send(names::EventLevelUp, std::move(p));
}
void Analytics::LevelStart_Common(int level) {
  if (Service() == nullptr || !RaiseGuard(keys::LevelStart_Common, level)) return;
  // The level goes out as a bare number, "12" and not "level-12" as in the events sent per mode.
  Send(names::EventLevelStart, One(names::ParameterLevelName, std::to_string(level)));
}
void Analytics::LevelEnd_Common(int level) {
  if (Service() == nullptr || !RaiseGuard(keys::LevelEnd_Common, level)) return;
  Send(names::EventLevelEnd, One(names::ParameterLevelName, std::to_string(level)));
}

void Analytics::LogLevelStartEvent(std::string_view mode, int level) {
  // The key is made from the mode, so each mode keeps its own highest level.
  SendGuardedLevel(keys::LevelStartedKey(mode), "level_started", mode, level);
}
void Analytics::LogLevelCompletedEvent(std::string_view mode, int level) {
  SendGuardedLevel(keys::LevelCompletedKey(mode), "level_completed", mode, level);
}
void Analytics::LogDDLevelStartEvent(std::string_view mode, int level) {
  // Here one key serves whatever mode is passed: once level 5 is reported for one mode, level 5 or
  // lower in another sends nothing.
  SendGuardedLevel(keys::dd_level_start, "dd_level_start", mode, level);
}
void Analytics::LogDDLevelCompletedEvent(std::string_view mode, int level) {
  SendGuardedLevel(keys::dd_level_end, "dd_level_end", mode, level);
}
// The count is part of the event name, so 3 sends "level_3_completed". No guard applies, and
// repeated calls send it again.
void Analytics::LogDDLC_CommonEvent(int count) { Send("level_" + std::to_string(count) + "_completed"); }

void Analytics::LogPowerUsedEvent(std::string_view power, std::string_view mode, std::string_view levelNo) {
  // The power is part of the event name and the level text is passed on unchanged, while the
  // feedback event below puts "level-" in front of it.
  Send("power_used_" + std::string(power), One(mode, std::string(levelNo)));
}
void Analytics::LogLevelFeedbackEvent(std::string_view difficulty, std::string_view mode, std::string_view levelNo) {
  Send("level_feedback_" + std::string(difficulty), One(mode, "level-" + std::string(levelNo)));
}
void Analytics::LogGiftClaimEvent(std::string_view screen, std::string_view gift) {
  Send("gift_claim", One(screen, std::string(gift)));
}
// The location itself is the event name, and no parameter is sent.
void Analytics::LogWatchVideoShopEvent(std::string_view location) { Send(location); }
void Analytics::LogWatchvideoGameplayComboEvent() { Send("watchvideo_gameplay_combo"); }
void Analytics::LogWatchvideoGameplayOtherEvent() { Send("watchvideo_gameplay_other"); }
void Analytics::LogWatchvideoLevelComplete2xEvent() { Send("watchvideo_levelcomplete_2x"); }
void Analytics::LogWatchvideoLevelComplete3xEvent() { Send("watchvideo_levelcomplete_3x"); }
void Analytics::LogWatchvideoGiftClaimEvent() { Send("levelcomplete_gift_claim_2x"); }
void Analytics::LogLevelCompleteGiftClaimEvent() { Send("levelcomplete_gift_claim"); }
void Analytics::LogPreviewPowerUsedEvent() { Send("preview_power_use"); }

void Analytics::LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item, std::int64_t value) {
  AnalyticsParameters p;
  p.push_back({std::string(names::ParameterVirtualCurrencyName), std::string(VirtualCurrencyName(currency))});
  p.push_back({std::string(names::ParameterItemName), std::string(item)});
  // The amount stays an integer, not text, so the service receives it as a number.
  p.push_back({std::string(names::ParameterValue), value});
  Send(names::EventSpendVirtualCurrency, std::move(p));
}

void Analytics::LogVideoAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message) {
  Send("adfailinfo_video", AdFailInfo(domain, code, message));
}
void Analytics::LogBannerAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message) {
  Send("adfailinfo_banner", AdFailInfo(domain, code, message));
}
void Analytics::LogInterstitialAdsFailInfo(std::string_view domain, std::int64_t code, std::string_view message) {
  Send("adfailinfo_interstitial", AdFailInfo(domain, code, message));
}

void Analytics::LogFirebaseEvent(std::string_view name) { Send(name); }
void Analytics::LogEventWithoutParameters(std::string_view name) { Send(name); }
void Analytics::LogEventWithSingleParameter(std::string_view name, std::string_view parameterName, std::string_view value) {
  Send(name, One(parameterName, std::string(value)));
}
void Analytics::LogEventWithMultipleParameters(std::string_view name,
                                               const std::vector<std::pair<std::string, std::string>>& parameters) {
  AnalyticsParameters p;
  // The order is kept, and a repeated name is passed on twice and not merged.
  for (const auto& [k, v] : parameters) p.push_back({k, v});
  Send(name, std::move(p));
}

void Analytics::LogWatchVideo_Rescue(std::string_view) {}
void Analytics::LogWatchvideoLevelFailedExtratimeEvent() {}
void Analytics::LogWatchvideoRescueScreenExtratimeEvent() {}
void Analytics::LogWatchvideoGiftRescueScreenEvent() {}
void Analytics::LogOnClickClassicButtonEvent() {}
void Analytics::LogOnPlayModeLevelcompButtonEvent(std::string_view) {}
void Analytics::LogOnClickExpertButtonEvent() {}
void Analytics::FirstLevelStartEnd(std::string_view) {}

// ------------------------------------------------------------------ properties and screens

void Analytics::SetUserProperty(UserProperty property, std::string_view value) {
  AnalyticsService* service = Service();
  if (service == nullptr) return;
  service->SetUserProperty(UserPropertyName(property), value);
}

void Analytics::SetConsentUserProperties() {
  // Consent is read from the settings at each call, so a changed choice reaches the service only
  // when this runs again.
  const GDPR_Data consent = GDPRController::UserGDPR_Data(settings());
  SetUserProperty(UserProperty::Ads_UserType, consent.ads_personalized_status ? "Personalize" : "NonPersonalize");
  SetUserProperty(UserProperty::GDPR_UserType, consent.GDPR_user ? "GDPRUser" : "NonGDPRUser");
}

void Analytics::SetScreenName(std::string_view screenName) {
  // PreScreenName holds the last accepted name, even while its view is still waiting or after Send
  // has dropped it, so asking for the same screen again does nothing.
  if (screenName.empty() || screenName == PreScreenName) return;
  PreScreenName = std::string(screenName);
  // Replaces a view that is still waiting: when screen B follows screen A within the delay, only B
  // is sent.
  CancelInvoke("ScreenView");
  // The name is captured by value, so the delayed call reports the screen it was scheduled for.
  Invoke("ScreenView", kScreenViewDelaySeconds, [this, name = PreScreenName] {
    Send(names::EventScreenView, One(names::ParameterScreenName, name));
  });
}

void Analytics::OnScreenChangedEvent(bool isSpawn, const std::string& screenName, bool /*HideInSomeCondition*/) {
  localScreenName = screenName;
  localIsSpawn = isSpawn;
  if (localScreenName.empty()) return;
  std::string screen = localScreenName;
  // When a window closes, the screen to report is the one now on top, not the one that closed.
  // Without a source the name is empty and SetScreenName ignores it.
  if (!localIsSpawn) screen = StatusSource().topWindowName ? StatusSource().topWindowName() : std::string();
  // Changes before initialisation are skipped and leave PreScreenName alone, so the same screen
  // can still be reported later.
  if (FirebaseController::analytics != nullptr && FirebaseController::firebaseInitialized) SetScreenName(screen);
  localScreenName.clear();
}

void Analytics::OnFirebaseInitialized() { InitializeFirebaseAnalytics(); }

// Runs when Firebase reports itself ready. Collection is switched on before the properties, the
// user id and the first events are passed on.
void Analytics::InitializeFirebaseAnalytics() {
  AnalyticsService* service = Service();
  if (service == nullptr) return;
  service->SetAnalyticsCollectionEnabled(true);
  service->SetUserProperty(names::UserPropertySignUpMethod, "Google");
  // The cloud identity is region ":" identifier; without one yet (a first launch) no id is set.
  if (SettingsStore* s = settings()) {
    const std::string uniqueId = s->GetString(keys::UserUniqueId, "");
    const std::size_t colon = uniqueId.find(':');
    // Only the part after the first colon is sent: "region:abc" sets "abc". A text without a
    // colon, or with nothing after it, sets no id.
    if (colon != std::string::npos && colon + 1 < uniqueId.size()) service->SetUserId(uniqueId.substr(colon + 1));
  }
  service->SetSessionTimeoutDuration(kSessionTimeoutSeconds);
  // The service is configured by now; the first theme event and the consent properties are left
  // out when no analytics object is registered.
  if (FirebaseController::analytics == nullptr) return;
  // The key's presence is the mark, whatever its value, so the starting theme "0" is reported once
  // per settings store. The service was tested above, so the mark is not spent on an event that
  // Send would drop.
  if (SettingsStore* s = settings(); s && !s->HasKey(keys::firstTimeThemeEvent)) {
    s->SetInt(keys::firstTimeThemeEvent, 1);
    LogCustomizeEvent("theme", "0");
  }
  SetConsentUserProperties();
}

}  // namespace pel
