// Sessions: counting on the settings store (the new-session step, pause and the resume check), with the
// moments stored as the binary form of a local date-time (UTC ticks with the local mark in the top bit).
// SessionCounter takes time from its caller; SessionManager, the manager component, reads the device
// clock, follows the pause events and announces each session. A settings value that does not read as a
// number is logged and treated as missing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/time.h"
#include "platform/engine/event.h"
#include "state/core/singleton.h"

namespace pel {

class SettingsStore;

// One record per session.
struct SessionInfo {
  int currentSessionCount = 0;  // sessions since the install, this one included
  int sessionCountOfDay = 0;    // sessions started on this calendar day, this one included
  Micros lastSessionLength = 0; // previous session's start to its last background/close; 0 when unknown
  bool isFreshLaunchSession = false;
  Micros sessionBackgroundDuration = 0;  // 0 for a launch
};

// A moment of the device clock: the local date-time and the zone offset (local minus UTC) in seconds.
struct DeviceMoment {
  CivilTime local;
  std::int64_t utcOffsetSeconds = 0;
};

// The stored text of a moment: decimal of the signed binary form (UTC ticks | bit 63).
std::string EncodeSessionMoment(const DeviceMoment& m);
// The local date-time of a stored text, read with the zone offset of `utcOffsetSeconds`; none when the
// text is not a decimal 64-bit number or not a valid binary date-time.
std::optional<CivilTime> DecodeSessionMoment(std::string_view text, std::int64_t utcOffsetSeconds);

class SessionCounter {
 public:
  static constexpr Micros kBackgroundSessionTerminationTime = 120 * kMicrosPerSecond;
  static constexpr Micros kAdsExpirySession = 3600 * kMicrosPerSecond;

  // The outgoing calls of a new session; each may be empty (its service does not exist).
  struct Hooks {
    std::function<void(int count)> OnSessionUpdate;   // advertising attempt counter
    std::function<void()> UpdateTotalPlayedDays;      // first session of a day
    std::function<void()> FetchRemoteConfig;          // a session that is not a launch
    std::function<void(const SessionInfo&)> OnSessionChanged;
    std::function<void()> OnAdsExpire;
  };

  explicit SessionCounter(SettingsStore& settings) : settings_(settings) {}

  Hooks hooks;

  // The main scene's start: deletes the pause moment and counts a launch.
  void Start(const DeviceMoment& now);
  // The new-session step (launch flag, background time).
  void NewSession(const DeviceMoment& now, bool isLaunch, Micros background);
  // The game goes to the background: the pause and last-closed moments.
  void Pause(const DeviceMoment& now);
  // The resume check (the caller runs it 0.1 s after the resume): a background stay of at least two
  // minutes counts a return; of at least an hour also raises the ads expiry. Always deletes the pause
  // moment. Returns the background time (none when no pause moment was stored or readable).
  std::optional<Micros> ResumeCheck(const DeviceMoment& now);
  // The game closes: the last-closed moment.
  void Close(const DeviceMoment& now);

  // Time since the stored start of this session; 0 when it is missing or unreadable.
  Micros CurrentSessionLength(const DeviceMoment& now) const;

  const SessionInfo& currentSessionInfo() const { return info_; }

 private:
  std::optional<CivilTime> ReadMoment(std::string_view key, std::int64_t utcOffsetSeconds) const;
  int ReadCount(std::string_view key) const;

  SettingsStore& settings_;
  SessionInfo info_;
};

// The device's local clock. The front end installs the real one; without it (headless runs, tests that
// do not set one) the clock starts at 2024-01-01 12:00 UTC and follows the current engine's real time.
class DeviceClock {
 public:
  using Source = std::function<DeviceMoment()>;
  static void Set(Source source) { Slot() = std::move(source); }
  static DeviceMoment Now();

 private:
  static Source& Slot();
};

// The session manager of the main scene: counts a launch when it starts and a return after two minutes
// in the background, and announces each new session.
class SessionManager : public Singleton<SessionManager> {
 public:
  static constexpr Micros backgroundSessionTerminationTime = SessionCounter::kBackgroundSessionTerminationTime;
  static constexpr Micros AdsExpirySession = SessionCounter::kAdsExpirySession;

  SessionManager() = default;
  SessionManager(const SessionManager&) = delete;  // one per game; never copied

  // Raised once per new session, with its record.
  static inline Event<const SessionInfo&> OnSessionChangedEvent;
  // Raised after a background stay of at least an hour (when it has listeners).
  static inline Event<> OnAdsExpireEvent;

  // The pause-and-resume announcement this manager follows (true: pause or focus loss, false: resume);
  // the main scene points it at the orientation detector's event before the manager is enabled.
  static inline Event<bool>* PauseResumeSource = nullptr;
  // The calls a new session makes into other services; each is skipped while unset.
  static inline std::function<void(int count)> OnSessionUpdate;  // advertising attempt counter
  static inline std::function<void()> UpdateTotalPlayedDays;     // the profile's played days
  static inline std::function<void()> FetchDataAsync;            // remote configuration (when it exists)

  SessionInfo currentSessionInfo;
  SessionInfo GetSessionInfo() const { return currentSessionInfo; }
  // Time since this session's stored start; 0 when unknown.
  Micros GetCurrentSessionLength() const;
  static DeviceMoment GetCurrentTime() { return DeviceClock::Now(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void OnAppPauseResume(bool paused);
  std::unique_ptr<SessionCounter> counter_;
  SubscriptionId pauseSubscription_ = 0;
  Event<bool>* subscribedTo_ = nullptr;
};

}  // namespace pel
