// The level results' window-free rules: the 2x/3x runs, the gift bar's step, the banner levels and the
// banner's choice, the video label's x, the gift's reward string and its items, and bounded random
// inputs (no crash, no negative grant, no division by zero).
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/prng.h"
#include "platform/storage/settings_store.h"
#include "results/rules/level_result_rules.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

std::vector<int> Multipliers(int openings, int after3x, int freq3x) {
  test::TempFolder folder{"pel_mult_"};
  SettingsStore store((folder.fs() / "s.sqlite3").string());
  std::vector<int> out;
  for (int i = 0; i < openings; ++i) out.push_back(ChooseVideoMultiplier(store, after3x, freq3x));
  return out;
}

TEST(VideoMultiplier, RunsOfTwoThenThreeByTheStoredCounters) {
  struct Case {
    const char* what;
    int after3x, freq3x;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"defaults: five 2x, one 3x, again", 5, 1, {2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 3, 2}},
      {"3x frequency 0: always 2x", 5, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"two 2x then two 3x", 2, 2, {2, 2, 3, 3, 2, 2, 3, 3}},
      {"no 2x phase", 0, 1, {3, 2, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Multipliers(static_cast<int>(c.expected.size()), c.after3x, c.freq3x), c.expected);
  }
}

TEST(VideoMultiplier, TheTwoXCounterRestartsEachTimeItReachesItsRunWithoutThreeX) {
  test::TempFolder folder{"pel_mult_"};
  SettingsStore store((folder.fs() / "s.sqlite3").string());
  std::vector<int> counts;
  for (int i = 0; i < 7; ++i) {
    ChooseVideoMultiplier(store, 3, 0);
    counts.push_back(store.GetInt("show2xVideoCount", -1));
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(store.GetInt("show3xVideoCount", -1), 0);
}

TEST(GiftBarStep, FifthsBeforeTheFirstGiftThenTheRemoteCount) {
  struct Case {
    float current;
    bool firstDone;
    int attempts;
    float step;
  };
  const Case cases[] = {
      {0.0f, false, 10, 0.2f}, {0.8f, false, 10, 0.2f}, {0.0f, true, 10, 0.1f}, {0.9f, true, 4, 0.25f},
      {1.0f, false, 10, 0.0f}, {1.2f, true, 10, 0.0f},
      // A count that is not positive counts as 10: never a division by zero or a negative step.
      {0.0f, true, 0, 0.1f}, {0.5f, true, -3, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.firstDone << " " << c.attempts);
    EXPECT_FLOAT_EQ(GiftBarCalculator::GetCurrentGiftIncreaseValue(c.current, 1.0f, c.firstDone, c.attempts), c.step);
  }
}

TEST(ModeBannerLevels, ListsWithARepeatingTail) {
  struct Case {
    std::vector<int> list;
    std::vector<int> banner, none;
  };
  const Case cases[] = {
      {{7, 12, 17, 22, 5}, {7, 12, 17, 22, 27, 32, 37, 102}, {5, 6, 13, 23, 24, 25, 26, 28}},
      {{10, 3}, {10, 13, 16, 19}, {3, 7, 11, 12, 14}},
      // A period of 0 (or below) never repeats; the listed levels still show.
      {{10, 0}, {10}, {0, 11, 20, 100}},
      {{7, 12, 0}, {7, 12}, {0, 24, 36}},
      {{7, 12, -5}, {7, 12}, {17, 2}},
      {{4}, {4}, {3, 5, 8}},
      {{}, {}, {0, 1, 7}},
  };
  for (const Case& c : cases) {
    for (int level : c.banner) EXPECT_TRUE(CheckLevelToDisplayBannerMode(c.list, level)) << level;
    for (int level : c.none) EXPECT_FALSE(CheckLevelToDisplayBannerMode(c.list, level)) << level;
  }
}

TEST(ModeBannerChoice, MasterUntilMatchesOpenThenAlternating) {
  struct Case {
    int flag;
    bool matches;
    int masterAb;
    ModeBannerChoice choice;
    int stored;
  };
  const Case cases[] = {
      {0, false, 0, ModeBannerChoice::Master, 1},           {1, false, 0, ModeBannerChoice::Master, 1},
      {0, true, 0, ModeBannerChoice::Master, 1},            {1, true, 0, ModeBannerChoice::Match, 0},
      {0, true, 3, ModeBannerChoice::MasterSecondLook, 1},  {7, true, 0, ModeBannerChoice::HideAdvertOnly, 7},
      {-1, false, 1, ModeBannerChoice::HideAdvertOnly, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.matches << " " << c.masterAb);
    const ModeBannerDecision d = ChooseModeBanner(c.flag, c.matches, c.masterAb);
    EXPECT_EQ(d.choice, c.choice);
    EXPECT_EQ(d.storedFlag, c.stored);
  }
}

TEST(VideoLabel, XByLanguage) {
  const std::pair<const char*, float> cases[] = {{"JA", 140}, {"ZHtr", 140}, {"KO", 130}, {"TH", 130}, {"IT", 120},
                                                 {"RU", 110}, {"IN", 100},   {"ES", 90},  {"DA", 80},  {"EN", 70},
                                                 {"FR", 60},  {"", 60},      {"en", 60}};
  for (const auto& [code, x] : cases) EXPECT_FLOAT_EQ(VideoLabelX(code), x) << code;
}

TEST(GiftReward, StringByGiftCount) {
  RemoteConfigData remote;
  Prng prng(7);
  EXPECT_EQ(ChooseGiftRewardString(0, remote, prng), "Coin_50");
  EXPECT_EQ(ChooseGiftRewardString(1, remote, prng), "Coin_50,MagnetPower_1");
  std::set<std::string> later;
  for (int i = 0; i < 100; ++i) later.insert(ChooseGiftRewardString(2 + i % 5, remote, prng));
  EXPECT_EQ(later, (std::set<std::string>{"Coin_50,MagnetPower_1", "Coin_50,GroupHintPower_1"}));
}

TEST(GiftReward, ItemsSkipWhatCannotBeGranted) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> items;
  };
  const Case cases[] = {
      {"Coin_50,MagnetPower_1", {{"Coin", 50}, {"MagnetPower", 1}}},
      {"Coin_-50,MagnetPower_2", {{"MagnetPower", 2}}},       // a negative coin item never takes coins
      {"Coin_0,Energy_5", {{"Energy", 5}}},
      {"Coin_fifty", {{"Coin", 50}}},                          // does not parse: the fallback
      {"", {{"Coin", 50}}},
      {"Gem_3", {{"Gem", 3}}},                                 // an unknown type stays (paid as coins)
      {"Coin_2000000000", {{"Coin", 100000}}},                 // a huge amount is capped
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, int>> got;
    for (const RewardItem& i : GiftItems(c.text, "Coin_50")) got.emplace_back(i.type, i.amount);
    EXPECT_EQ(got, c.items) << c.text;
  }
}

// Bounded random inputs: reward strings and banner lists from a seeded generator never crash (the
// sanitizer tree traps a remainder by zero), never grant a negative or oversized amount.
TEST(ResultRulesRandomInput, RewardStringsAndBannerListsStayBounded) {
  Prng prng(20261228);
  const std::string alphabet = "Coin_MagnetPower,GroupHint-0123456789 _,";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int len = prng.Range(0, 40);
    for (int i = 0; i < len; ++i) text += alphabet[static_cast<std::size_t>(prng.Below(alphabet.size()))];
    for (const RewardItem& item : GiftItems(text, "Coin_50")) {
      EXPECT_GT(item.amount, 0) << text;
      EXPECT_LE(item.amount, 100000) << text;
    }
    std::vector<int> list;
    const int n = prng.Range(0, 7);
    for (int i = 0; i < n; ++i) list.push_back(prng.Range(-20, 40));
    (void)CheckLevelToDisplayBannerMode(list, prng.Range(-50, 200));
  }
}

}  // namespace
}  // namespace pel
