// The rules of a level's end as plain functions: the solved rule (covered boards, metal cells, groups in
// each other's places, the rotate-level rule), the accuracy, the star thresholds checked where they are
// read, the coins by mode, and the payment that raises the unlocked levels in the one save that pays.
#include <gtest/gtest.h>

#include "state/levels/completion_rules.h"
#include "play/piece.h"
#include "platform/storage/files.h"
#include "state/config/remote_config_data.h"
#include "state/profile/user_profile.h"
#include "state/profile/xml_to_class.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

// Calls the completion functions directly, with no level window. Short rows of cell states become
// Piece objects for SolvedRule, and tables of literal values feed the accuracy, star and coin
// functions. The payment tests share a fixture that points storage at a temporary folder, loads a
// profile, calls PayCompletion and, where a payment or a raise is expected, rereads UserData.xml,
// so they compare what was saved and not what is in memory. The storage path has to be set before
// the profile is loaded.
struct CellState {
  bool visible = true, metal = false, done = false;
  // -1 stands for a cell that no group covers; the cases use other numbers as the ids of covering
  // groups.
  int cover = -1;  // setPieceId
};

// Ids count up from 1 in list order, and the caller owns the pieces through the returned vector.
std::vector<std::unique_ptr<Piece>> Cells(std::initializer_list<CellState> states) {
  std::vector<std::unique_ptr<Piece>> out;
  int id = 1;
  for (const CellState& s : states) {
    auto p = std::make_unique<Piece>();
    p->pieceId = id++;
    p->isVisible = s.visible;
    p->isMetal = s.metal;
    p->setDone = s.done;
    p->setPieceId = s.cover;
    out.push_back(std::move(p));
  }
  return out;
}

// Rows with setDone false can still be solved: covers 9 and 8 fill both cells, so it is coverage
// that counts and not each group sitting in its own place.
TEST(CompletionRules, SolvedRule) {
  struct Case {
    const char* what;
    // An initializer_list only refers to its elements. They live as long as the cases table they
    // are written in, so a Case must not be kept beyond it.
    std::initializer_list<CellState> cells;
    bool rotate;
    int groups;
    DragLayerGroups layer;
    bool solved, byRotate;
  };
  // In the last braces the first number is the groups on the drag layer and the second those
  // holding colliders. A turning level with 2 groups is solved by {2, 2} although its cell is
  // open; {2, 1} and {1, 1} each fall one short.
  const Case cases[] = {
      {"every cell under its own group", {{true, false, true, 5}, {true, false, true, 6}}, false, 1, {1, 0}, true, false},
      {"covered by groups in each other's places", {{true, false, false, 9}, {true, false, false, 8}}, false, 2, {2, 0}, true, false},
      {"one open cell uncovered", {{true, false, true, 5}, {true, false, false, -1}}, false, 1, {1, 0}, false, false},
      {"uncovered metal and hidden cells do not count", {{true, false, true, 5}, {true, true, false, -1}, {false, false, false, -1}}, false, 1, {1, 0}, true, false},
      {"rotate level: every group on the layer holding colliders", {{true, false, false, -1}}, true, 2, {2, 2}, true, true},
      {"rotate level: one group without colliders", {{true, false, false, -1}}, true, 2, {2, 1}, false, false},
      {"rotate level: a group still in the tray", {{true, false, false, -1}}, true, 2, {1, 1}, false, false},
      {"the rotate rule is for levels that turn only", {{true, false, false, -1}}, false, 2, {2, 2}, false, false},
      {"an empty board", {}, false, 0, {0, 0}, true, false},
  };
  for (const Case& c : cases) {
    const auto cells = Cells(c.cells);
    const SolvedResult r = SolvedRule(cells, c.rotate, c.groups, c.layer);
    EXPECT_EQ(r.solved, c.solved) << c.what;
    EXPECT_EQ(r.byRotateRule, c.byRotate) << c.what;
  }
}

// Entries of 1 count and both 0 and -1 do not: six of eight give 600 / 8 = 75, and two of three
// give 66.67, kept as 66.
TEST(CompletionRules, AccuracyCountsGroupsPlacedOnceAndNeverMoved) {
  EXPECT_EQ(AccuracyOf({1, 1, 1, 1, 1, 1, 0, 0}), 75);
  EXPECT_EQ(AccuracyOf({1, 1, 0}), 66);  // the fraction is dropped
  EXPECT_EQ(AccuracyOf({1, 1, 1}), 100);
  EXPECT_EQ(AccuracyOf({-1, 0}), 0);
  // An empty list has to give 0 instead of dividing by its size.
  EXPECT_EQ(AccuracyOf({}), 0);
}

// The limits are inclusive and the two thresholds may be equal, so 0,100 and 50,50 are kept. In
// 80,20 two stars would need more than three, so the pair goes back to 30,70.
TEST(CompletionRules, StarThresholdsOutOfRangeOrOrderKeepTheDefault) {
  struct Case {
    int two, three;
    int want2, want3;
  } cases[] = {
      {30, 70, 30, 70}, {40, 90, 40, 90}, {0, 100, 0, 100}, {50, 50, 50, 50},
      {30, -5, 30, 70},   // "2_30,3_-5" would give three stars for every level
      {-1, 70, 30, 70},   {30, 101, 30, 70}, {80, 20, 30, 70},
  };
  for (const Case& c : cases) {
    const StarThresholds t = CheckedStarThresholds(c.two, c.three);
    EXPECT_EQ(t.Star2Check, c.want2) << c.two << "," << c.three;
    EXPECT_EQ(t.Star3Check, c.want3) << c.two << "," << c.three;
  }
  // The stars a level then gets: accuracy 50 is two stars, not three, under "2_30,3_-5".
  const StarThresholds bad = CheckedStarThresholds(30, -5);
  EXPECT_EQ(UserProfileLevelChoice::StarAccuracyCalculator(50, 1, bad, 0), 2);
  // Below the two-star threshold a level still gets one star: 20 is less than 30.
  EXPECT_EQ(UserProfileLevelChoice::StarAccuracyCalculator(20, 1, bad, 0), 1);
  // Reaching a threshold exactly is enough: 70 meets the default of 70.
  EXPECT_EQ(UserProfileLevelChoice::StarAccuracyCalculator(70, 1, bad, 0), 3);
}

TEST(CompletionRules, CoinsByMode) {
  // Default values serve the first three expectations; the daily rows then replace the reward
  // list.
  RemoteConfigData remote;
  EXPECT_EQ(LevelCompleteCoinsFor(GameModes::ClassicMode, 12, remote), 5);
  EXPECT_EQ(LevelCompleteCoinsFor(GameModes::ExpertMode, 3, remote), 7);
  EXPECT_EQ(LevelCompleteCoinsFor(GameModes::MasterMode, 3, remote), 5);
  struct Case {
    const char* list;
    int difficulty;
    int coins;
  } daily[] = {
      {"10,20,30", 1, 10}, {"10,20,30", 2, 20}, {"10,20,30", 3, 30},
      {"10", 2, 25},          // missing entry
      {"10,x,30", 2, 25},     // not a number
      {"10,2.5,30", 2, 25},   // not a whole number
      {"10,-40,30", 2, 25},   // a negative payment is not paid
      {"10,20,30", 0, 25},    // a difficulty outside 1-3
      {"", 1, 25},
  };
  // The difficulty is a position counted from 1, so 2 picks 20 from "10,20,30". An entry that
  // cannot be used pays 25 and not 0, so a bad list still rewards the player.
  for (const Case& c : daily) {
    remote.dailychallenge_rewardcoin = c.list;
    EXPECT_EQ(LevelCompleteCoinsFor(GameModes::DailyChallangeMode, c.difficulty, remote), c.coins)
        << c.list << " @" << c.difficulty;
  }
}

class CompletionPaymentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, so no payment runs against an unset storage
    // path.
    ASSERT_TRUE(folder_.made());
    Files::SetPersistentDataPath(folder_.path());
    profile_.LoadUserProfileData();
  }
  // The path is static and would otherwise carry this folder into the next test.
  void TearDown() override { Files::SetPersistentDataPath(""); }
  // Reads the file anew on each call. A failed read is reported without stopping, because a
  // function that returns a value cannot use the ASSERT macros.
  UserProfileData Saved() {
    auto r = XmlToClass::ReadFile<UserProfileData>(folder_ / "UserData.xml", false);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : UserProfileData();
  }
  // Declared before profile_, so it is destroyed after it and the folder outlasts the profile.
  test::TempFolder folder_{"pel-pay-"};
  UserProfile profile_;
};

TEST_F(CompletionPaymentTest, AFirstCompletionSavesTheCoinsWithTheUnlock) {
  // A copy, since the payment changes the profile's own record.
  const UserProfileData before = *profile_.userProfileData();
  // The first flag asks for the coins and the second for the raise; they are independent, as the
  // later tests show.
  const CompletionPayment paid = PayCompletion(profile_, GameModes::ExpertMode, true, true, 7);
  EXPECT_EQ(paid.coins, 7);
  EXPECT_TRUE(paid.giftAchieved);
  EXPECT_TRUE(paid.unlockRaised);
  const UserProfileData saved = Saved();
  EXPECT_EQ(saved._TotalCoins, before._TotalCoins + 7);
  EXPECT_EQ(saved._FreeCoins, before._FreeCoins + 7);
  EXPECT_EQ(saved._LastUnlockLevel, before._LastUnlockLevel + 1);
  EXPECT_EQ(saved._ExpertLastUnlockLevel, before._ExpertLastUnlockLevel + 1);
  // Only the played mode's counter and the shared one move; the Classic counter must stay.
  EXPECT_EQ(saved._ClassicLastUnlockLevel, before._ClassicLastUnlockLevel);
}

// The amount of 5 is still passed in, so the 0 paid comes from the flag and not from the amount.
TEST_F(CompletionPaymentTest, AReplayPaysNothingAndRaisesNothing) {
  const UserProfileData before = *profile_.userProfileData();
  const CompletionPayment paid = PayCompletion(profile_, GameModes::ClassicMode, false, false, 5);
  EXPECT_EQ(paid.coins, 0);
  EXPECT_FALSE(paid.giftAchieved);
  EXPECT_FALSE(paid.unlockRaised);
  EXPECT_EQ(profile_.GetTotalCoin(), before._TotalCoins);
  EXPECT_EQ(profile_.LastUnlockLevel(), before._LastUnlockLevel);
  EXPECT_EQ(profile_.ClassicLastUnlockLevel(), before._ClassicLastUnlockLevel);
}

TEST_F(CompletionPaymentTest, TheDailyChallengeRaisesItsCountWithTheCoins) {
  const UserProfileData before = *profile_.userProfileData();
  PayCompletion(profile_, GameModes::DailyChallangeMode, true, true, 20);
  const UserProfileData saved = Saved();
  EXPECT_EQ(saved._TotalCoins, before._TotalCoins + 20);
  EXPECT_EQ(saved._DailyChallangeLevel, before._DailyChallangeLevel + 1);
  // A daily level has its own count and leaves the shared unlock counter alone.
  EXPECT_EQ(saved._LastUnlockLevel, before._LastUnlockLevel);
}

// The save must not depend on coins being paid, or a raise without payment would be lost at the
// next start.
TEST_F(CompletionPaymentTest, RaisingWithoutCoinsStillSaves) {
  const UserProfileData before = *profile_.userProfileData();
  PayCompletion(profile_, GameModes::MasterMode, false, true, 5);
  const UserProfileData saved = Saved();
  EXPECT_EQ(saved._TotalCoins, before._TotalCoins);
  EXPECT_EQ(saved._MasterLastUnlockLevel, before._MasterLastUnlockLevel + 1);
}

}  // namespace
}  // namespace pel
