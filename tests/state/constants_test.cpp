// The settings table's data and the en-US number rule, also under a decimal-comma process locale.
#include "state/core/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "state/core/extention_menthods.h"

namespace pel {
namespace {

// Checks the static values and helpers of Constants. Plain table tests compare defaults and the
// hard-level list with literals. A fixture then puts the process under a German locale, where
// parsing and C library formatting are tried, and a last test drives two routines through an
// Engine stepped by hand. The settings are static and outlive a test, so the defaults test resets
// them before its first read, and the fixture's teardown undoes the locale change for the tests
// that follow.
TEST(Constants, DefaultsOfTheTable) {
  Constants::ResetToDefaults();
  EXPECT_FLOAT_EQ(Constants::MethodInvokeDelay(), 0.2f);
  EXPECT_FALSE(Constants::difficultyGUI);
  EXPECT_FALSE(Constants::isAIPlayer);
  EXPECT_FALSE(Constants::isGamePause);
  EXPECT_TRUE(Constants::IsEpisodeAvailable);
  EXPECT_TRUE(Constants::IsFacebookAvailable);
  EXPECT_FALSE(Constants::IsDailyRewardLocalTime);
  EXPECT_EQ(Constants::DefaultLevelClassic, 1600);
  EXPECT_EQ(Constants::DefaultLevelRotate, 4);
  EXPECT_EQ(Constants::DefaultLevelMaster, 1000);
  EXPECT_EQ(Constants::DefaultLevelDailyChalleng, 100);
  EXPECT_EQ(Constants::DefaultLevelMultiplayer_Easy, 75);
  EXPECT_EQ(Constants::DefaultLevelMultiplayer_Medium, 125);
  EXPECT_EQ(Constants::DefaultLevelMultiplayer_Hard, 150);
  EXPECT_EQ(Constants::LastDDLevelNo, 890);

  // Each value is moved off its default first, so a reset that skipped one would show up below.
  // The delay is written through the field and read through its accessor: 1.0 goes in and 0.2 must
  // come back.
  Constants::isGamePause = true;
  Constants::IsEpisodeAvailable = false;
  Constants::_methodInvokeDelay = 1.0f;
  Constants::ResetToDefaults();
  EXPECT_FALSE(Constants::isGamePause);
  EXPECT_TRUE(Constants::IsEpisodeAvailable);
  EXPECT_FLOAT_EQ(Constants::MethodInvokeDelay(), 0.2f);
}

TEST(Constants, ClassicHardLevelMembership) {
  const auto& list = Constants::ClassicHardLevel;
  EXPECT_EQ(list.size(), 209u);
  EXPECT_EQ(list.front(), 5);
  EXPECT_EQ(list.back(), 1594);
  // The irregular steps: ten levels across each hundred boundary from 294 on.
  struct Case {
    int level;
    bool hard;
  } cases[] = {{304, true}, {300, false}, {5, true}, {8, true}, {1, false},  {294, true},
               {494, true}, {504, true}, {500, false}, {1594, true}, {1595, false}, {890, false}};
  for (const auto& c : cases) EXPECT_EQ(Constants::IsClassicHardLevel(c.level), c.hard) << c.level;
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  // Looks only at neighbours, which is enough to rule out duplicates because the line above has
  // established the order.
  EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
}

// Switches the whole process to a decimal-comma locale for one test.
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the query
    // returned.
    saved_ = old ? old : "C";
    ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A skip in SetUp bypasses the test body, but TearDown still runs, so saved_ has to be filled
    // before this point.
    if (!ok_) GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup.sh installs locales-all)";
    // Without a real decimal comma the tests below would pass and prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  void TearDown() override {
    std::setlocale(LC_ALL, saved_.c_str());
    std::locale::global(std::locale::classic());
  }
  std::string saved_;
  bool ok_ = false;
};

TEST_F(DecimalCommaLocale, FloatParseHandleReadsThePoint) {
  auto half = Constants::FloatParseHandle("0.5");
  ASSERT_TRUE(half.ok());
  // Exact comparison works here because 0.5, -12.25, 1234.5 and 1e7 all have exact float values.
  EXPECT_EQ(*half, 0.5f);
  EXPECT_EQ(*Constants::FloatParseHandle("-12.25"), -12.25f);
  // The comma counts as a group separator although the process locale uses it as the decimal sign.
  EXPECT_EQ(*Constants::FloatParseHandle("1,234.5"), 1234.5f);
  EXPECT_EQ(*Constants::FloatParseHandle("1E+07"), 1e7f);
  // Covers empty text, letters, a trailing character, a second point, NaN, and 1e39, which exceeds
  // the largest float of about 3.4e38.
  for (const char* bad : {"", "abc", "0.5x", "1.2.3", "NaN", "1e39"}) {
    auto r = Constants::FloatParseHandle(bad);
    EXPECT_FALSE(r.ok()) << bad;
    if (!r.ok()) {
      EXPECT_NE(r.error().find("is not a number"), std::string::npos);
    }
  }
  // The parse-with-default helpers follow the same rule.
  EXPECT_EQ(ExtentionMenthods::TryParseDouble("0.5", 9.0), 0.5);
  EXPECT_EQ(ExtentionMenthods::TryParseFloat("2.75", 9.0f), 2.75f);
}

TEST_F(DecimalCommaLocale, ConstantsCreationStepMakesLibraryNumbersInvariant) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 0.5);
  EXPECT_STREQ(buf, "0,5");  // the device's language, before the fix
  Engine engine;
  engine.CreateObject("Constants")->AddComponent<Constants>();
  std::snprintf(buf, sizeof buf, "%.1f", 0.5);
  EXPECT_STREQ(buf, "0.5");
  // Reading is checked as well as printing: with a decimal comma, strtod would stop at the point
  // and return 0.
  EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
}

// Waits on the shared wait objects, in a routine (a member function, as routine bodies must be).
class Waiter : public ComponentT<Waiter> {
 public:
  int stage = 0;
  Routine Run() {
    co_await Constants::mPointFiveSecond;
    stage = 1;
    co_await Constants::mPointZeroFourSecond;
    stage = 2;
  }
};

TEST(Constants, SharedWaitsAreScaledSecondsAndReusable) {
  EXPECT_EQ(Constants::mOneSecond.seconds, 1.0);
  EXPECT_EQ(Constants::mTwoSecond.seconds, 2.0);
  // Compared exactly as doubles, so a value that had passed through a float would fail: 0.1f is
  // not equal to 0.1.
  EXPECT_EQ(Constants::mPointOneSecond.seconds, 0.1);
  EXPECT_EQ(Constants::mPointTwoSecond.seconds, 0.2);
  EXPECT_EQ(Constants::mPointThreeSecond.seconds, 0.3);
  EXPECT_EQ(Constants::mPointTwentyFiveSecond.seconds, 0.25);
  EXPECT_EQ(Constants::mPointFiveSecond.seconds, 0.5);
  EXPECT_EQ(Constants::mPointZeroFourSecond.seconds, 0.04);
  EXPECT_EQ(Constants::mPointZeroFiveSecond.seconds, 0.05);

  Engine engine;
  Waiter* a = engine.CreateObject("A")->AddComponent<Waiter>();
  Waiter* b = engine.CreateObject("B")->AddComponent<Waiter>();
  a->StartRoutine(a->Run());
  b->StartRoutine(b->Run());  // the same wait object serves both
  engine.SetTimeScale(0.0f);
  // 60 steps of 16,667 microseconds are about 1 s of real time, twice the first wait, yet neither
  // routine may advance.
  for (int i = 0; i < 60; ++i) engine.Step(16'667);
  EXPECT_EQ(a->stage, 0);  // scaled time is frozen
  engine.SetTimeScale(1.0f);
  // 29 steps make 483,343 microseconds, just short of 0.5 s; the thirtieth brings 500,010.
  for (int i = 0; i < 29; ++i) engine.Step(16'667);
  EXPECT_EQ(a->stage, 0);
  engine.Step(16'667);  // 0.5 s of scaled time reached
  EXPECT_EQ(a->stage, 1);
  EXPECT_EQ(b->stage, 1);
  // The 0.04 s wait needs three steps: two give 33,334 microseconds, three give 50,001.
  for (int i = 0; i < 3; ++i) engine.Step(16'667);
  EXPECT_EQ(a->stage, 2);
}

}  // namespace
}  // namespace pel
