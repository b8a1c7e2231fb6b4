// Level 1 played by a headless run of the program as a player would: from the menu's Classic button
// (a new player's first tap plays level 1), every group is carried by the finger from the tray to its own
// place on the board; the level completes, the level-complete popup shows the coins paid and the player's
// unlocked level is raised; Next opens level 2. A second start on the same data folder shows the saved
// progress, and Classic opens the level map, whose level 2 button plays it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_run.h"

namespace pel::test {
namespace {

using LevelPlay = PlayerRun;

const std::string kLevel = "UICanvas/Gameplay/SafeArea/";
const std::string kTray = kLevel + "GroupHolderParent/GroupHolder/";
const std::string kDrag = kLevel + "GroupDragDropParent/GroupDragDrop/";
const std::string kBoard = kLevel + "mainGridPanel/GridParentTransform/";
const std::string kPopup = "UICanvas/LevelCompletedPopupAB/SafeArea/MainContent/";

// A player past the first Classic tap: Classic opens the level map at 3.5 s, and the level's button on
// it plays the level (in by 11 s).
std::string FromTheMap(int level) {
  return "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n"
         "AT 6.5 tap UICanvas/EpisodeScreen/SafeArea/episodeScroll/container/" + std::to_string(level) + "\n";
}

TEST_F(LevelPlay, LevelOneDraggedToCompletionPaysUnlocksAndNextOpensLevelTwo) {
  // A new player's first Classic tap plays level 1.
  const std::string play = "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n";
  // A first look at level 1 (in a data folder of its own) tells which groups the tray holds.
  ASSERT_EQ(Run("look", "540x960", play + "AT 8 dump level.json\n"), 0) << Log();
  const nlohmann::json look = Dump("level.json");
  const auto groups = TrayGroups(look);
  ASSERT_GE(groups.size(), 2u) << "level 1 has its groups in the tray";
  const nlohmann::json before = look["player"];
  ASSERT_EQ(before["classicLastUnlockLevel"], 1);

  double at = 8.0;
  std::string script = play + CarryGroups(groups, at);
  // The popup opens 3 s after the last drop; its stars and coins are in 1.5 s later, Next is shown by 3 s.
  const double popupAt = at + 3.5;
  script += "AT " + std::to_string(popupAt + 1.5) + " dump complete.json\nAT " + std::to_string(popupAt + 1.5) + " screenshot complete.png\n";
  script += "AT " + std::to_string(popupAt + 3.0) + " tap " + kPopup + "MiddleContianer/NextBlueBtn\n";
  script += "AT " + std::to_string(popupAt + 8.5) + " dump next.json\n";
  ASSERT_EQ(Run("play", "540x960", script), 0) << Log();
  EXPECT_EQ(Log().find("script line"), std::string::npos) << Log();

  const nlohmann::json done = Dump("complete.json");
  EXPECT_EQ(Windows(done), (std::vector<std::string>{"LevelCompletedPopupAB", "Gameplay", "MainMenu"}));
  EXPECT_EQ(TextOf(done, kPopup + "RewardsPanel/EarnedHolder/EarnedCoins/coinText_Normal"), "+5");
  for (int i = 1; i <= 3; ++i) {
    const nlohmann::json* star = Object(done, kPopup + "StarContainer/Star_" + std::to_string(i));
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE((*star)["active"].get<bool>()) << i;
  }
  EXPECT_EQ(done["player"]["coins"], before["coins"].get<int>() + 5);
  EXPECT_EQ(done["player"]["classicLastUnlockLevel"], 2);
  EXPECT_EQ(done["player"]["lastUnlockLevel"], before["lastUnlockLevel"].get<int>() + 1);
  // Every group lies on the board and the tray is empty of cells to take.
  const nlohmann::json* dragLayer = Object(done, kDrag.substr(0, kDrag.size() - 1));
  ASSERT_NE(dragLayer, nullptr);
  EXPECT_EQ((*dragLayer)["children"].size(), groups.size());

  const nlohmann::json next = Dump("next.json");
  EXPECT_EQ(Windows(next), (std::vector<std::string>{"Gameplay", "MainMenu"}));
  EXPECT_EQ(TextOf(next, kLevel + "NormalGamePlay/TopPanel_P/levelNoText"), "Level 2");
  EXPECT_EQ(next["player"]["currentLevel"], 2);

  // The next start on the same data folder: the progress was saved; the map's level 2 plays it.
  ASSERT_EQ(Run("play", "540x960", "AT 3.2 dump menu.json\n" + FromTheMap(2) + "AT 11 dump level2.json\n"), 0) << Log();
  const nlohmann::json menu = Dump("menu.json");
  EXPECT_EQ(menu["player"]["coins"], before["coins"].get<int>() + 5);
  EXPECT_EQ(menu["player"]["classicLastUnlockLevel"], 2);
  EXPECT_EQ(TextOf(Dump("level2.json"), kLevel + "NormalGamePlay/TopPanel_P/levelNoText"), "Level 2");
}

// The larger shipped levels, with the saved progress at the level and the first lesson taken: the level
// map's button opens it, at level 4 with the free combo's help over the board (at level 5 the magnet's tip holds the input
// for its first seconds). While a lesson is up the presses go to it, and the script says so; once it is
// tapped away (its full-window catcher lies over its Close), every tray group is carried onto its own
// place on the board and the level completes.
struct LargerLevel {
  int level;
  std::string lesson;  // the window part over the board, empty for none
};
class LevelPlayLarger : public PlayerRun, public ::testing::WithParamInterface<LargerLevel> {};

TEST_P(LevelPlayLarger, CarriedToCompletionOnceTheirLessonIsClosed) {
  {
    const LargerLevel& lv = GetParam();
    const int level = lv.level;
    const std::string name = "level" + std::to_string(level);
    ASSERT_EQ(Run(name, "540x960", "AT 3 dump first.json\n"), 0) << Log();  // makes the record
    EditSavedProgress(
        [&](UserProfileData& d) {
          d._ClassicLastUnlockLevel = level;
          d._LastUnlockLevel = level;
        },
        {{"FisrttimeHelpDone", 1}, {"IsPlayFirstTime", 1}});
    const std::string play = FromTheMap(level);
    ASSERT_EQ(Run(name, "540x960", play + "AT 11 dump level.json\n"), 0) << Log();
    const nlohmann::json look = Dump("level.json");
    ASSERT_EQ(TextOf(look, kLevel + "NormalGamePlay/TopPanel_P/levelNoText"), "Level " + std::to_string(level));
    if (!lv.lesson.empty()) {
      const nlohmann::json* help = Object(look, lv.lesson);
      ASSERT_TRUE(help != nullptr && (*help)["activeSelf"].get<bool>()) << "the lesson is up";
    }
    const auto groups = TrayGroups(look);
    ASSERT_GE(groups.size(), 2u);

    // With a lesson: first left up (the carries fail), then closed; without one, carried at once.
    std::vector<bool> closes = lv.lesson.empty() ? std::vector<bool>{true} : std::vector<bool>{false, true};
    for (const bool close : closes) {
      SCOPED_TRACE(close ? "lesson closed" : "lesson left up");
      double at = 12.0;
      std::string script = play + (close && !lv.lesson.empty() ? "AT 11.2 tap " + lv.lesson + "/btnRemoveHelp\n" : "");
      script += CarryGroups(groups, at);
      script += "AT " + std::to_string(at + 5.0) + " dump complete.json\n";
      Run(name, "540x960", script);
      const nlohmann::json done = Dump("complete.json");
      if (close) {
        EXPECT_EQ(Log().find("script line"), std::string::npos) << Log();
        EXPECT_EQ(Windows(done), (std::vector<std::string>{"LevelCompletedPopupAB", "Gameplay", "MainMenu"}));
        EXPECT_EQ(done["player"]["classicLastUnlockLevel"], level + 1);
      } else {
        EXPECT_NE(Log().find("is covered: the press goes to '" + lv.lesson + "/"), std::string::npos) << Log();
        EXPECT_EQ(Windows(done), (std::vector<std::string>{"Gameplay", "MainMenu"}));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayLarger,
                         ::testing::Values(LargerLevel{4, "UICanvas/Gameplay/HelpComboPower"}, LargerLevel{5, ""}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace pel::test
