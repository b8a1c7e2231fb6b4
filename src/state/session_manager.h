// Sessions: counting on the settings store (the new-session step, pause and the resume check), with the
// moments stored as the binary form of a local date-time (UTC ticks with the local mark in the top bit).
// Time is handed in by the caller; the engine-facing component that schedules and announces is
// SessionManager. A settings value that does not read as a number is logged and treated as missing.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/time.h"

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

}  // namespace pel
