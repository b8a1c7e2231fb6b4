// What a new player meets in the first minute, each case driven through the built program with a timed
// input script at the window sizes players use: the menu's music, taps and the back key while the
// loading screen is up, the quit popup's panel after resizing, the resolution alert over later popups,
// "Yes" in the quit popup, and the windows' portrait and landscape layouts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

// The loading screen is gone by 3 s at every size; scripts act on the menu after that.
constexpr const char* kMenuClassic = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode";
constexpr const char* kMenuTitle = "UICanvas/MainMenu/SafeArea/Logo_EN";
constexpr const char* kMenuModes = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL";
constexpr const char* kQuitPanel = "UICanvas/QuitGamePopup/SafeArea/MainContent";
constexpr const char* kQuitNo = "UICanvas/QuitGamePopup/SafeArea/MainContent/btnNo";
constexpr const char* kQuitYes = "UICanvas/QuitGamePopup/SafeArea/MainContent/btnYes";

std::pair<int, int> SizeOf(const std::string& size) {
  const auto x = size.find('x');
  return {std::stoi(size.substr(0, x)), std::stoi(size.substr(x + 1))};
}

bool Has(const nlohmann::json& dump, const std::string& path) { return PlayerRun::Object(dump, path) != nullptr; }

using NewPlayer = PlayerRun;

TEST_F(NewPlayer, TheMenuPlaysItsTrackFollowingTheMusicSwitch) {
  struct Case {
    const char* name;
    std::optional<int> storedMusicKey;  // "isMusicEnabled" before the run (1 = off)
    bool playing;
  };
  for (const Case& c : {Case{"fresh", std::nullopt, true}, Case{"on", 0, true}, Case{"off", 1, false}}) {
    SCOPED_TRACE(c.name);
    run_ = dir_ / c.name;
    std::filesystem::create_directories(run_);
    if (c.storedMusicKey) SettingsStore(SettingsPath()).SetInt("isMusicEnabled", *c.storedMusicKey);
    ASSERT_EQ(Run(c.name, "540x960", "AT 3.5 dump menu.json\n"), 0) << Log();
    const nlohmann::json d = Dump("menu.json");
    EXPECT_EQ(d["topWindow"], "MainMenu");
    const nlohmann::json& music = d["audio"]["music"];
    EXPECT_EQ(d["audio"]["musicOn"], c.playing);
    EXPECT_EQ(music["playing"], c.playing);
    if (c.playing) {
      EXPECT_EQ(music["clip"], "MainMenuMusic");
      EXPECT_TRUE(music["loop"].get<bool>());
      EXPECT_FLOAT_EQ(music["volume"].get<float>(), 1.0f) << "the fade-in has ended";
    } else {
      EXPECT_TRUE(music["clip"].is_null());
    }
  }
}

TEST_F(NewPlayer, TapsAndTheBackKeyWhileLoadingDoNothing) {
  ASSERT_EQ(Run("run", "540x960",
                "AT 1.6 key back\n"
                "AT 1.65 dump back.json\n"
                "AT 1.7 tap UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes\n"
                "AT 2.1 dump tap.json\n"
                "AT 3.5 dump menu.json\n"
                "AT 3.6 key back\n"
                "AT 4.2 dump quit.json\n"),
            0)
      << Log();
  for (const char* file : {"back.json", "tap.json"}) {
    SCOPED_TRACE(file);
    const nlohmann::json d = Dump(file);
    EXPECT_TRUE(Has(d, "LoadingCanvas")) << "the loading screen is still up";
    EXPECT_EQ(Windows(d), std::vector<std::string>{"MainMenu"});
  }
  const nlohmann::json menu = Dump("menu.json");
  EXPECT_FALSE(Has(menu, "LoadingCanvas"));
  EXPECT_EQ(Windows(menu), std::vector<std::string>{"MainMenu"}) << "nothing was opened behind the loading screen";
  EXPECT_EQ(Dump("quit.json")["topWindow"], "QuitGamePopup") << "once the menu shows, the back key works";
}

// A resize is a change of device: the quit panel is laid out as a start at the new size lays it out,
// inside the window. Each case is (start size, size resized to).
class NewPlayerResize : public PlayerRun, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(NewPlayerResize, LaysTheQuitPanelOutAsAStartAtThatSize) {
  const std::string from = GetParam().first, to = GetParam().second;
  const std::string open = "AT 3 key back\nAT 3.6 dump start.json\n";
  ASSERT_EQ(Run("start", to, open), 0) << Log();
  const DumpRect expected = Rect(Dump("start.json"), kQuitPanel);
  const auto [w, h] = SizeOf(to);
  EXPECT_TRUE(expected.Inside(w, h)) << "panel " << expected.w << " wide at a start at " << to;
  ASSERT_EQ(Run("resized", from, open + "AT 3.7 resize " + to + "\nAT 4.3 dump resized.json\n"), 0) << Log();
  const DumpRect r = Rect(Dump("resized.json"), kQuitPanel);
  EXPECT_NEAR(r.w, expected.w, 0.5f);
  EXPECT_NEAR(r.h, expected.h, 0.5f);
  EXPECT_NEAR(r.cx(), expected.cx(), 0.5f);
  EXPECT_NEAR(r.cy(), expected.cy(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewPlayerResize,
                         ::testing::Values(std::pair{"540x960", "450x1200"}, std::pair{"540x960", "960x540"},
                                           std::pair{"960x540", "450x1200"}, std::pair{"450x1200", "540x960"}),
                         [](const auto& info) { return std::string(info.param.first) + "_to_" + info.param.second; });

TEST_F(NewPlayer, TheResolutionAlertStaysOverAPopupOpenedAfterIt) {
  ASSERT_EQ(Run("run", "540x960",
                "AT 3 resize 300x500\n"
                "AT 3.5 key back\n"
                "AT 4.2 dump covered.json\n"
                "AT 4.2 screenshot covered.png\n"
                "AT 4.3 tap " + std::string(kQuitNo) + "\n"
                "AT 5 dump tapped.json\n"
                "AT 5.1 resize 540x960\n"
                "AT 5.6 dump uncovered.json\n"
                "AT 5.7 tap " + std::string(kQuitNo) + "\n"
                "AT 6.5 dump closed.json\n"),
            0)
      << Log();
  const nlohmann::json covered = Dump("covered.json");
  ASSERT_TRUE(Has(covered, "UICanvas/ResolutionAlert"));
  EXPECT_EQ(covered["topWindow"], "QuitGamePopup");
  // The alert is drawn over the popup: where the popup's green "No" button is, the alert shows.
  auto png = LoadImageFile(File("covered.png").string());
  ASSERT_TRUE(png.ok()) << png.error();
  const DumpRect no = Rect(covered, kQuitNo);
  const Rgba8 at = png->At(static_cast<int>(no.cx()), png->height - 1 - static_cast<int>(no.cy()));
  const Rgba8 alertPanel{41, 51, 82, 255};  // the alert's panel colour (0.16, 0.2, 0.32)
  EXPECT_TRUE(at == alertPanel) << int(at.r) << "," << int(at.g) << "," << int(at.b);
  // And it takes the taps meant for the popup.
  EXPECT_EQ(Dump("tapped.json")["topWindow"], "QuitGamePopup");
  EXPECT_FALSE(Has(Dump("uncovered.json"), "UICanvas/ResolutionAlert"));
  EXPECT_EQ(Dump("closed.json")["topWindow"], "MainMenu") << "without the alert the popup's No works";
}

TEST_F(NewPlayer, YesInTheQuitPopupEndsTheProgram) {
  ASSERT_EQ(Run("run", "540x960",
                "AT 3 key back\n"
                "AT 4 tap " + std::string(kQuitYes) + "\n"
                "AT 8 dump late.json\n",
                "--dump end.json"),
            0)
      << Log();
  EXPECT_FALSE(std::filesystem::exists(File("late.json"))) << "the program went on after Yes";
  const nlohmann::json end = Dump("end.json");
  EXPECT_LT(end["time"].get<double>(), 4.5) << "Yes acts after the common short delay";
  SettingsStore settings(SettingsPath());
  EXPECT_EQ(settings.GetInt("currentSessionCount"), 1);
  EXPECT_TRUE(settings.HasKey("SessionLastOpenedTime"));
  EXPECT_TRUE(settings.HasKey("SessionLastClosedTime")) << "the session's close was saved";
  EXPECT_EQ(settings.GetInt("isMusicEnabled", -1), 0) << "the switches the run wrote were committed";
}

// The main menu and the level window turn with the screen: portrait keeps the menu's logo above the
// mode buttons and the board above the tray, landscape puts the logo on the left of the mode buttons and
// the board beside the tray, and every part stays inside the window.
TEST_F(NewPlayer, MenuAndLevelWindowTakeTheirLayoutForEachOrientation) {
  const std::string board = "UICanvas/Gameplay/SafeArea/mainGridPanel/GridParentTransform";
  const std::string tray = "UICanvas/Gameplay/SafeArea/GroupHolderParent/GroupHolder";
  ASSERT_EQ(Run("run", "540x960",
                "AT 3 dump menu-p.json\n"
                "AT 3.1 resize 960x540\n"
                "AT 3.6 dump menu-l.json\n"
                "AT 3.9 tap " + std::string(kMenuClassic) + "\n"
                "AT 6.6 dump level-l.json\n"
                "AT 6.7 resize 540x960\n"
                "AT 7.4 dump level-p.json\n"),
            0)
      << Log();
  struct Case {
    const char* file;
    bool landscape;
    std::string first, second;  // above or left, below or right
    bool sameMiddle;            // side by side on one line (landscape) / both centred (portrait)
  };
  for (const Case& c : {Case{"menu-p.json", false, kMenuTitle, kMenuModes, true},
                        Case{"menu-l.json", true, kMenuTitle, kMenuModes, false},
                        Case{"level-l.json", true, board, tray, false}, Case{"level-p.json", false, board, tray, true}}) {
    SCOPED_TRACE(c.file);
    const nlohmann::json d = Dump(c.file);
    const int w = d["screen"][0], h = d["screen"][1];
    EXPECT_EQ(w > h, c.landscape);
    const DumpRect a = Rect(d, c.first), b = Rect(d, c.second);
    EXPECT_TRUE(a.Inside(w, h)) << c.first;
    EXPECT_TRUE(b.Inside(w, h)) << c.second;
    if (c.landscape) {
      EXPECT_LT(a.x + a.w, b.x) << "side by side, " << c.first << " on the left";
      if (c.sameMiddle) EXPECT_NEAR(a.cy(), b.cy(), 1.0f);
    } else {
      EXPECT_GT(a.y, b.y + b.h) << c.first << " above";
      EXPECT_NEAR(a.cx(), w / 2.0f, 1.0f);
      EXPECT_NEAR(b.cx(), w / 2.0f, 1.0f);
    }
  }
}

}  // namespace
}  // namespace pel::test
