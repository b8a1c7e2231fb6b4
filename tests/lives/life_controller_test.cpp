// The lives model on a running engine: the start routine, spending and adding, the countdown, the
// catch-up after a restart or a pause (with the clock set back, run forward, across a daylight-saving
// change), the infinite-energy window, and hostile saved values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/lives/life_controller.h"
#include "lives_world.h"
#include "platform/base/numtext.h"
#include "platform/base/prng.h"

namespace pel {
namespace {

using test::LivesWorld;

struct Recorder {
  Recorder() {
    LifeController::OnLifeCountUpdatedEvent.Subscribe([this](int n, bool full) { counts.emplace_back(n, full); });
    LifeController::OnLifeTimerUpdateEvent.Subscribe([this](const std::string& t) { timers.push_back(t); });
  }
  std::vector<std::pair<int, bool>> counts;
  std::vector<std::string> timers;
};

TEST(LifeController, AFirstStartIsFullStampedAndRunsNoCountdown) {
  LivesWorld w;
  LifeController* c = w.Started();
  EXPECT_EQ(c->livesCount, 5);
  EXPECT_EQ(w.store->GetInt(keys::livesCount, -1), 5);
  ASSERT_TRUE(w.StampAge());
  EXPECT_NEAR(*w.StampAge(), 3.8 - 1.7, 0.05);  // stamped by the start routine
  EXPECT_FALSE(c->countdownScheduled());
  EXPECT_EQ(c->RefillTime, 1800);
}

TEST(LifeController, SpendingTheFirstLifeStampsAndTheFirstTickShows2959) {
  LivesWorld w;
  LifeController* c = w.Started();
  Recorder r;
  w.Advance(10);
  EXPECT_TRUE(c->ReduceLife(7));  // one life whatever is asked
  EXPECT_EQ(c->livesCount, 4);
  EXPECT_EQ(w.store->GetInt(keys::livesCount, -1), 4);
  EXPECT_NEAR(*w.StampAge(), 0, 0.02);
  ASSERT_EQ(r.counts.size(), 1u);
  EXPECT_EQ(r.counts[0], std::make_pair(4, false));
  w.Advance(1.0);
  ASSERT_EQ(r.timers.size(), 1u);
  EXPECT_EQ(r.timers[0], "29:59");
}

TEST(LifeController, SpendingAtZeroChangesNothing) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 0);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(-10));
  LifeController* c = w.Started();
  const std::string stamp = w.store->GetString(keys::lastLifeRefilledTime);
  Recorder r;
  EXPECT_FALSE(c->ReduceLife(1));
  EXPECT_EQ(c->livesCount, 0);
  EXPECT_EQ(w.store->GetString(keys::lastLifeRefilledTime), stamp);
  EXPECT_TRUE(r.counts.empty());
}

TEST(LifeController, TheCountdownAddsALifeAtZeroRestampsAndStopsAtTheMaximum) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 3);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(1.7 - 1795));
  LifeController* c = w.Create();
  w.Advance(1.7 + 0.05);  // the start routine: 1,795 s of 1,800 spent
  EXPECT_EQ(c->livesCount, 3);
  EXPECT_EQ(c->RefillTime, 5);
  EXPECT_TRUE(c->countdownScheduled());
  w.Advance(5.0);
  EXPECT_EQ(c->livesCount, 4);
  EXPECT_EQ(c->RefillTime, 1800);
  EXPECT_NEAR(*w.StampAge(), 0, 0.05);  // the stamp moved to the refill
  EXPECT_EQ(w.store->GetInt(keys::livesCount, -1), 4);
  c->RefillTime = 2;  // the last interval, shortened
  Recorder r;
  w.Advance(2.0);
  EXPECT_EQ(c->livesCount, 5);
  EXPECT_FALSE(c->countdownScheduled());  // the refill that fills cancels it
  EXPECT_EQ(c->RefillTime, 1800);
  ASSERT_FALSE(r.counts.empty());
  EXPECT_EQ(r.counts.back(), std::make_pair(5, true));
}

// The catch-up at the start routine from a saved count and a stamp some seconds before now.
TEST(LifeController, TheCatchUpCountsWholeIntervalsBetweenUtcInstants) {
  struct Case {
    const char* what;
    int saved;
    double age;            // seconds since the stamp (negative: the stamp is in the future)
    int count;             // after the catch-up
    int refillTime;
    std::optional<double> stampAge;  // after the catch-up (none: not asserted)
  } cases[] = {
      {"2,000 s at 3", 3, 2000, 4, 1600, 200},     // the stamp moves on by the one interval earned
      {"long enough", 1, 30 * 3600, 5, 1800, 0},   // full: stamped now
      {"set back", 3, -5000, 3, 1800, 0},          // re-based to now
      {"under one interval", 2, 600, 2, 1200, 600},
      {"a half second rounds to even (down)", 2, 600.5, 2, 1200, 600.5},
      {"a half second rounds to even (up)", 2, 601.5, 2, 1198, 601.5},
      {"two intervals", 0, 3 * 1800 - 100, 2, 100, 1700},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LivesWorld w;
    w.store->SetInt(keys::livesCount, k.saved);
    // The stamp is set relative to the start routine's moment (1.7 s after creation).
    w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(1.7 - k.age));
    LifeController* c = w.Create();
    Recorder r;
    w.Advance(1.7);
    EXPECT_EQ(c->livesCount, k.count);
    EXPECT_EQ(c->RefillTime, k.refillTime);
    EXPECT_EQ(w.store->GetInt(keys::livesCount, -1), k.count);
    if (k.stampAge) {
      ASSERT_TRUE(w.StampAge());
      EXPECT_NEAR(*w.StampAge(), *k.stampAge, 0.05);
    }
    ASSERT_FALSE(r.counts.empty());
    EXPECT_EQ(r.counts.back().first, k.count);
  }
}

TEST(LifeController, ALaterCatchUpDoesNotCountTheSameIntervalsAgain) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 3);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(-2000));
  LifeController* c = w.Started();
  EXPECT_EQ(c->livesCount, 4);
  // In the background for 100 s: 2,100 s after the old stamp, 300 s into the new interval.
  w.Pause(true);
  w.moved += 100 * kMicrosPerSecond;
  w.Pause(false);
  EXPECT_EQ(c->livesCount, 4);
  EXPECT_NEAR(c->RefillTime, 1800 - (200 + 3.8 + 100), 1.0);
}

TEST(LifeController, ADaylightSavingChangeMovesNoLife) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 2);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(-600));  // written at +01:00
  w.offsetSeconds = 7200;  // the clocks went forward an hour since
  LifeController* c = w.Started();
  EXPECT_EQ(c->livesCount, 2);
  EXPECT_NEAR(c->RefillTime, 1800 - 600 - 3.8, 1.0);
}

TEST(LifeController, PauseAndResumeAreIgnoredUntilTheGameHasStarted) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 2);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(0));
  LifeController* c = w.Create();
  w.Advance(3.5);
  w.moved += 4000 * kMicrosPerSecond;
  w.Pause(true);
  w.Pause(false);
  EXPECT_EQ(c->livesCount, 2);  // a catch-up would have found two intervals
  EXPECT_FALSE(c->isGameStart);
  w.Advance(0.3);
  EXPECT_TRUE(c->isGameStart);
  w.Pause(true);
  w.Pause(false);
  EXPECT_EQ(c->livesCount, 4);
}

TEST(LifeController, TheCountIsReadAtCreationSoAnEarlySpendKeepsTheSavedCount) {
  LivesWorld w;
  w.store->SetInt(keys::livesCount, 2);
  w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(0));
  LifeController* c = w.Create();
  EXPECT_EQ(c->livesCount, 2);
  EXPECT_TRUE(c->ReduceLife(1));
  EXPECT_EQ(w.store->GetInt(keys::livesCount, -1), 1);
  w.Advance(3.8);
  EXPECT_EQ(c->livesCount, 1);
}

TEST(LifeController, AddingLivesStopsAtTheMaximumAndNothingIsTakenByANegativeRefill) {
  struct Case {
    int before;
    int add;
    int after;
    bool countdownAfter;
    bool raised;
  } cases[] = {
      {4, 3, 5, false, true},  // fills: the countdown is cancelled, RefillTime reset
      {5, 2, 5, false, true},  // already full: still raised and saved
      {1, 2, 3, true, true},
      {3, 0, 3, true, false},
      {3, -2, 3, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.before) + " + " + std::to_string(k.add));
    LivesWorld w;
    w.store->SetInt(keys::livesCount, k.before);
    w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(-100));
    LifeController* c = w.Started();
    c->RefillTime = 77;
    Recorder r;
    w.store->DeleteKey(keys::livesCount);
    c->OnLifeRefilled(k.add, false);
    EXPECT_EQ(c->livesCount, k.after);
    EXPECT_EQ(c->countdownScheduled(), k.countdownAfter && k.before < 5);
    EXPECT_EQ(!r.counts.empty(), k.raised);
    EXPECT_EQ(w.store->HasKey(keys::livesCount), k.raised);
    if (k.after == 5 && k.raised) {
      EXPECT_EQ(c->RefillTime, 1800);
    }
  }
}

TEST(LifeController, RemoteValuesOutOfRangeKeepTheDefaults) {
  struct Case {
    int maxLives, refill;
    int wantMax, wantRefill;
  } cases[] = {{3, 600, 3, 600}, {0, 0, 5, 1800}, {-4, -60, 5, 1800}, {1000000, 900, 5, 900}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.maxLives) + " / " + std::to_string(k.refill));
    LivesWorld w;
    w.RemoteValues(k.maxLives, k.refill);
    w.store->SetInt(keys::livesCount, 0);
    w.store->SetString(keys::lastLifeRefilledTime, w.StampAt(1.7 - 10));
    LifeController* c = w.Create();
    w.Advance(1.7);
    EXPECT_EQ(c->maxLivesCount, k.wantMax);
    EXPECT_EQ(c->refillDurationSeconds, k.wantRefill);
    EXPECT_EQ(c->RefillTime, k.wantRefill - 10);
  }
}

TEST(LifeController, CountdownTexts) {
  const std::pair<int, const char*> cases[] = {{1799, "29:59"}, {1600, "26:40"}, {59, "00:59"}, {0, "00:00"},
                                                {-3, "00:00"}, {6000 * 60 + 5, "6000:05"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(LifeController::CountdownText(seconds), text) << seconds;
}

TEST(LifeController, AnInfiniteEnergyWindowKeepsTheCountUntilItEndsOrTheClockGoesBack) {
  struct Case {
    const char* state;
    std::int64_t pauseFromNow, endFromNow;  // seconds
    float left;                             // -1: none runs
    const char* stateAfter;
    int countAfterSpend;
  } cases[] = {
      {"started", -100, 600, 600, "started", 5},
      {"started", -100, -1, -1, "ended", 4},   // run out
      {"started", 50, 600, -1, "ended", 4},    // the clock was set back before the last pause
      {"ended", -100, 600, -1, "ended", 4},
      {"", -100, 600, -1, "", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.state) + " " + std::to_string(k.endFromNow));
    LivesWorld w;
    LifeController* c = w.Started();
    const std::int64_t now = LifeController::GetCurrentTimeStamp();
    if (*k.state) w.store->SetString(keys::InfinteEnergyTimerState, k.state);
    w.store->SetString(keys::InfinteEnergyPauseTimer, std::to_string(now + k.pauseFromNow));
    w.store->SetString(keys::InfinteEnergyEndTimer, std::to_string(now + k.endFromNow));
    EXPECT_FLOAT_EQ(c->CheckForInfiniteEnergyTimer(), k.left);
    EXPECT_EQ(w.store->GetString(keys::InfinteEnergyTimerState), k.stateAfter);
    EXPECT_TRUE(c->ReduceLife(1));
    EXPECT_EQ(c->livesCount, k.countAfterSpend);
  }
}

TEST(LifeController, APauseDuringAWindowMarksItTenSecondsEarly) {
  LivesWorld w;
  LifeController* c = w.Started();
  w.store->SetString(keys::InfinteEnergyTimerState, "started");
  w.Pause(true);
  EXPECT_EQ(w.store->GetString(keys::InfinteEnergyPauseTimer), std::to_string(LifeController::GetCurrentTimeStamp() - 10));
  EXPECT_TRUE(c->isGameStart);
}

// Saved counts and stamps from a damaged or edited store: never a crash, a count outside 0..5 or a
// life earned from a stamp that does not read.
TEST(LifeController, HostileSavedCountsAndStampsEarnNothingFree) {
  Prng rng(20);
  const char* texts[] = {"0", "-1", "abc", "", "9223372036854775807", "-9223372036854775808", "1e9", " 12", "--5"};
  for (int i = 0; i < 60; ++i) {
    LivesWorld w;
    const int saved = rng.Range(-3, 10);
    std::string stamp;
    switch (i % 3) {
      case 0: stamp = texts[rng.Range(0, static_cast<int>(std::size(texts)))]; break;
      case 1: stamp = std::to_string(static_cast<std::int64_t>(rng.NextU64())); break;
      default: stamp = w.StampAt(rng.Range(-1'000'000, 1'000'000)); break;
    }
    SCOPED_TRACE(std::to_string(saved) + " '" + stamp + "'");
    w.store->SetInt(keys::livesCount, saved);
    w.store->SetString(keys::lastLifeRefilledTime, stamp);
    LifeController* c = w.Started();
    EXPECT_GE(c->livesCount, 0);
    EXPECT_LE(c->livesCount, 5);
    EXPECT_GE(c->RefillTime, 0);
    EXPECT_LE(c->RefillTime, 1800);
    const auto packed = ParseInt64(stamp);
    const bool readable = packed && FromBinary(*packed).has_value();
    if (!readable && saved >= 0 && saved < 5) {
      EXPECT_EQ(c->livesCount, saved) << "a life from an unreadable stamp";
    }
  }
}

}  // namespace
}  // namespace pel
