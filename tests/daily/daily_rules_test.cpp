// The daily challenge's plain rules: the countdown text, the remaining time with missing, unreadable and
// future starts, the one-time migration, the day flag's calendar test and the coin button's price.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "daily/daily_rules.h"
#include "platform/storage/settings_store.h"
#include "support/temp_folder.h"

namespace pel::test {
namespace {

// Fractions round down, and the result is held between "00:00:00" and "24:00:00".
TEST(DailyRules, CountdownTexts) {
  struct Case {
    double remaining;
    const char* text;
  };
  // 5025.7 drops to 5025 = 1 × 3600 + 23 × 60 + 45, hence "01:23:45". NaN needs its own case
  // because it compares false with every bound, so an ordinary range check can let it through.
  const Case cases[] = {
      {86400, "24:00:00"},   {86399.9, "23:59:59"}, {5025.7, "01:23:45"}, {300, "00:05:00"},
      {59.99, "00:00:59"},   {1, "00:00:01"},       {0.5, "00:00:00"},    {0, "00:00:00"},
      {-42, "00:00:00"},     {90000, "24:00:00"},   {1e12, "24:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(DailyCountdownText(c.remaining), c.text) << c.remaining;
}

TEST(DailyRules, RemainingTimeNeverExceedsTheWindow) {
  const CivilTime start{2026, 3, 28, 12, 0, 0};
  struct Case {
    const char* what;
    std::optional<CivilTime> start;
    CivilTime now;
    double remaining;
  };
  CivilTime halfPast = AddSeconds(start, 86399);
  // Adds half a second to the 86,399 s, as 5,000,000 ticks of 100 ns, which leaves 86400 - 86399.5
  // = 0.5.
  halfPast.subTicks = 5'000'000;
  // Only the upper end is limited. A start 7200 s ahead would give 93600 and is held at 86400,
  // while 90000 s in gives -3600, so a caller can tell that the window is over.
  const Case cases[] = {
      {"no start", std::nullopt, start, 86400},
      {"just begun", start, start, 86400},
      {"an hour in", start, AddSeconds(start, 3600), 82800},
      {"86,399.5 s in", start, halfPast, 0.5},
      {"over", start, AddSeconds(start, 90000), -3600},
      {"start in the future (clock set back)", AddSeconds(start, 7200), start, 86400},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DailyRemainingSeconds(c.start, c.now), c.remaining) << c.what;
}

TEST(DailyRules, StoredStartsThatAreMissingOrUnreadableGiveAFullWindow) {
  TempFolder folder{"pel_daily_rules_"};
  // The folder is declared before the store, so the store is destroyed first and its database is
  // closed before the folder object goes.
  SettingsStore s((folder.fs() / "s.sqlite3").string());
  const CivilTime now{2026, 3, 28, 12, 0, 0};
  EXPECT_DOUBLE_EQ(DailyRemainingSeconds(s, now), 86400);
  for (const char* text : {"", "not a date", "13/45/2026 99:00:00 PM", "1/1/10000 1:00:00 AM"}) {
    s.SetString("Dailypuzzle_Timer", text);
    EXPECT_DOUBLE_EQ(DailyRemainingSeconds(s, now), 86400) << text;
  }
  // A readable start under the same key counts normally again: 11:00 to 12:00 is 3600 s, leaving
  // 82800.
  s.SetString("Dailypuzzle_Timer", "3/28/2026 11:00:00 AM");
  EXPECT_DOUBLE_EQ(DailyRemainingSeconds(s, now), 82800);
}

TEST(DailyRules, TheMigrationRunsOnceAndMovesNumbersAboveFifty) {
  struct Case {
    const char* what;
    int easy, medium, hard;              // stored "DC" + D + "Level" (0: absent)
    int easyAfter, mediumAfter, hardAfter;
    int easyShown, mediumShown, hardShown;  // "DC" + D + "DisplyLevel" after (-1: absent)
  };
  // The limit is strictly above 50: 50 stays and gets no display number, while 51 keeps its value
  // but gains a display number of 50. Anything higher, such as 73, drops to 51 and also shows 50.
  const Case cases[] = {
      {"fresh installation", 0, 0, 0, 1, 1, 1, -1, -1, -1},
      {"Hard at 73", 0, 0, 73, 1, 1, 51, -1, -1, 50},
      {"at 50 and 51", 50, 51, 12, 50, 51, 12, -1, 50, -1},
      {"all above", 100, 99, 52, 51, 51, 51, 50, 50, 50},
  };
  for (const Case& c : cases) {
    TempFolder folder{"pel_daily_mig_"};
    SettingsStore s((folder.fs() / "s.sqlite3").string());
    const int stored[] = {c.easy, c.medium, c.hard};
    for (int d = 1; d <= 3; ++d)
      if (stored[d - 1] > 0) s.SetInt(DailyLevelKey(d), stored[d - 1]);
    EXPECT_TRUE(MigrateDailyLevels(s)) << c.what;
    EXPECT_EQ(s.GetInt("DCEasyLevelTest", 0), 1) << c.what;
    const int after[] = {c.easyAfter, c.mediumAfter, c.hardAfter};
    const int shown[] = {c.easyShown, c.mediumShown, c.hardShown};
    for (int d = 1; d <= 3; ++d) {
      // The default of 1 makes an absent level read as the first one, so the fresh installation
      // passes whether or not the migration writes a level. The display number defaults to -1
      // instead, which exposes an absent key.
      EXPECT_EQ(s.GetInt(DailyLevelKey(d), 1), after[d - 1]) << c.what << " " << d;
      EXPECT_EQ(s.GetInt(DailyDisplayLevelKey(d), -1), shown[d - 1]) << c.what << " " << d;
    }
    // Once only: a later number above 50 stays.
    s.SetInt(DailyLevelKey(1), 80);
    // The return value tells whether the migration ran: true the first time, false now that
    // "DCEasyLevelTest" is 1.
    EXPECT_FALSE(MigrateDailyLevels(s)) << c.what;
    EXPECT_EQ(s.GetInt(DailyLevelKey(1), 1), 80) << c.what;
  }
}

TEST(DailyRules, TheDayFlagFollowsTheCalendarDay) {
  struct Case {
    const char* what;
    bool stored;
    int day, year;
    CivilTime today;
    bool due;
  };
  // The flag is due when today's day of the year is above the recorded one, or when today's year
  // is. 28 March 2026 is day 31 + 28 + 28 = 87, so it is not due against day 200 of 2026 or 2027,
  // but is due against day 10 of 2030.
  const Case cases[] = {
      {"nothing recorded", false, 1, 1, {2026, 3, 28}, true},
      {"same day", true, 87, 2026, {2026, 3, 28}, false},
      {"next day", true, 87, 2026, {2026, 3, 29}, true},
      {"day 365 to day 1 of the next year", true, 365, 2025, {2026, 1, 1}, true},
      {"earlier day of the same year (clock set back)", true, 200, 2026, {2026, 3, 28}, false},
      {"recorded in a later year", true, 200, 2027, {2026, 3, 28}, false},
      // The day test looks at the day of the year first: a later day counts even in an earlier year.
      {"later day, earlier year than recorded", true, 10, 2030, {2026, 3, 28}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyDayFlagDue(c.stored, c.day, c.year, c.today), c.due) << c.what;
}

TEST(DailyRules, PricesFromTheCoinLabel) {
  struct Case {
    const char* label;
    std::optional<int> price;
  };
  // Apart from surrounding spaces, the whole label must be a non-negative number that fits an int.
  // Zero is a real price, distinct from no price, and 99999999999 exceeds the 32-bit limit of
  // 2147483647.
  const Case cases[] = {{"25", 25}, {" 40 ", 40}, {"0", 0}, {"", std::nullopt}, {"abc", std::nullopt},
                        {"-5", std::nullopt}, {"12.5", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PriceFromLabel(c.label), c.price) << c.label;
}

}  // namespace
}  // namespace pel::test
