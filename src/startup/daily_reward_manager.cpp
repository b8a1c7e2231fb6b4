// The daily reward's availability (daily_reward_manager.h).
#include "startup/daily_reward_manager.h"

#include <string>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "shell/orientation/orientation_detector.h"
#include "state/session/session_manager.h"

namespace pel {
namespace {

constexpr char kTag[] = "DailyRewardManager";

// A stored integer within [lo, hi]; anything else (not a number, out of range) is the default, logged.
int ReadInRange(const SettingsStore& settings, std::string_view key, int fallback, int lo, int hi) {
  // The key is read twice with two different defaults. A real number comes back the same both
  // times, while a value that cannot be read returns each default in turn and so shows up as a !=
  // b.
  const int a = settings.GetInt(key, INT32_MIN);
  const int b = settings.GetInt(key, INT32_MAX);
  if (a != b || a < lo || a > hi) {
    LogWarning(kTag, "\"" + std::string(key) + "\" is not a day or year in range; read as " + std::to_string(fallback));
    return fallback;
  }
  return a;
}

}  // namespace

bool DailyRewardManager::IsOpen(const SettingsStore& settings, const CivilTime& localNow) {
  if (!settings.HasKey(kLastDay)) return true;
  const int day = ReadInRange(settings, kLastDay, 1, 1, 366);
  // A missing year counts as 1, which is before any real year, so the year test then opens the
  // reward.
  const int year = settings.HasKey(kLastYear) ? ReadInRange(settings, kLastYear, 1, 1, 9999) : 1;
  // The same day gives 0 and the same year, so it stays closed. A clock set back within the year,
  // say from day 200 to day 150, gives -50 and stays closed too, until day 201 or the next year.
  if (DayOfYear(localNow) - day >= 1) return true;
  return year < localNow.year;
}

SettingsStore* DailyRewardManager::Settings() const {
  Engine* e = engine() ? engine() : Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

CivilTime DailyRewardManager::GetCurrentDate() { return DeviceClock::Now().local; }

void DailyRewardManager::CheckForDailyReward() {
  SettingsStore* settings = Settings();
  if (settings == nullptr) return;
  if (IsOpen(*settings, GetCurrentDate())) isDailyRewardAvailable = true;
  if (isDailyRewardAvailable) settings->DeleteKey(kNextDate);
}

void DailyRewardManager::DailyRewardCollected() {
  // Cleared before the store is looked up, so the reward closes for this run even when there is no
  // store to record it in.
  isDailyRewardAvailable = false;
  SettingsStore* settings = Settings();
  if (settings == nullptr) return;
  // One reading of the clock serves the day, the year and the next date, so a pick at midnight
  // cannot mix two dates.
  const DeviceMoment now = DeviceClock::Now();
  // These writes are not saved here; the daily reward window calls Save right after this method
  // returns.
  settings->SetInt(kLastDay, DayOfYear(now.local));
  settings->SetInt(kLastYear, now.local.year);
  DeviceMoment next = now;
  next.local = AddSeconds(now.local, 86'400);
  settings->SetString(kNextDate, EncodeSessionMoment(next));
}

void DailyRewardManager::OnEnable() {
  pauseSub_ = OrientationDetector::OnAppPauseResumeHandle.Subscribe(this, [this](bool pause) { OnAppPauseResumeHandle(pause); });
  // Checks at once, since the event only reports later pauses and resumes.
  CheckForDailyReward();
}

void DailyRewardManager::OnDisable() {
  OrientationDetector::OnAppPauseResumeHandle.Unsubscribe(pauseSub_);
  pauseSub_ = 0;
}

void DailyRewardManager::OnAppPauseResumeHandle(bool pause) {
  if (!pause) CheckForDailyReward();
}

}  // namespace pel
