// Whether today's daily reward is still open: once per calendar day of the device's local clock the
// player may pick one card. Checked when the manager is enabled and on every resume of the game, so a
// reward opens when the game comes back after midnight.
#pragma once
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/engine/event.h"
#include "state/core/singleton.h"

namespace pel {

class SettingsStore;

class DailyRewardManager : public Singleton<DailyRewardManager> {
 public:
  static constexpr std::string_view kLastDay = "LastDailyRewardCollectedDay";
  static constexpr std::string_view kLastYear = "LastDailyRewardCollectedYear";
  static constexpr std::string_view kNextDate = "NextDailyRewardDate";

  bool isDailyRewardAvailable = false;
  bool DailyRewardAvailable() const { return isDailyRewardAvailable; }

  // Open when no pick was recorded; or today's day of the year minus the stored one (default 1) is at
  // least 1; or, failing that, the stored year (default 1) is before this year. The day test ignores
  // the year on purpose: a pick on 31 December opens again on 1 January through the year test, and a
  // stored day before today opens it even when the stored year is later. A stored day or year outside
  // its range is read as its default (logged).
  static bool IsOpen(const SettingsStore& settings, const CivilTime& localNow);
  // Recomputes the field: open sets it (and deletes "NextDailyRewardDate"); closed leaves it, since
  // only a pick clears it.
  void CheckForDailyReward();
  // Records today's pick: the field false, today's day of the year and year, and the moment one day
  // from now as packed ticks under "NextDailyRewardDate".
  void DailyRewardCollected();
  // The device's local date-time now.
  static CivilTime GetCurrentDate();

  void OnEnable() override;
  void OnDisable() override;
  // The pause and resume event's handler: a resume checks again.
  void OnAppPauseResumeHandle(bool pause);

 private:
  SettingsStore* Settings() const;
  SubscriptionId pauseSub_ = 0;
};

}  // namespace pel
