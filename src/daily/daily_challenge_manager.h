// The once-per-calendar-day daily-challenge flag, on the device's local date: true when no day is
// recorded, or today comes after the recorded day of the year, or the recorded year is an earlier one
// (so a flag recorded on day 365 is due again on day 1 of the next year). No flow of the game reads it
// yet; it is kept for the menus that may.
#pragma once
#include "platform/base/datetime.h"
#include "state/core/singleton.h"

namespace pel {

class DailyChallengeManager final : public Singleton<DailyChallengeManager> {
 public:
  static constexpr const char* kDayKey = "LastDailyChallengeCollectedDay";
  static constexpr const char* kYearKey = "LastDailyChallengeCollectedYear";

  bool isDailyChallengeAvailable = false;

  void OnEnable() override { CheckForDailyReward(); }
  // Sets the flag when a new day has come; otherwise it keeps its value.
  void CheckForDailyReward();
  bool DailyChallengeAvailable() const { return isDailyChallengeAvailable; }
  // Clears the flag and records today's day of the year and year.
  void DailyChallengeCollected();
  // The device's local time.
  static CivilTime GetCurrentDate();
};

}  // namespace pel
