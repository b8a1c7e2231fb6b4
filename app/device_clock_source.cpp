// The program's device clock (see device_clock_source.h).
#include "device_clock_source.h"

#include <chrono>
#include <ctime>

#include "platform/base/datetime.h"

namespace pel {

namespace {

// Gives the game its current moment: a start instant, plus the time the run has lasted, plus the
// jumps made on purpose. The start comes from parsed --clock text or from one reading of the wall
// clock, and is kept in UTC microseconds. The zone offset is added only when a reading is turned
// into local civil time. A fixed-step clock stands still between calls that set its game time, so
// the program's loop sets it before each step.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The steady clock's zero point is arbitrary, so only differences between two readings mean
// anything.
std::int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<ClockStart> ParseClockStart(std::string_view t) {
  // Date and time of day up to the minutes: "YYYY-MM-DDTHH:MM".
  if (t.size() < 16 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't') || t[13] != ':')
    return std::nullopt;
  const auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
  const auto hour = Digits(t, 11, 2), minute = Digits(t, 14, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  CivilTime c{*year, *month, *day, *hour, *minute, 0, 0};
  std::size_t at = 16;
  if (at < t.size() && t[at] == ':') {
    const auto second = Digits(t, at + 1, 2);
    if (!second) return std::nullopt;
    c.second = *second;
    at += 3;
    if (at < t.size() && t[at] == '.') {
      ++at;
      std::size_t n = 0;
      int ticks = 0;
      while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
        // Seven digits are kept. Further ones are dropped without rounding but still consumed, so
        // the zone is read from the right place.
        if (n < 7) ticks = ticks * 10 + (t[at] - '0');
        ++n;
        ++at;
      }
      if (n == 0) return std::nullopt;
      // Short fractions are padded to seven digits: ".25" gives 25, then five zeros, 2500000.
      for (std::size_t k = n; k < 7; ++k) ticks *= 10;
      c.subTicks = ticks;
    }
  }
  if (!IsValid(c) || c.year < 1970) return std::nullopt;
  std::int64_t offset = 0;
  const std::string_view zone = t.substr(at);
  if (zone == "Z" || zone == "z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    const auto h = Digits(zone, 1, 2), m = Digits(zone, 4, 2);
    if (!h || !m || *m > 59 || *h * 60 + *m > 14 * 60) return std::nullopt;
    // The sign covers hours and minutes together: "-03:30" gives -(10800 + 1800) = -12600 seconds.
    offset = (*h * 3600 + *m * 60) * (zone[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // The text is the local time of its zone: UTC is that minus the offset.
  return ClockStart{UnixMicrosFromCivil(c) - offset * kMicrosPerSecond, offset};
}

ProgramClock::ProgramClock(std::optional<ClockStart> start, bool fixedStep)
    : fixedStep_(fixedStep), monoStart_(SteadyMicros()) {
  if (start) {
    startUtc_ = start->utcMicros;
    fixedOffset_ = start->utcOffsetSeconds;
  } else {
    using namespace std::chrono;
    startUtc_ = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  }
}

std::int64_t ProgramClock::UtcMicros() const {
  const Micros run = fixedStep_ ? gameTime_ : SteadyMicros() - monoStart_;
  return startUtc_ + run + moved_;
}

DeviceMoment ProgramClock::Now() const {
  const std::int64_t utc = UtcMicros();
  std::int64_t offset = 0;
  if (fixedOffset_) {
    offset = *fixedOffset_;
  } else {
    // Division truncates towards zero, so instants before 1970 need one second less: -1
    // microsecond belongs to second -1, not 0.
    std::time_t secs = static_cast<std::time_t>(utc / kMicrosPerSecond - (utc % kMicrosPerSecond < 0 ? 1 : 0));
    std::tm local{};
    // Looked up at every reading, so a daylight-saving change during the run shows in the offset.
    localtime_r(&secs, &local);
    offset = local.tm_gmtoff;
  }
  return DeviceMoment{CivilFromUnixMicros(utc + offset * kMicrosPerSecond), offset};
}

void InstallDeviceClock(std::shared_ptr<ProgramClock> clock) {
  // The installed function shares ownership, so the clock lives as long as it can be asked.
  DeviceClock::Set([clock = std::move(clock)] { return clock->Now(); });
}

}  // namespace pel
