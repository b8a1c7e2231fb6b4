// The daily-challenge day flag (daily_challenge_manager.h).
#include "daily/daily_challenge_manager.h"

#include <algorithm>

#include "daily/daily_rules.h"
#include "platform/base/log.h"
#include "platform/storage/settings_store.h"

namespace pel {

CivilTime DailyChallengeManager::GetCurrentDate() { return DailyLocalNow(); }

void DailyChallengeManager::CheckForDailyReward() {
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  if (s == nullptr) return;
  const bool stored = s->HasKey(kDayKey);
  int day = s->GetInt(kDayKey, 1);
  const int year = s->GetInt(kYearKey, 1);
  if (stored && (day < 1 || day > 366)) {
    // A recorded day outside the calendar is read as the year's first: the flag then follows the year.
    LogWarning("DailyChallengeManager", "recorded day " + std::to_string(day) + " is not a day of the year; day 1 is used");
    day = 1;
  }
  if (DailyDayFlagDue(stored, day, year, GetCurrentDate())) isDailyChallengeAvailable = true;
}

void DailyChallengeManager::DailyChallengeCollected() {
  isDailyChallengeAvailable = false;
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  if (s == nullptr) return;
  const CivilTime today = GetCurrentDate();
  s->SetInt(kDayKey, DayOfYear(today));
  s->SetInt(kYearKey, today.year);
}

}  // namespace pel
