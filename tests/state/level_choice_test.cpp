// Level choice of the profile: folders and difficulty slots, level counts, stars, the player-type
// switch, match levels and the daily window, against the real settings store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "support/temp_folder.h"
#include "platform/base/log.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile_data.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {
namespace {

namespace fs = std::filesystem;
using LC = UserProfileLevelChoice;

class LevelChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.fs();
    fs::create_directories(dir_ / "persistent");
    settings_ = std::make_unique<SettingsStore>((dir_ / "settings.db").string());
    ctx_.settings = settings_.get();
    ctx_.persistantPath = (dir_ / "persistent").string();
    ctx_.shippedLevelExists = [this](std::string_view folder, std::string_view name) {
      return shipped_.count(std::string(folder) + std::string(name)) > 0;
    };
  }
  void TearDown() override {
    settings_.reset();
  }
  test::TempFolder folder_{"pelmora-levelchoice-"};
  fs::path dir_;
  std::unique_ptr<SettingsStore> settings_;
  LevelChoiceContext ctx_;
  std::set<std::string> shipped_;
};

TEST(LevelChoiceSlots, SlotFolderOfALevel) {
  struct Case {
    const char* folder;
    int level;
    const char* slot;
  };
  const Case cases[] = {
      {"Levels/", 1, "Levels-15/"},   {"Levels/", 15, "Levels-15/"},   {"Levels/", 16, "Levels-30/"},
      {"Levels/", 30, "Levels-30/"},  {"Levels/", 31, "Levels-50/"},   {"Levels/", 50, "Levels-50/"},
      {"Levels/", 51, "Levels-70/"},  {"Levels/", 871, "Levels-890/"}, {"Levels/", 890, "Levels-890/"},
      {"Levels/", 891, "Levels/"},    {"MasterLevels/", 12, "MasterLevels/"},
  };
  for (const Case& c : cases) EXPECT_EQ(LC::GetDifficultySlotName(c.folder, c.level), c.slot) << c.level;
  const auto& names = LC::DynamicSlotNameList();
  ASSERT_EQ(names.size(), 45u);
  EXPECT_EQ(names[0], "Levels-15/");
  EXPECT_EQ(names[2], "Levels-50/");
  EXPECT_EQ(names[44], "Levels-890/");
}

TEST_F(LevelChoiceTest, FolderOfAClassicLevel) {
  // Dynamic difficulty off: every Classic level is in "Levels/".
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 12, false, true), "Levels/");

  ctx_.dynamic_difficulty_enable = 1;
  ctx_.playerType = PlayerType::Hard;
  shipped_ = {"Levels-15/1_h", "Levels-30/1"};
  // Within the first levels, and hard levels, never leave "Levels/".
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 2, false, true), "Levels/");
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 304, false, true), "Levels/");
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 12, true, true), "Levels/");

  // Without setpreference nothing is stored.
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 12, false, false), "Levels-15/");
  EXPECT_FALSE(settings_->HasKey("Levels-15/_hcounter"));
  // The first request with setpreference takes the first hard level of the slot's sequence.
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 12, false, true), "Levels-15/");
  EXPECT_EQ(settings_->GetInt("Levels-15/_hcounter", 0), 1);
  EXPECT_EQ(settings_->GetString("ClassicModedifficultyslotlevel12", ""), "1_h");
  // Once chosen the level stays in its slot, even while a rescue is counted.
  settings_->SetInt(keys::RescueCounter, 1);
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 12, false, true), "Levels-15/");
  // Level 13 has no next hard level in its slot (the sequence holds one), and a rescue blocks anyway.
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 13, false, true), "Levels/");
  settings_->SetInt(keys::RescueCounter, 0);
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 13, false, true), "Levels/");
  EXPECT_EQ(settings_->GetInt("Levels-15/_hcounter", 0), 1);
  // A hard variant shipped in "Levels/" keeps the level there.
  shipped_.insert("Levels/20_h");
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 20, false, true), "Levels/");
  // A Normal player draws from the ordinary sequence.
  ctx_.playerType = PlayerType::Normal;
  EXPECT_EQ(LC::GetModeFolderName(ctx_, 21, false, true), "Levels-30/");
  EXPECT_EQ(settings_->GetString("ClassicModedifficultyslotlevel21", ""), "1");
  EXPECT_EQ(settings_->GetInt("Levels-30/counter", 0), 1);
}

TEST_F(LevelChoiceTest, HaveThisLevelAndLevelType) {
  shipped_ = {"Levels/1", "Levels/5_h"};
  fs::create_directories(dir_ / "persistent/Levels");
  std::ofstream(dir_ / "persistent/Levels/9.xml") << "<Level/>";
  EXPECT_TRUE(LC::HaveThisLevel(ctx_, "1", "Levels/"));
  EXPECT_TRUE(LC::HaveThisLevel(ctx_, "9", "Levels/"));
  EXPECT_FALSE(LC::HaveThisLevel(ctx_, "2", "Levels/"));
  struct Case {
    int level;
    bool persistent;
    int type;
  };
  const Case cases[] = {{1, false, 0}, {5, false, 1}, {9, false, 2}, {1, true, 2}};
  for (const Case& c : cases) EXPECT_EQ(LC::GetLevelType(ctx_, c.level, c.persistent), c.type) << c.level;
}

TEST_F(LevelChoiceTest, LevelCountsKeepTheirFloors) {
  struct Case {
    GameModes mode;
    const char* key;
    int floor;
  };
  const Case cases[] = {{GameModes::ClassicMode, "_TotalLevelsInClassic", 1600},
                        {GameModes::ExpertMode, "_TotalLevelsInExpert", 4},
                        {GameModes::MasterMode, "_TotalLevelsInMaster", 1000},
                        {GameModes::DailyChallangeMode, "_TotalLevelsInDailyChalleng", 100},
                        {GameModes::MultiplayerMode, "_TotalLevelsInClassic", 1600}};
  for (const Case& c : cases) {
    settings_->DeleteAll();
    EXPECT_EQ(LC::GetTotalLevelsInMode(*settings_, c.mode), c.floor);
    settings_->SetInt(c.key, 2);
    EXPECT_EQ(LC::GetTotalLevelsInMode(*settings_, c.mode), c.floor);
    EXPECT_EQ(settings_->GetInt(c.key, 0), c.floor);  // repaired on read
    LC::SetTotalLevelsInMode(*settings_, c.floor + 100, c.mode);
    EXPECT_EQ(LC::GetTotalLevelsInMode(*settings_, c.mode), c.floor + 100);
    LC::SetTotalLevelsInMode(*settings_, 1, c.mode);
    EXPECT_EQ(settings_->GetInt(c.key, 0), c.floor);
  }
}

TEST(LevelChoiceStars, StarsFromAccuracy) {
  const StarThresholds defaults;
  struct Case {
    int accuracy;
    int stars;
  };
  const Case cases[] = {{100, 3}, {70, 3}, {69, 2}, {30, 2}, {29, 1}, {0, 1}};
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(LC::StarAccuracyCalculator(c.accuracy, 7, defaults, 12), c.stars);
  EXPECT_TRUE(log.Contains("Star : 3 : LevelNo :7 : 12"));

  struct Parse {
    const char* text;
    int two;
    int three;
  };
  const Parse parses[] = {
      {"2_30,3_70", 30, 70},
      {"2_40,3_90", 40, 90},
      {"2_x,3_90", 30, 90},  // an unreadable item keeps its threshold instead of making stars free
      {"bad", 30, 70},
      {"2_50", 50, 70},
  };
  for (const Parse& p : parses) {
    StarThresholds t = LC::ParseStarThresholds(p.text, defaults);
    EXPECT_EQ(t.Star2Check, p.two) << p.text;
    EXPECT_EQ(t.Star3Check, p.three) << p.text;
  }
}

TEST_F(LevelChoiceTest, PlayerTypeSwitch) {
  struct Case {
    PlayerType from;
    int t1, t2, a1, a2;
    PlayerType to;
    int avgTime;
  };
  const Case cases[] = {
      {PlayerType::Normal, 20, 25, 50, 60, PlayerType::Hard, 22},    // fast
      {PlayerType::Normal, 30, 40, 90, 80, PlayerType::Hard, 35},    // accurate
      {PlayerType::Normal, 30, 40, 50, 60, PlayerType::Normal, 35},  // neither
      {PlayerType::Hard, 30, 40, 70, 80, PlayerType::Normal, 35},    // slow and inaccurate
      {PlayerType::Hard, 20, 25, 70, 80, PlayerType::Hard, 22},      // still fast
  };
  for (const Case& c : cases) {
    UserProfileData record;
    record._PlayerType = static_cast<int>(c.from);
    settings_->SetInt(keys::LastLevelCompletedTime, c.t1);
    settings_->SetInt(keys::SecondLastLevelCompletedTime, c.t2);
    settings_->SetInt(keys::LastLevelAccuracyPer, c.a1);
    settings_->SetInt(keys::SecondLastLevelAccuracyPer, c.a2);
    PlayerTypeAverages a = LC::CalculationForPlayerType(*settings_, record, 25.0f, 82.0f);
    EXPECT_EQ(record._PlayerType, static_cast<int>(c.to)) << c.t1 << "," << c.t2;
    EXPECT_EQ(a.completTimeAvg, c.avgTime);
    EXPECT_EQ(a.avgTimeOfPreLevels, c.avgTime);
  }
  UserProfileData record;
  PlayerTypeAverages off = LC::CalculationForPlayerType(*settings_, record, 0.0f, 82.0f);
  EXPECT_EQ(off.avgTimeOfPreLevels, 0);
  EXPECT_EQ(record._PlayerType, 1);
}

TEST_F(LevelChoiceTest, LevelsOfAMatch) {
  struct Case {
    int matchesBefore;
    std::vector<SendMultiplayerLevelData> rounds;  // LevelNo 0: random
  };
  const Case cases[] = {
      {0, {{"Multiplayer/Easy", 1}, {"Multiplayer/Easy", 2}, {"Multiplayer/Easy", 3}}},
      {1, {{"Multiplayer/Easy", 4}, {"Multiplayer/Medium", 1}, {"Multiplayer/Easy", 5}}},
      {2, {{"Multiplayer/Easy", 6}, {"Multiplayer/Medium", 2}, {"Multiplayer/Hard", 1}}},
      {7, {{"Multiplayer/Easy", 0}, {"Multiplayer/Medium", 0}, {"Multiplayer/Hard", 0}}},
  };
  Prng prng(7);
  for (const Case& c : cases) {
    settings_->SetInt(keys::multiplayer_isPlayFirstTime, c.matchesBefore);
    std::vector<std::string> played{"Multiplayer/Easy_9"};
    std::vector<std::string> bytes;
    auto rounds = LC::LevelDataForMultiplayer(*settings_, 3, played, prng, &bytes);
    ASSERT_EQ(rounds.size(), 3u);
    ASSERT_EQ(bytes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rounds[i].CategoryName, c.rounds[i].CategoryName) << c.matchesBefore;
      if (c.rounds[i].LevelNo != 0) {
        EXPECT_EQ(rounds[i].LevelNo, c.rounds[i].LevelNo) << c.matchesBefore;
      } else {
        EXPECT_GE(rounds[i].LevelNo, 1);
        EXPECT_FALSE(rounds[i] == (SendMultiplayerLevelData{"Multiplayer/Easy", 9}));
      }
      EXPECT_FALSE(bytes[i].empty());
    }
    // The first match starts the played list afresh.
    EXPECT_EQ(played.empty(), c.matchesBefore == 0);
  }
}

TEST_F(LevelChoiceTest, MatchDrawsSkipPlayedLevelsAndNeverRunOut) {
  settings_->SetInt(keys::multiplayer_isPlayFirstTime, 5);
  Prng prng(3);
  // Every easy level but 17 has been played: the easy draw must give 17.
  std::vector<std::string> played;
  for (int n = 1; n <= 75; ++n) {
    if (n != 17) played.push_back("Multiplayer/Easy_" + std::to_string(n));
  }
  auto rounds = LC::LevelDataForMultiplayer(*settings_, 1, played, prng, nullptr);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].LevelNo, 17);
  // A played list above 180 entries is emptied, in memory and in the store.
  settings_->SetString(keys::MultiplayerLevelNoPlayList, "Multiplayer/Easy_1");
  played.assign(181, "Multiplayer/Hard_1");
  LC::LevelDataForMultiplayer(*settings_, 3, played, prng, nullptr);
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(settings_->HasKey(keys::MultiplayerLevelNoPlayList));
  // With many rounds a pool runs dry: its played entries are dropped and the draw goes on.
  played.clear();
  for (int n = 1; n <= 75; ++n) played.push_back("Multiplayer/Easy_" + std::to_string(n));
  auto many = LC::LevelDataForMultiplayer(*settings_, 6, played, prng, nullptr);
  ASSERT_EQ(many.size(), 6u);
  EXPECT_EQ(many[3].CategoryName, "Multiplayer/Easy");
  EXPECT_GE(many[3].LevelNo, 1);
  EXPECT_LE(many[3].LevelNo, 75);
}

TEST_F(LevelChoiceTest, DailyWindow) {
  const CivilTime start{2026, 3, 1, 10, 0, 0};
  auto r = LC::Daily_Puzzle_timer(*settings_, start, ctx_.persistantPath);
  EXPECT_EQ(r.change, DailyWindowChange::Opened);
  EXPECT_EQ(settings_->GetString(keys::Dailypuzzle_Timer, ""), "3/1/2026 10:00:00 AM");
  EXPECT_EQ(settings_->GetInt(keys::Remaining1hour_Dp, 9), 0);

  settings_->SetInt(keys::DCEasyDisplyLevel, 4);
  settings_->SetInt(keys::DCMediumDisplyLevel, 100);
  settings_->SetInt(keys::DailyPuzzleLastPlayedEasy, 1);
  // The Medium puzzle's coin unlock, whichever mode text it was stored under, lasts the window.
  settings_->SetInt(keys::CoinUsed_1, 1);
  settings_->SetInt(keys::CoinUsed_Complete, 1);
  // At exactly 86400 s the window stays open.
  r = LC::Daily_Puzzle_timer(*settings_, AddSeconds(start, 86400), ctx_.persistantPath);
  EXPECT_EQ(r.change, DailyWindowChange::StillOpen);
  EXPECT_EQ(r.DpEnableTime, 86400);
  // The reminder comes at 23 hours, once.
  EXPECT_FALSE(LC::Remaining_1HourDailyChalange_popup(*settings_, AddSeconds(start, 82799)));
  EXPECT_TRUE(LC::Remaining_1HourDailyChalange_popup(*settings_, AddSeconds(start, 82800)));
  EXPECT_FALSE(LC::Remaining_1HourDailyChalange_popup(*settings_, AddSeconds(start, 82900)));

  fs::create_directories(dir_ / "persistent/DailyChallengeLevelsIcon");
  std::ofstream(dir_ / "persistent/DailyChallengeLevelsIcon/2.png") << "x";
  // Half a second past the day is past it (the whole seconds alone would keep it open).
  CivilTime justPast = AddSeconds(start, 86400);
  justPast.subTicks = 5'000'000;
  r = LC::Daily_Puzzle_timer(*settings_, justPast, ctx_.persistantPath);
  EXPECT_EQ(r.change, DailyWindowChange::Closed);
  EXPECT_FALSE(settings_->HasKey(keys::Dailypuzzle_Timer));
  EXPECT_FALSE(settings_->HasKey(keys::DailyPuzzleLastPlayedEasy));
  EXPECT_FALSE(settings_->HasKey(keys::CoinUsed_1));
  EXPECT_FALSE(settings_->HasKey(keys::CoinUsed_Complete));
  EXPECT_EQ(settings_->GetInt(keys::Remaining1hour_Dp, 9), 0);
  EXPECT_EQ(settings_->GetInt(keys::DCEasyLevel, 0), 5);
  // After the 100th daily level the next window starts again at level 1.
  EXPECT_EQ(settings_->GetInt(keys::DCMediumLevel, 0), 1);
  EXPECT_EQ(settings_->GetInt(keys::DCMediumDisplyLevel, 9), 0);
  EXPECT_EQ(settings_->GetInt(keys::DCHardLevel, 0), 1);
  EXPECT_FALSE(fs::exists(dir_ / "persistent/DailyChallengeLevelsIcon/2.png"));
  // The next check opens a new window.
  EXPECT_EQ(LC::Daily_Puzzle_timer(*settings_, AddSeconds(start, 86402), ctx_.persistantPath).change,
            DailyWindowChange::Opened);
}

TEST_F(LevelChoiceTest, UnreadableDailyStartOpensANewWindow) {
  settings_->SetString(keys::Dailypuzzle_Timer, "not a date");
  LogCapture log;
  const CivilTime now{2026, 5, 2, 8, 30, 0};
  EXPECT_EQ(LC::Daily_Puzzle_timer(*settings_, now, ctx_.persistantPath).change, DailyWindowChange::Opened);
  EXPECT_EQ(settings_->GetString(keys::Dailypuzzle_Timer, ""), "5/2/2026 8:30:00 AM");
  EXPECT_TRUE(log.Contains("daily window start unreadable"));
}

}  // namespace
}  // namespace pel
