// The desktop's device clock. Its start is the wall clock read once (or the --clock moment); from
// there it is advanced by the monotonic clock in real-clock runs and by game time in fixed-step runs
// (--headless, --seconds), so changing the computer's time while the game runs does not move it (a
// time change counts from the next start). Script lines move it on purpose ("clock", "pause").
// Only the program reads clocks; the game asks through DeviceClock.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/time.h"
#include "state/session/session_manager.h"

namespace pel {

// A start moment given on the command line: the UTC instant and the zone offset its text carried.
struct ClockStart {
  std::int64_t utcMicros = 0;        // since 1970-01-01 00:00 UTC
  std::int64_t utcOffsetSeconds = 0;  // local minus UTC
};

// "YYYY-MM-DDTHH:MM[:SS[.fraction]]" followed by "Z" or "+hh:mm" / "-hh:mm" (up to 14:00). None for
// anything else: a missing zone, a date that does not exist, a second of 60.
std::optional<ClockStart> ParseClockStart(std::string_view text);

class ProgramClock {
 public:
  // `start`: none takes the wall clock now with the computer's time zone (its offset followed at each
  // reading); a given start keeps the offset of its text. `fixedStep`: advance by SetGameTime only.
  ProgramClock(std::optional<ClockStart> start, bool fixedStep);

  // Fixed-step runs: the game time since the run began.
  void SetGameTime(Micros gameTime) { gameTime_ = gameTime; }
  // A jump of the device clock (negative: set back).
  void Move(Micros delta) { moved_ += delta; }
  DeviceMoment Now() const;
  // Microseconds since 1970-01-01 00:00 UTC.
  std::int64_t UtcMicros() const;

 private:
  std::int64_t startUtc_ = 0;
  std::optional<std::int64_t> fixedOffset_;
  bool fixedStep_ = false;
  std::int64_t monoStart_ = 0;  // steady clock at construction, microseconds
  Micros gameTime_ = 0;
  Micros moved_ = 0;
};

// Installs the clock as the game's device clock (call once, before the game starts); it is shared
// with the program, which advances it.
void InstallDeviceClock(std::shared_ptr<ProgramClock> clock);

}  // namespace pel
