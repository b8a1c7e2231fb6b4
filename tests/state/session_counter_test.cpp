// Session counting rules on a real settings store: launches, returns after a background stay, day
// changes, the stored moment format and unreadable stored values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/settings_store.h"
#include "state/session/session_manager.h"
#include "state/core/settings_keys.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

// Drives SessionCounter by hand: moments are passed in as arguments, so day changes and long
// background stays need no clock and no waiting. Start, Pause, ResumeCheck and Close work on a
// settings store on disk, and the hooks copy what the counter reports into vectors and counts.
// Tests can therefore check both sides, the reported SessionInfo and the stored keys. ResumeCheck
// needs the moment a Pause has stored, and removes it from the store again.
class SessionCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and GoogleTest then skips the test body, so no test meets an
    // empty counter_.
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.fs();
    store_ = std::make_unique<SettingsStore>((dir_ / "settings.sqlite3").string());
    counter_ = std::make_unique<SessionCounter>(*store_);
    counter_->hooks.OnSessionUpdate = [this](int c) { attempts.push_back(c); };
    counter_->hooks.UpdateTotalPlayedDays = [this] { ++playedDays; };
    counter_->hooks.FetchRemoteConfig = [this] { ++fetches; };
    counter_->hooks.OnSessionChanged = [this](const SessionInfo& i) { sessions.push_back(i); };
    counter_->hooks.OnAdsExpire = [this] { ++adsExpired; };
  }
  void TearDown() override {
    // The counter was built on a reference to the store, so it goes first.
    counter_.reset();
    store_.reset();
  }

  static DeviceMoment At(int year, int month, int day, int h, int m, int s) {
    return DeviceMoment{CivilTime{year, month, day, h, m, s, 0}, 3600};  // a zone one hour east of UTC
  }
  // Moves the local time and keeps the offset, so the elapsed time is exactly the given seconds
  // with no zone change mixed in.
  static DeviceMoment Later(const DeviceMoment& m, std::int64_t seconds) {
    return DeviceMoment{AddSeconds(m.local, seconds), m.utcOffsetSeconds};
  }

  test::TempFolder folder_{"pel-session-"};
  std::filesystem::path dir_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<SessionCounter> counter_;
  std::vector<int> attempts;
  std::vector<SessionInfo> sessions;
  int playedDays = 0;
  int fetches = 0;
  int adsExpired = 0;
};

TEST(SessionMomentTest, StoresLocalTimeAsUtcTicksWithTheLocalMark) {
  // 2024-01-01 01:00 local at UTC+1 is 2024-01-01T00:00Z: UTC ticks 638396640000000000 with bit 63 set.
  const DeviceMoment m{CivilTime{2024, 1, 1, 1, 0, 0, 0}, 3600};
  // Bit 63 is the sign bit, so the text is the signed value 638396640000000000 -
  // 9223372036854775808.
  EXPECT_EQ(EncodeSessionMoment(m), "-8584975396854775808");
  // The ticks are UTC, so the reader must supply the offset: 3600 s turn 00:00Z back into 01:00
  // local.
  const auto back = DecodeSessionMoment("-8584975396854775808", 3600);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, m.local);
}

TEST(SessionMomentTest, RejectsTextThatIsNotAMoment) {
  // "12x" starts as a number, so the whole text has to be read; the twenty nines are past the
  // range of 64 bits.
  for (const char* text : {"", "abc", "12x", "99999999999999999999"})
    EXPECT_FALSE(DecodeSessionMoment(text, 0).has_value()) << text;
}

TEST(SessionMomentTest, DayKeyHasNoPadding) {
  // The second number is the day of the year: 45 is 14 February, 31 + 14.
  EXPECT_EQ(keys::SessionDayKey(2024, 45), "SD202445");
  EXPECT_EQ(keys::SessionDayKey(2024, 5), "SD20245");
}

TEST_F(SessionCounterTest, FirstLaunchEver) {
  const auto now = At(2024, 2, 14, 10, 0, 0);
  counter_->Start(now);
  ASSERT_EQ(sessions.size(), 1u);
  const SessionInfo& i = sessions[0];
  EXPECT_EQ(i.currentSessionCount, 1);
  EXPECT_EQ(i.sessionCountOfDay, 1);
  EXPECT_EQ(i.lastSessionLength, 0);
  EXPECT_TRUE(i.isFreshLaunchSession);
  EXPECT_EQ(i.sessionBackgroundDuration, 0);
  EXPECT_EQ(playedDays, 1);
  // A launch asks for no fetch; the return after 120 s in the next test does.
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(attempts, std::vector<int>{1});
  EXPECT_EQ(store_->GetInt("currentSessionCount"), 1);
  EXPECT_EQ(store_->GetInt("SD202445"), 1);
  EXPECT_EQ(store_->GetString("SessionLastOpenedTime"), EncodeSessionMoment(now));
}

TEST_F(SessionCounterTest, BackgroundOf119SecondsContinuesAnd120StartsAReturn) {
  const auto start = At(2024, 2, 14, 10, 0, 0);
  counter_->Start(start);

  counter_->Pause(Later(start, 60));
  // The length of the stay comes back even though the session goes on, and the pause moment is
  // removed all the same, so one stay cannot be measured twice.
  EXPECT_EQ(counter_->ResumeCheck(Later(start, 60 + 119)), 119 * kMicrosPerSecond);
  EXPECT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(store_->HasKey("SessionPauseTime"));

  // Paused 300 s after the start. The earlier stay of 119 s did not move the opening time, so the
  // last length is the full 300 s, and the 120 s away are not part of it.
  const auto pause2 = Later(start, 300);
  counter_->Pause(pause2);
  counter_->ResumeCheck(Later(pause2, 120));
  ASSERT_EQ(sessions.size(), 2u);
  const SessionInfo& i = sessions[1];
  EXPECT_EQ(i.currentSessionCount, 2);
  EXPECT_EQ(i.sessionCountOfDay, 2);
  EXPECT_FALSE(i.isFreshLaunchSession);
  EXPECT_EQ(i.sessionBackgroundDuration, 120 * kMicrosPerSecond);
  EXPECT_EQ(i.lastSessionLength, 300 * kMicrosPerSecond);  // opened at start, last closed at the pause
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(playedDays, 1);  // the second session of a day adds no played day
  EXPECT_EQ(adsExpired, 0);
  EXPECT_FALSE(store_->HasKey("SessionPauseTime"));
}

TEST_F(SessionCounterTest, AnHourInTheBackgroundAlsoExpiresAds) {
  const auto start = At(2024, 2, 14, 10, 0, 0);
  counter_->Start(start);
  counter_->Pause(start);
  // 3600 s is also past the 120 s limit, so a new session and the ad expiry come together; the 120
  // s return above left adsExpired at 0.
  counter_->ResumeCheck(Later(start, 3600));
  EXPECT_EQ(sessions.size(), 2u);
  EXPECT_EQ(adsExpired, 1);
}

TEST_F(SessionCounterTest, ResumeWithoutAPauseDoesNothing) {
  counter_->Start(At(2024, 2, 14, 10, 0, 0));
  // An empty result, not 0, says that no pause was stored, although an hour has passed since the
  // start.
  EXPECT_FALSE(counter_->ResumeCheck(At(2024, 2, 14, 11, 0, 0)).has_value());
  EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(SessionCounterTest, ASessionOnTheNextDayDeletesThePreviousDayKey) {
  const auto day1 = At(2024, 2, 14, 23, 0, 0);
  counter_->Start(day1);
  counter_->Close(Later(day1, 600));  // closed at 23:10 on day 45
  EXPECT_EQ(store_->GetInt("SD202445"), 1);

  // The same counter starts again, as at a new launch. The total goes on to 2 while the day count
  // begins at 1 under the key of day 46, and the last length is 23:10 minus 23:00, 600 s.
  counter_->Start(At(2024, 2, 15, 9, 0, 0));
  EXPECT_FALSE(store_->HasKey("SD202445"));
  EXPECT_EQ(store_->GetInt("SD202446"), 1);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1].sessionCountOfDay, 1);
  EXPECT_EQ(sessions[1].currentSessionCount, 2);
  EXPECT_EQ(sessions[1].lastSessionLength, 600 * kMicrosPerSecond);
  EXPECT_EQ(playedDays, 2);
}

TEST_F(SessionCounterTest, StartDeletesAStalePauseMoment) {
  // If Start kept this moment, a ResumeCheck with no pause of its own would count the background
  // stay from 1 January.
  store_->SetString("SessionPauseTime", EncodeSessionMoment(At(2024, 1, 1, 0, 0, 0)));
  counter_->Start(At(2024, 2, 14, 10, 0, 0));
  EXPECT_FALSE(store_->HasKey("SessionPauseTime"));
}

// A stored value that does not read as a number never stops the session logic: it is treated as
// missing and logged.
TEST_F(SessionCounterTest, UnreadableStoredValuesAreTreatedAsMissingAndLogged) {
  struct Case {
    const char* key;
    const char* text;
  };
  for (const Case& c : {Case{"SessionLastOpenedTime", "yesterday"}, Case{"SessionLastClosedTime", "12:00"},
                        Case{"currentSessionCount", "three"}, Case{"SD202445", "x"}}) {
    SCOPED_TRACE(c.key);
    store_->DeleteAll();
    sessions.clear();
    // Both moments are written as valid text before the row's bad value goes in, so each pass has
    // a single unreadable key to blame.
    store_->SetString("SessionLastOpenedTime", EncodeSessionMoment(At(2024, 2, 14, 8, 0, 0)));
    store_->SetString("SessionLastClosedTime", EncodeSessionMoment(At(2024, 2, 14, 9, 0, 0)));
    store_->SetString(c.key, c.text);
    // Opened after the store is prepared, so the logged key comes from Start.
    LogCapture log;
    counter_->Start(At(2024, 2, 14, 10, 0, 0));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(log.Contains(c.key));
    EXPECT_EQ(store_->GetString("SessionLastOpenedTime"), EncodeSessionMoment(At(2024, 2, 14, 10, 0, 0)));
    // DeleteAll removed the count and "three" reads as missing, so counting begins again from
    // nothing.
    EXPECT_GE(store_->GetInt("currentSessionCount"), 1);
  }
}

TEST_F(SessionCounterTest, UnreadablePauseMomentIsDroppedAndLogged) {
  counter_->Start(At(2024, 2, 14, 10, 0, 0));
  store_->SetString("SessionPauseTime", "not a time");
  LogCapture log;
  EXPECT_FALSE(counter_->ResumeCheck(At(2024, 2, 14, 11, 0, 0)).has_value());
  EXPECT_TRUE(log.Contains("SessionPauseTime"));
  EXPECT_FALSE(store_->HasKey("SessionPauseTime"));
  // The next pause and resume work again.
  counter_->Pause(At(2024, 2, 14, 12, 0, 0));
  // 300 s away is over the 120 s limit, so the second session shows that the dropped value left no
  // lasting effect.
  counter_->ResumeCheck(At(2024, 2, 14, 12, 5, 0));
  EXPECT_EQ(sessions.size(), 2u);
}

TEST_F(SessionCounterTest, CurrentSessionLength) {
  // Before a start there is no opening moment to measure from, and the length is 0.
  EXPECT_EQ(counter_->CurrentSessionLength(At(2024, 2, 14, 10, 0, 0)), 0);
  counter_->Start(At(2024, 2, 14, 10, 0, 0));
  EXPECT_EQ(counter_->CurrentSessionLength(At(2024, 2, 14, 10, 1, 30)), 90 * kMicrosPerSecond);
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

TEST_F(SessionCounterTest, CountersAtTheirLargestValueStayThere) {
  // Near and at the largest 32-bit value: counting up saturates instead of wrapping (or stopping the
  // sanitizer build on a signed overflow).
  struct Case {
    // 2147483646 still goes up by one to the limit; 2147483647 has no room left and stays.
    std::int32_t stored, want;
  } cases[] = {{0, 1}, {2147483646, 2147483647}, {2147483647, 2147483647}};
  const auto now = At(2024, 2, 14, 10, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    sessions.clear();
    store_->SetInt("currentSessionCount", c.stored);
    // now falls on day 45, so this is the day count that Start raises. Every pass uses the same
    // moment, so no day change deletes the seeded key.
    store_->SetInt(keys::SessionDayKey(2024, 45), c.stored);
    counter_->Start(now);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].currentSessionCount, c.want);
    EXPECT_EQ(sessions[0].sessionCountOfDay, c.want);
    EXPECT_EQ(store_->GetInt("currentSessionCount"), c.want);
    EXPECT_EQ(store_->GetInt(keys::SessionDayKey(2024, 45)), c.want);
  }
}

}  // namespace
}  // namespace pel
