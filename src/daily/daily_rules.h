// The daily challenge as plain functions over the settings store and the clock: the difficulties and
// their keys, the one-time migration of the puzzle numbers, the remaining time of the 24-hour window and
// its "hh:mm:ss" text, the Medium puzzle's coin-unlock key, the day flag's calendar test and the price
// read from a label. Not responsible for windows (daily_challenge.h, daily_popups.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace pel {

class SettingsStore;

inline constexpr int kDailyDifficulties = 3;     // 1 Easy, 2 Medium, 3 Hard
inline constexpr double kDailyWindowSeconds = 86'400;
inline constexpr int kDailyMigrationAbove = 50;  // a puzzle number above this continues at 51 (display 50)

// "Easy", "Medium" or "Hard" for 1..3 (empty otherwise).
std::string_view DailyDifficultyName(int d);
std::string DailyLevelKey(int d);         // "DC" + D + "Level"
std::string DailyDisplayLevelKey(int d);  // "DC" + D + "DisplyLevel"
std::string DailyPlayedKey(int d);        // "DailyPuzzleLastPlayed" + D
// The difficulty's puzzle was completed in this window ("DailyPuzzleLastPlayed" + D is "1").
bool DailyPlayed(const SettingsStore& s, int d);
// All three completed in this window ("DailyPuzzleLastPlayedMode" is "Complete").
bool DailySetComplete(const SettingsStore& s);
// "CoinUsed_" + the text of "DailyPuzzleLastPlayedMode" (default "1").
std::string DailyCoinUsedKey(const SettingsStore& s);
bool DailyMediumPaid(const SettingsStore& s);

// Once per installation (while "DCEasyLevelTest" is absent): stores the mark and moves every
// difficulty whose puzzle number is above 50 to 51, display 50. True when it ran.
bool MigrateDailyLevels(SettingsStore& s);

// Now on the device clock the daily window is measured by: UTC (the plain local time while
// Constants::IsDailyRewardLocalTime), with the fraction of the second kept.
CivilTime DailyClockNow();
// Today's local date and time on the device clock (the day flag's calendar).
CivilTime DailyLocalNow();

// Seconds left in the window whose stored start is "Dailypuzzle_Timer" at `now` (both in the same
// zone). A missing or unreadable start counts as now (a full window); a start in the future (the
// device clock set back) counts as now as well, so the result is never above 86,400. Fractions of
// `now` count.
double DailyRemainingSeconds(const SettingsStore& s, const CivilTime& now);
double DailyRemainingSeconds(std::optional<CivilTime> start, const CivilTime& now);
// Whole hours, minutes and seconds of `remaining` cut to an integer, two digits at least, joined by
// ":"; "00:00:00" at 0 or less; never above "24:00:00".
std::string DailyCountdownText(double remaining);

// The day flag's test on the local date: true when no day is stored, or today's day of the year is
// after the stored day, or (on or before it) the stored year is before today's year.
bool DailyDayFlagDue(bool dayStored, int storedDay, int storedYear, const CivilTime& today);

// The price a coin button shows: the label read as a whole number of coins, none when it is not one
// or is negative.
std::optional<int> PriceFromLabel(std::string_view label);

}  // namespace pel
