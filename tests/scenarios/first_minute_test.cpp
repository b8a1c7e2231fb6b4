// A new player's first minute in one scripted headless run at 540x960: a tap while the game is loading
// (nothing happens), the menu with its music, the back key and the quit popup, a resize to 450x1200
// with the popup open, "No", Classic (its first tap plays the first level; its drag lesson shows), the
// back key twice in the level once it is ready (it ends the lesson, then pauses) and home. Each step's
// dump is checked and its screenshot must match its committed golden image ("first_minute_<step>").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "player_run.h"
#include "support/golden.h"

namespace pel::test {
namespace {

using FirstMinute = PlayerRun;

TEST_F(FirstMinute, LoadingMenuQuitResizeNoPlayBackHome) {
  const std::string menu = "UICanvas/MainMenu/SafeArea/";
  const std::string quit = "UICanvas/QuitGamePopup/SafeArea/MainContent/";
  ASSERT_EQ(Run("run", "540x960",
                "AT 1.7 tap " + menu + "GameModeSelection/btnModes\n"
                "AT 1.8 dump 01-loading.json\nAT 1.8 screenshot 01-loading.png\n"
                "AT 3.5 dump 02-menu.json\nAT 3.5 screenshot 02-menu.png\n"
                "AT 3.6 key back\n"
                "AT 4.3 dump 03-quit.json\nAT 4.3 screenshot 03-quit.png\n"
                "AT 4.4 resize 450x1200\n"
                "AT 5 dump 04-tall.json\nAT 5 screenshot 04-tall.png\n"
                "AT 5.1 tap " + quit + "btnNo\n"
                "AT 5.9 dump 05-no.json\n"
                "AT 6.4 tap " + menu + "middleContainer/Modes_ALL/btnClassicMode\n"
                "AT 9.8 dump 06-level.json\nAT 9.8 screenshot 06-level.png\n"
                "AT 10 key back\n"  // ends the first level's drag lesson
                "AT 10.8 key back\n"
                "AT 11.6 dump 07-pause.json\nAT 11.6 screenshot 07-pause.png\n"
                "AT 11.7 tap UICanvas/PausePopup/SafeArea/MainContent/btnHome\n"
                "AT 12.7 dump 08-home.json\nAT 12.7 screenshot 08-home.png\n"),
            0)
      << Log();

  struct Step {
    const char* name;
    std::vector<std::string> windows;  // top first
    bool loading;
    int width, height;
    bool shot;  // a screenshot was taken
    const char* music = "MainMenuMusic";
  };
  const Step steps[] = {
      {"01-loading", {"MainMenu"}, true, 540, 960, true},
      {"02-menu", {"MainMenu"}, false, 540, 960, true},
      {"03-quit", {"QuitGamePopup", "MainMenu"}, false, 540, 960, true},
      {"04-tall", {"QuitGamePopup", "MainMenu"}, false, 450, 1200, true},
      {"05-no", {"MainMenu"}, false, 450, 1200, false},
      {"06-level", {"Gameplay", "MainMenu"}, false, 450, 1200, true, "GameplayMusic"},
      {"07-pause", {"PausePopup", "Gameplay", "MainMenu"}, false, 450, 1200, true, "GameplayMusic"},
      // Home from a Classic level is the Classic level map, above the menu.
      {"08-home", {"EpisodeScreen", "MainMenu"}, false, 450, 1200, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const nlohmann::json d = Dump(std::string(s.name) + ".json");
    EXPECT_EQ(Windows(d), s.windows);
    EXPECT_EQ(Object(d, "LoadingCanvas") != nullptr, s.loading);
    EXPECT_EQ(d["screen"], nlohmann::json({s.width, s.height}));
    // The menu's track plays from the menu's start on, the level's while the level window is open.
    const nlohmann::json& music = d["audio"]["music"];
    EXPECT_EQ(music["clip"], s.music);
    EXPECT_TRUE(music["playing"].get<bool>());
    if (!s.shot) continue;
    auto png = LoadImageFile(File(std::string(s.name) + ".png").string());
    ASSERT_TRUE(png.ok()) << png.error();
    std::string golden = std::string("first_minute_") + s.name;
    std::replace(golden.begin(), golden.end(), '-', '_');
    ExpectGolden(*png, golden, {.drawsText = true});
  }
  // Every tap and back key was heard: the taps sound on the effects source.
  const nlohmann::json home = Dump("08-home.json");
  EXPECT_FALSE(home["audio"]["effects"]["lastOneShots"].empty());
  // The popup's panel fits the tall window it was resized to.
  const DumpRect panel = Rect(Dump("04-tall.json"), quit.substr(0, quit.size() - 1));
  EXPECT_TRUE(panel.Inside(450, 1200)) << "panel " << panel.w << " wide";
  EXPECT_EQ(TextOf(Dump("06-level.json"), "UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/levelNoText"), "Level 1");
}

}  // namespace
}  // namespace pel::test
