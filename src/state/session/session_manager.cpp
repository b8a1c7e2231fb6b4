// Session counting on the settings store and the session manager component that drives it from the
// frame clock and the pause events.
#include "state/session/session_manager.h"

#include <climits>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/settings_store.h"
#include "state/core/counters.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Turns launches, pauses and resumes into stored session counts and start and close moments.
// SessionManager builds a SessionCounter over the engine's settings store in Awake, counts the
// launch in Start and passes on pause events with the current DeviceClock moment. The counter
// keeps its state in the store between runs, so the order of reads and writes on the shared keys
// matters. Results come back through its hooks, which forward to the manager's static callbacks
// and events.
constexpr std::string_view kTag = "SessionManager";
using keys::currentSessionCount;
using keys::SessionLastClosedTime;
using keys::SessionLastOpenedTime;
using keys::SessionPauseTime;
using keys::SessionDayKey;

// A tick is 100 ns, so ten make a microsecond: moments one second apart differ by 10,000,000
// ticks, which gives 1,000,000. The result is negative when b is earlier than a.
Micros Between(const CivilTime& a, const CivilTime& b) { return (TicksFromCivil(b) - TicksFromCivil(a)) / 10; }

}  // namespace

std::string EncodeSessionMoment(const DeviceMoment& m) {
  // Local time minus the offset is UTC: 12:00 at offset 3600 is stored as 11:00, so moments stay
  // comparable after a zone change.
  const std::int64_t utcTicks = TicksFromCivil(m.local) - m.utcOffsetSeconds * kTicksPerSecond;
  return FormatInt(ToBinary(utcTicks, TimeKind::Local));
}

std::optional<CivilTime> DecodeSessionMoment(std::string_view text, std::int64_t utcOffsetSeconds) {
  const auto value = ParseInt64(text);
  if (!value) return std::nullopt;
  const auto binary = FromBinary(*value);
  if (!binary) return std::nullopt;
  std::int64_t ticks = binary->ticks;
  if (binary->kind != TimeKind::Unspecified) ticks += utcOffsetSeconds * kTicksPerSecond;
  // Adding the offset can push a value near either end of the range past it, so the check has to
  // follow the addition.
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return CivilFromTicks(ticks);
}

// ---- SessionCounter ----

std::optional<CivilTime> SessionCounter::ReadMoment(std::string_view key, std::int64_t utcOffsetSeconds) const {
  if (!settings_.HasKey(key)) return std::nullopt;
  // Reads the key twice with different fallbacks: a stored text comes back the same both times,
  // while a value of another type yields the two fallbacks and so differs.
  const std::string a = settings_.GetString(key, "\x01");
  const std::string b = settings_.GetString(key, "\x02");
  if (a != b) {
    LogWarning(kTag, std::string("\"") + std::string(key) + "\" is not a text; treated as missing");
    return std::nullopt;
  }
  auto moment = DecodeSessionMoment(a, utcOffsetSeconds);
  if (!moment) LogWarning(kTag, std::string("\"") + std::string(key) + "\" holds \"" + a + "\", not a moment; treated as missing");
  return moment;
}

int SessionCounter::ReadCount(std::string_view key) const {
  if (!settings_.HasKey(key)) return 0;
  const std::int32_t a = settings_.GetInt(key, INT_MIN);
  const std::int32_t b = settings_.GetInt(key, INT_MAX);
  if (a != b) {
    LogWarning(kTag, std::string("\"") + std::string(key) + "\" is not a number; treated as missing");
    return 0;
  }
  return a;
}

void SessionCounter::Start(const DeviceMoment& now) {
  // A pause moment left by an earlier run would otherwise make the next resume check measure from
  // that run.
  settings_.DeleteKey(SessionPauseTime);
  NewSession(now, true, 0);
}

void SessionCounter::NewSession(const DeviceMoment& now, bool isLaunch, Micros background) {
  const int count = CountedUp(ReadCount(currentSessionCount));
  if (hooks.OnSessionUpdate) hooks.OnSessionUpdate(count);

  Micros lastLength = 0;
  // Both moments are read before the new start replaces SessionLastOpenedTime below; read later,
  // the last session's length would be measured from now.
  const auto closed = ReadMoment(SessionLastClosedTime, now.utcOffsetSeconds);
  const auto opened = ReadMoment(SessionLastOpenedTime, now.utcOffsetSeconds);
  if (closed && opened) {
    lastLength = Between(*opened, *closed);
    // Drops the finished day's counter: closed on day 45 of 2024 and starting on day 46 deletes
    // "SD202445".
    if (DayOfYear(*closed) != DayOfYear(now.local)) settings_.DeleteKey(SessionDayKey(closed->year, DayOfYear(*closed)));
  }

  settings_.SetString(SessionLastOpenedTime, EncodeSessionMoment(now));
  settings_.SetInt(currentSessionCount, count);

  const std::string dayKey = SessionDayKey(now.local.year, DayOfYear(now.local));
  const int today = ReadCount(dayKey);
  settings_.SetInt(dayKey, CountedUp(today));
  // today is the count before this session, so only the first session of a day gets here with 0.
  if (today == 0 && hooks.UpdateTotalPlayedDays) hooks.UpdateTotalPlayedDays();

  info_ = SessionInfo{count, CountedUp(today), lastLength, isLaunch, background};
  if (hooks.OnSessionChanged) hooks.OnSessionChanged(info_);
  if (!isLaunch && hooks.FetchRemoteConfig) hooks.FetchRemoteConfig();
}

void SessionCounter::Pause(const DeviceMoment& now) {
  const std::string text = EncodeSessionMoment(now);
  settings_.SetString(SessionPauseTime, text);
  // Also written on pause, so the session still has an end if the game is ended in the background
  // without Close.
  settings_.SetString(SessionLastClosedTime, text);
}

std::optional<Micros> SessionCounter::ResumeCheck(const DeviceMoment& now) {
  if (!settings_.HasKey(SessionPauseTime)) return std::nullopt;
  const auto paused = ReadMoment(SessionPauseTime, now.utcOffsetSeconds);
  if (!paused) {
    settings_.DeleteKey(SessionPauseTime);
    return std::nullopt;
  }
  const Micros background = Between(*paused, now.local);
  // The limits are checked separately: 150 s counts a return only, while 4000 s counts a return
  // and then raises the ads expiry.
  if (background >= kBackgroundSessionTerminationTime) NewSession(now, false, background);
  if (background >= kAdsExpirySession && hooks.OnAdsExpire) hooks.OnAdsExpire();
  settings_.DeleteKey(SessionPauseTime);
  return background;
}

void SessionCounter::Close(const DeviceMoment& now) {
  settings_.SetString(SessionLastClosedTime, EncodeSessionMoment(now));
}

Micros SessionCounter::CurrentSessionLength(const DeviceMoment& now) const {
  const auto opened = ReadMoment(SessionLastOpenedTime, now.utcOffsetSeconds);
  return opened ? Between(*opened, now.local) : 0;
}

// ---- DeviceClock ----

DeviceClock::Source& DeviceClock::Slot() {
  static Source source;
  return source;
}

DeviceMoment DeviceClock::Now() {
  if (Slot()) return Slot()();
  const Engine* engine = Engine::Current();
  const std::int64_t seconds = engine ? engine->unscaledTime() / kMicrosPerSecond : 0;
  return DeviceMoment{AddSeconds(CivilTime{2024, 1, 1, 12, 0, 0, 0}, seconds), 0};
}

// ---- SessionManager ----

void SessionManager::Awake() {
  Singleton<SessionManager>::Awake();
  // A duplicate instance stops here without a counter, so its later calls count nothing.
  if (instance.Get() != this) return;
  SettingsStore* store = engine()->settingsStore();
  if (store == nullptr) {
    LogError(kTag, "no settings store: sessions are not counted");
    return;
  }
  counter_ = std::make_unique<SessionCounter>(*store);
  counter_->hooks.OnSessionUpdate = [](int count) {
    if (OnSessionUpdate) OnSessionUpdate(count);
  };
  counter_->hooks.UpdateTotalPlayedDays = [] {
    if (UpdateTotalPlayedDays) UpdateTotalPlayedDays();
  };
  counter_->hooks.FetchRemoteConfig = [] {
    if (FetchDataAsync) FetchDataAsync();
  };
  counter_->hooks.OnSessionChanged = [this](const SessionInfo& info) {
    // Set before the event is raised, so listeners that ask GetSessionInfo get the new record.
    currentSessionInfo = info;
    OnSessionChangedEvent.Raise(info);
  };
  counter_->hooks.OnAdsExpire = [] {
    if (OnAdsExpireEvent.HasListeners()) OnAdsExpireEvent.Raise();
  };
}

void SessionManager::OnEnable() {
  if (!counter_ || PauseResumeSource == nullptr) return;
  // Remembered so that OnDisable unsubscribes from the same event even if PauseResumeSource has
  // been pointed elsewhere since.
  subscribedTo_ = PauseResumeSource;
  pauseSubscription_ = subscribedTo_->Subscribe(this, [this](bool paused) { OnAppPauseResume(paused); });
}

void SessionManager::Start() {
  if (counter_) counter_->Start(GetCurrentTime());
}

void SessionManager::OnDisable() {
  if (subscribedTo_) subscribedTo_->Unsubscribe(pauseSubscription_);
  subscribedTo_ = nullptr;
  if (counter_) counter_->Close(GetCurrentTime());
}

void SessionManager::OnAppPauseResume(bool paused) {
  if (!counter_) return;
  if (paused) {
    counter_->Pause(GetCurrentTime());
  } else {
    Invoke("ResumeCheck", 0.1, [this] { counter_->ResumeCheck(GetCurrentTime()); });
  }
}

Micros SessionManager::GetCurrentSessionLength() const {
  return counter_ ? counter_->CurrentSessionLength(GetCurrentTime()) : 0;
}

}  // namespace pel
