// Dynamic difficulty's record of Classic completions against the real settings store: the power
// penalties, the shift of the last two levels, when the player-type rule runs, what records nothing,
// and the announcement of a player-type change.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"
#include "state/difficulty/dynamic_difficulty.h"
#include "state/profile/user_profile_data.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

using DD = DynamicDifficulty;

TEST(DynamicDifficultyPenalties, TimeAndAccuracyWithPowerUses) {
  struct TimeCase {
    int clock, powers;
    float perPower;
    int recorded;
  };
  const TimeCase times[] = {
      {30, 2, 5.0f, 40},   // the defaults: 5 s per power use
      {30, 0, 5.0f, 30},
      {12, 3, 2.5f, 19},   // 19.5 cut toward zero
      {0, 0, 5.0f, 0},
      {-4, 1, 5.0f, 5},    // a clock below zero counts as 0
      {10, 2, 1e30f, INT_MAX},  // a huge tuning value stays within the int range
      {10, 2, std::numeric_limits<float>::quiet_NaN(), 10},  // not a number: no penalty
  };
  for (const TimeCase& c : times) {
    EXPECT_EQ(DD::PenalisedTime(c.clock, c.powers, c.perPower), c.recorded) << c.clock << " s, " << c.powers << " powers";
  }
  struct AccuracyCase {
    std::vector<int> groups;
    int powers;
    float perPower;
    int recorded;
  };
  const std::vector<int> sevenOfEight{1, 1, 1, 1, 1, 1, 1, 2};
  const AccuracyCase accuracies[] = {
      {sevenOfEight, 2, 5.0f, 77},                // 87 - 10
      {sevenOfEight, 0, 5.0f, 87},                // 700 / 8 in whole numbers
      {{1, 2}, 11, 5.0f, 0},                      // 50 - 55 is kept at 0
      {{}, 0, 5.0f, 0},                           // no groups
      {{}, 3, 5.0f, 0},
      {{1, 1, 1}, 1, 2.7f, 98},                   // 100 - 2 (2.7 cut toward zero)
      {{1, 3, -1}, 0, 5.0f, 33},                  // only entries equal to 1 count
      {{1, 1}, 2, -30.0f, 100},                   // a negative tuning value never lifts it above 100
      {{1, 1}, 1, std::numeric_limits<float>::infinity(), 100},
  };
  for (const AccuracyCase& c : accuracies) {
    EXPECT_EQ(DD::PenalisedAccuracy(c.groups, c.powers, c.perPower), c.recorded)
        << c.groups.size() << " groups, " << c.powers << " powers";
  }
}

class DynamicDifficultyRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    settings_ = std::make_unique<SettingsStore>((folder_.fs() / "settings.db").string());
    tuning_.dynamic_difficulty_enable = 1;
  }
  // A first completion of Classic level n (the last unlocked one).
  static CompletedLevel Classic(int n, int clock, std::vector<int> groups, int powers = 0) {
    CompletedLevel l;
    l.levelNo = n;
    l.ClassicLastUnlockLevel = n;
    l.GameStartTime = clock;
    l.DDPowerUsed = powers;
    l.GroupAccuracyList = std::move(groups);
    return l;
  }
  int Key(std::string_view key) { return static_cast<int>(settings_->GetInt(key, -999)); }

  test::TempFolder folder_{"pelmora-dd-"};
  std::unique_ptr<SettingsStore> settings_;
  UserProfileData record_;
  DifficultyTuning tuning_;
};

TEST_F(DynamicDifficultyRecord, ShiftsTheLastTwoLevelsAndRunsTheRuleFromTheThirdLevel) {
  ASSERT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Normal));
  // Two quick, exact levels: recorded, but the rule waits for the third Classic level.
  DifficultyRecord r = DD::Record(*settings_, record_, tuning_, Classic(1, 10, {1, 1}));
  EXPECT_TRUE(r.recorded);
  EXPECT_FALSE(r.ruleRan);
  r = DD::Record(*settings_, record_, tuning_, Classic(2, 12, {1, 2, 1}, 1));
  EXPECT_TRUE(r.recorded);
  EXPECT_FALSE(r.ruleRan);
  EXPECT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Normal));
  EXPECT_EQ(Key(keys::LastLevelCompletedTime), 17);
  EXPECT_EQ(Key(keys::SecondLastLevelCompletedTime), 10);
  EXPECT_EQ(Key(keys::LastLevelAccuracyPer), 61);  // 66 - 5
  EXPECT_EQ(Key(keys::SecondLastLevelAccuracyPer), 100);
  EXPECT_EQ(Key(keys::GroupAccuracyCount), 2);
  EXPECT_EQ(Key(keys::GroupAccuracyCountLast), 2);

  // The third: averages (17 + 20) / 2 = 18 s below 25 s make the player Hard.
  r = DD::Record(*settings_, record_, tuning_, Classic(3, 20, {2, 2, 2, 1}));
  EXPECT_TRUE(r.ruleRan);
  EXPECT_EQ(r.averages.completTimeAvg, 18);
  EXPECT_EQ(r.averages.AccuracyPer, (61 + 25) / 2);
  EXPECT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Hard));
  EXPECT_EQ(Key(keys::GroupAccuracyCount), 1);
  EXPECT_EQ(Key(keys::GroupAccuracyCountLast), 2);

  // Still quick on average (22 s): Hard stays. Then slow and inexact on average (42 s, 20 %): Normal.
  DD::Record(*settings_, record_, tuning_, Classic(4, 25, {1, 2, 2, 2}));
  EXPECT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Hard));
  r = DD::Record(*settings_, record_, tuning_, Classic(5, 50, {2, 2, 2, 1}, 2));
  EXPECT_EQ(Key(keys::LastLevelCompletedTime), 60);
  EXPECT_EQ(Key(keys::SecondLastLevelCompletedTime), 25);
  EXPECT_EQ(Key(keys::LastLevelAccuracyPer), 15);
  EXPECT_EQ(r.averages.completTimeAvg, 42);
  EXPECT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Normal));
}

TEST_F(DynamicDifficultyRecord, ReplaysOtherModesMatchesAndASwitchedOffMechanismRecordNothing) {
  struct Case {
    const char* what;
    void (*change)(CompletedLevel&, DifficultyTuning&);
  };
  const Case cases[] = {
      {"switched off", [](CompletedLevel&, DifficultyTuning& t) { t.dynamic_difficulty_enable = 0; }},
      {"a replayed level", [](CompletedLevel& l, DifficultyTuning&) { l.ClassicLastUnlockLevel = l.levelNo + 1; }},
      {"Expert", [](CompletedLevel& l, DifficultyTuning&) { l.mode = GameModes::ExpertMode; }},
      {"Master", [](CompletedLevel& l, DifficultyTuning&) { l.mode = GameModes::MasterMode; }},
      {"a match", [](CompletedLevel& l, DifficultyTuning&) { l.type = GameType::MultiplayerMode; }},
  };
  for (const Case& c : cases) {
    CompletedLevel level = Classic(7, 5, {1, 1});
    DifficultyTuning tuning = tuning_;
    c.change(level, tuning);
    EXPECT_FALSE(DD::Records(level, tuning)) << c.what;
    EXPECT_FALSE(DD::Record(*settings_, record_, tuning, level).recorded) << c.what;
    for (std::string_view key : {keys::LastLevelCompletedTime, keys::SecondLastLevelCompletedTime, keys::LastLevelAccuracyPer,
                                 keys::SecondLastLevelAccuracyPer, keys::GroupAccuracyCount, keys::GroupAccuracyCountLast}) {
      EXPECT_FALSE(settings_->HasKey(key)) << c.what << ": " << key;
    }
    EXPECT_EQ(record_._PlayerType, static_cast<int>(PlayerType::Normal)) << c.what;
  }
  EXPECT_TRUE(DD::Records(Classic(7, 5, {1, 1}), tuning_));
}

TEST(PlayerTypeChange, AnnouncedOnlyWhenTheTypeChanges) {
  std::vector<PlayerType> seen;
  const SubscriptionId id = UserProfileData::OnPlayerTypeChanged.Subscribe([&](PlayerType t) { seen.push_back(t); });
  UserProfileData record;
  record.DecreasePlayerType();  // already Normal
  record.IncreasePlayerType();
  record.IncreasePlayerType();  // already Hard
  record.DecreasePlayerType();
  UserProfileData::OnPlayerTypeChanged.Unsubscribe(id);
  EXPECT_EQ(seen, (std::vector<PlayerType>{PlayerType::Hard, PlayerType::Normal}));
}

}  // namespace
}  // namespace pel
