// The daily challenge's plain rules (daily_rules.h).
#include "daily/daily_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/settings_store.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/session/session_manager.h"

namespace pel {

std::string_view DailyDifficultyName(int d) {
  switch (d) {
    case 1: return "Easy";
    case 2: return "Medium";
    case 3: return "Hard";
    default: return {};
  }
}

// The three key builders join fixed text around the name, so 1 gives "DCEasyLevel". The spelling,
// "Disply" included, is part of the stored key: changing it would lose saved progress.
std::string DailyLevelKey(int d) { return "DC" + std::string(DailyDifficultyName(d)) + "Level"; }
std::string DailyDisplayLevelKey(int d) { return "DC" + std::string(DailyDifficultyName(d)) + "DisplyLevel"; }
std::string DailyPlayedKey(int d) { return "DailyPuzzleLastPlayed" + std::string(DailyDifficultyName(d)); }

bool DailyPlayed(const SettingsStore& s, int d) { return s.GetString(DailyPlayedKey(d), "0") == "1"; }

bool DailySetComplete(const SettingsStore& s) { return s.GetString(keys::DailyPuzzleLastPlayedMode, "1") == "Complete"; }

// The mode text is part of the key, so a payment counts just while that text stands: paid under
// "1" it is "CoinUsed_1", and under "2" another key is read, with nothing paid.
std::string DailyCoinUsedKey(const SettingsStore& s) {
  return "CoinUsed_" + s.GetString(keys::DailyPuzzleLastPlayedMode, "1");
}

bool DailyMediumPaid(const SettingsStore& s) { return s.GetInt(DailyCoinUsedKey(s), 0) == 1; }

// The mark's presence decides, not its value. A stored 73 becomes puzzle 51 with display 50, while
// 50 itself is left as it is.
bool MigrateDailyLevels(SettingsStore& s) {
  constexpr std::string_view kMark = "DCEasyLevelTest";
  if (s.HasKey(kMark)) return false;
  s.SetInt(kMark, 1);
  for (int d = 1; d <= kDailyDifficulties; ++d) {
    if (s.GetInt(DailyLevelKey(d), 1) > kDailyMigrationAbove) {
      s.SetInt(DailyDisplayLevelKey(d), kDailyMigrationAbove);
      s.SetInt(DailyLevelKey(d), kDailyMigrationAbove + 1);
    }
  }
  return true;
}

// The offset is subtracted: 14:00 local at +7200 seconds is 12:00 UTC. An invalid local time is
// passed on unchanged, and DailyRemainingSeconds answers it with a full window.
CivilTime DailyClockNow() {
  const DeviceMoment m = DeviceClock::Now();
  if (Constants::IsDailyRewardLocalTime || !IsValid(m.local)) return m.local;
  return CivilFromTicks(TicksFromCivil(m.local) - m.utcOffsetSeconds * kTicksPerSecond);
}

CivilTime DailyLocalNow() { return DeviceClock::Now().local; }

// The result is not cut at 0: a start 90,000 seconds ago gives -3,600, and callers test for 0 or
// less.
double DailyRemainingSeconds(std::optional<CivilTime> start, const CivilTime& now) {
  if (!start || !IsValid(*start) || !IsValid(now)) return kDailyWindowSeconds;
  const double passed = static_cast<double>(TicksFromCivil(now) - TicksFromCivil(*start)) / kTicksPerSecond;
  // A start after now (the clock set back) is a window that has only just begun.
  return kDailyWindowSeconds - std::max(0.0, passed);
}

double DailyRemainingSeconds(const SettingsStore& s, const CivilTime& now) {
  std::optional<CivilTime> start;
  if (s.HasKey(keys::Dailypuzzle_Timer)) {
    const std::string text = s.GetString(keys::Dailypuzzle_Timer, "");
    start = ParseGeneralDate(text);
    if (!start || !IsValid(*start)) {
      // The countdown calls this once a second, so the warning is logged once per run of the
      // program.
      static bool logged = false;
      if (!logged) LogWarning("DailyChallenge", "the daily window's start \"" + text + "\" is unreadable; a full window is shown");
      logged = true;
      // A date that was parsed but is not valid is dropped too.
      start.reset();
    }
  }
  return DailyRemainingSeconds(start, now);
}

std::string DailyCountdownText(double remaining) {
  if (!std::isfinite(remaining)) remaining = 0;
  // Capped before the cast, so a huge value cannot overflow the integer. 3,661.9 is cut to 3,661
  // and reads "01:01:01"; NaN and infinity read as 0.
  const double capped = std::min(remaining, kDailyWindowSeconds);
  const long long r = static_cast<long long>(capped);  // cut toward zero
  if (r <= 0) return "00:00:00";
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", r / 3600, (r % 3600) / 60, (r % 3600) % 60);
  return text;
}

// With day 40 of this year stored, day 41 is due, while days 40 and 39 are not; an earlier stored
// year makes them due as well.
bool DailyDayFlagDue(bool dayStored, int storedDay, int storedYear, const CivilTime& today) {
  if (!dayStored) return true;
  const int day = DayOfYear(today);
  if (day > storedDay) return true;
  return storedYear < today.year;
}

// Zero is accepted as a price: "25" gives 25, "0" gives 0 and "-5" gives none.
std::optional<int> PriceFromLabel(std::string_view label) {
  const auto v = ParseInt32(label);
  if (!v || *v < 0) return std::nullopt;
  return *v;
}

}  // namespace pel
