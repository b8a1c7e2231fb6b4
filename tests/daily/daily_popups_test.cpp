// The invitation and the wait notice, and the day flag on the device's local calendar.
#include <algorithm>

#include <gtest/gtest.h>

#include "daily/daily_challenge_manager.h"
#include "daily_world.h"
#include "menus/stand_in_windows.h"
#include "platform/ui/button.h"

namespace pel::test {
namespace {

std::string TimerOf(const DailyChallengeDisable* n) { return n && n->txt_24HoutTimer.Get() ? n->txt_24HoutTimer->text : "<none>"; }

TEST(DailyPopups, TheInvitationsButtons) {
  for (const bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "close");
    DailyWorld d;
    auto* invitation = d.OpenPopup<DailyChallengeEnable>("DailyChallengeEnable");
    ASSERT_NE(invitation, nullptr);
    GameObject* button = invitation->gameObject()->Find(next ? "SafeArea/MainContent/btnNext" : "SafeArea/MainContent/btnClose");
    ASSERT_TRUE(d.TapOn(button));
    d.r.w.Advance(1.0);
    EXPECT_EQ(d.Top(), next ? "DailyChallenge" : "MainMenu");
    std::vector<std::string> names;
    // The whole stack is searched, not only its top: an invitation left open beneath the next
    // window would not show in Top().
    for (GameObject* o : d.r.w.stack->WindowsTopFirst()) names.push_back(o->name());
    EXPECT_EQ(std::count(names.begin(), names.end(), "DailyChallengeEnable"), 0);
  }
}

TEST(DailyPopups, TheWaitNoticeCountsDownAndClosesOneSecondAfterZero) {
  DailyWorld d;
  d.WindowBegan(3600);
  auto* notice = d.OpenPopup<DailyChallengeDisable>("DailyChallengeDisable");
  ASSERT_NE(notice, nullptr);
  const std::string first = TimerOf(notice);
  // 3600 s into the window leaves 82800 s, exactly 23:00:00. The fraction of a second spent
  // opening already rounds down to 22:59:59, so the test accepts any reading from 22:59:50 to
  // 22:59:59.
  EXPECT_TRUE(first.starts_with("22:59:5")) << first;
  d.r.w.Advance(1.0);
  const std::string second = TimerOf(notice);
  EXPECT_TRUE(second.starts_with("22:59:5")) << second;
  // Both texts share the prefix "22:59:5", so they differ only in the last digit, and subtracting
  // the two characters gives the seconds that passed. "22:59:59" then "22:59:58" gives 1.
  EXPECT_EQ(first.back() - second.back(), 1) << first << " " << second;
  EXPECT_EQ(d.Top(), "DailyChallengeDisable");
}

TEST(DailyPopups, TheWaitNoticeOpened86399AndAHalfSecondsInShowsZeroUntilTheNextTick) {
  DailyWorld d;
  // The clock's fraction of a second is brought to one half, with the window begun 86,399 s before.
  const double fraction = static_cast<double>(d.r.w.harness.now() % kMicrosPerSecond) / kMicrosPerSecond;
  // Time only moves forward here: a fraction of 0.2 waits 0.3 s, while 0.7 waits 0.8 s to reach
  // the middle of the next second.
  d.r.w.Advance(fraction <= 0.5 ? 0.5 - fraction : 1.5 - fraction);
  d.WindowBegan(86399);
  // Kept for the comparison at the end, after the countdown has run out and the notice has closed.
  const std::string start = d.store().GetString("Dailypuzzle_Timer", "");
  // Only half a second of the window is left, so the notice gets a single step before its first
  // reading. A longer wait would run past the state under test.
  GameObject* w = d.r.w.stack->SpawnUIScreen("DailyChallengeDisable", false, true);
  ASSERT_NE(w, nullptr);
  auto* notice = w->GetComponent<DailyChallengeDisable>();
  d.r.w.Step();
  // The remaining 0.5 s rounds down to zero in the text but is still above zero as a number, so
  // the notice shows "00:00:00" without closing.
  EXPECT_EQ(TimerOf(notice), "00:00:00");
  EXPECT_FALSE(notice->closing);
  d.r.w.Advance(0.9);
  EXPECT_EQ(d.Top(), "DailyChallengeDisable");
  d.r.w.Advance(0.2);  // the next tick: R is no longer above 0
  EXPECT_TRUE(notice->closing);
  EXPECT_EQ(d.Top(), "DailyChallengeDisable");
  // The tick at zero only sets the closing flag. The window stays on top until this further second
  // has passed.
  d.r.w.Advance(1.0);
  EXPECT_EQ(d.Top(), "MainMenu");
  // The notice never changes the day.
  EXPECT_EQ(d.store().GetString("Dailypuzzle_Timer", ""), start);
}

TEST(DailyPopups, AWaitNoticeWithoutAWindowShowsAFullDay) {
  DailyWorld d;
  auto* notice = d.OpenPopup<DailyChallengeDisable>("DailyChallengeDisable");
  ASSERT_NE(notice, nullptr);
  // No window start was stored, so the whole 86400 s count as remaining.
  EXPECT_EQ(TimerOf(notice), "24:00:00");
}

TEST(DailyPopups, TheDayFlagOnTheLocalCalendar) {
  struct Case {
    const char* what;
    // A day of 0 skips both writes below, so the keys are really absent rather than stored as
    // zero.
    int storedDay, storedYear;  // 0: nothing recorded
    std::int64_t move;          // seconds the clock is moved (the world's local date is 2026-03-28, day 87)
    bool available;
  };
  // The large move is 279 days: 278 lead from day 87 to day 365 of 2026, and one more reaches day
  // 1 of 2027. The recorded 365 is then the higher day number, so only the year can make the
  // challenge available.
  const Case cases[] = {
      {"nothing recorded", 0, 0, 0, true},
      {"recorded today", 87, 2026, 0, false},
      {"recorded yesterday", 86, 2026, 0, true},
      {"day 365 of last year, today day 1", 365, 2026, (365 - 87 + 1) * 86400LL, true},
      {"an impossible recorded day", 999, 2026, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyWorld d;
    // Set before the manager is asked for anything, so that its check and its recorded date both
    // use the moved clock.
    d.moved = c.move * kMicrosPerSecond;
    if (c.storedDay) {
      d.store().SetInt("LastDailyChallengeCollectedDay", c.storedDay);
      d.store().SetInt("LastDailyChallengeCollectedYear", c.storedYear);
    }
    DailyChallengeManager* m = DailyChallengeManager::Instance();
    ASSERT_NE(m, nullptr);
    m->CheckForDailyReward();
    EXPECT_EQ(m->DailyChallengeAvailable(), c.available);
    m->DailyChallengeCollected();
    // Collecting clears the flag at once. The second check further down must reach the same answer
    // from the day and year just stored.
    EXPECT_FALSE(m->DailyChallengeAvailable());
    const CivilTime today = DailyChallengeManager::GetCurrentDate();
    EXPECT_EQ(d.store().GetInt("LastDailyChallengeCollectedDay", 0), DayOfYear(today));
    EXPECT_EQ(d.store().GetInt("LastDailyChallengeCollectedYear", 0), today.year);
    m->CheckForDailyReward();
    EXPECT_FALSE(m->DailyChallengeAvailable());
    d.r.w.engine.Destroy(m->gameObject());
    // The handle is static and outlives this case's world. Clearing it keeps the next case from
    // starting with the manager just destroyed.
    DailyChallengeManager::instance = Handle<DailyChallengeManager>();
  }
}

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

TEST(DailyPopups, EveryButtonOfTheDailyWindowsTakesATapOnItsCentreInBothOrientations) {
  for (const bool landscape : {false, true}) {
    for (const char* name : {"DailyChallenge", "DailyChallengeEnable", "DailyChallengeDisable"}) {
      SCOPED_TRACE(std::string(name) + (landscape ? " landscape" : " portrait"));
      DailyWorld d(landscape ? 960 : 540, landscape ? 540 : 960);
      GameObject* w = d.r.w.stack->SpawnUIScreen(name, false, true);
      ASSERT_NE(w, nullptr);
      d.r.w.Advance(1.0);
      for (Button* b : w->GetComponentsInChildren<Button>(false)) {
        if (!b->interactable) continue;  // the locked Medium card: its own unlock buttons take the taps
        EXPECT_TRUE(HitsObject(d.r.w.harness, DailyWorld::PathOf(b->gameObject())));
      }
    }
  }
}

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

TEST(DailyPopups, TheDailyWindowReplacesTheMenusStandInWhicheverRegistersFirst) {
  DailyWorld d;  // the menus' stand-ins first, then the daily windows
  RegisterStandInWindowTemplates();  // again, after: a registered builder keeps its name
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "stand-ins after" : "daily windows after");
    const GameObject* t = WindowTemplates::Find("DailyChallenge");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->GetComponent<DailyChallenge>(), nullptr);
    EXPECT_EQ(t->GetComponent<StandInWindow>(), nullptr);
    RegisterDailyWindowTemplates();
  }
}

}  // namespace
}  // namespace pel::test
