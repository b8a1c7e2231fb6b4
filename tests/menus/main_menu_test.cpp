// The main menu's routes in the level window's world: the mode entries (first tap straight into play,
// later taps through the level map, the overlay never left up when no map opens), the buttons that open
// one window each, no button that plays a level around the mode entry, and the layout pick.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameplay/level_window_world.h"
#include "menus/main_menu.h"
#include "menus/mode_selection.h"
#include "menus/stand_in_windows.h"
#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/button.h"
#include "customise/customize_shop_popup.h"
#include "kit/popups/notice_popups.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/settings_keys.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

constexpr const char* kModes = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/";

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    Constants::IsEpisodeAvailable = true;
    UserProfile::promptHooks.showGameplayLoadingScreen = [this](bool on) { overlay.push_back(on); };
    w.store->SetInt(keys::MainMenuTips, 1);  // the modes tip was taken (its own test brings it back)
    w.Advance(1.0);  // the menu's own lock of its first show
  }
  ~MainMenuTest() override { UserProfile::promptHooks.showGameplayLoadingScreen = nullptr; }

  void Press(const std::string& path) {
    GameObject* o = FindByPath(w.engine, path);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->Invoke();
  }
  // Takes every window above the menu away and shows the menu again, as a way home does.
  void ReturnToMenu() {
    while (w.Top() != "MainMenu") w.stack->DeSpawnUIScreen();
    if (!MainMenu::Instance()->gameObject()->activeSelf()) w.stack->SpawnUIScreen("MainMenu", false, true);
  }
  static void RegisterMap() {
    WindowTemplates::Register("EpisodeScreen", [](const std::string& n) {
      auto root = MakeWindowTemplate(n);
      AddMainContent(root.get(), {300, 200}, Color::White(), false);
      return root;
    });
  }

  test::LevelWindowWorld w;
  AnimSystem anim{w.engine};  // the mode buttons' attention animators
  std::vector<bool> overlay;  // the loading overlay's calls, in order
};

TEST_F(MainMenuTest, ModeEntriesPlayAtOnceOnTheFirstTapAndGoThroughTheMapLater) {
  const std::string menu = kModes;
  const std::string selection = "UICanvas/ModeSelection/SafeArea/";
  using Names = std::vector<std::string>;
  struct Case {
    std::string button;  // on the menu, or on "ModeSelection" (opened first)
    GameModes mode;
    int firstKeyBefore;  // -1: absent
    bool mapRegistered;
    Names windows;       // top first, right after the entry's last step
    bool menuShown;
    int level;           // the current level when the level opens (0: not asserted)
    std::vector<bool> overlay;
  };
  const Case cases[] = {
      {menu + "btnClassicMode", GameModes::ClassicMode, -1, true, {"Gameplay", "MainMenu"}, false, 1, {}},
      {menu + "btnClassicMode", GameModes::ClassicMode, 0, true, {"Gameplay", "MainMenu"}, false, 1, {}},
      {menu + "btnClassicMode", GameModes::ClassicMode, 1, true, {"EpisodeScreen", "MainMenu"}, false, 0, {true}},
      {menu + "btnMasterMode", GameModes::MasterMode, -1, true, {"Gameplay", "MainMenu"}, false, 37, {}},
      {menu + "btnMasterMode", GameModes::MasterMode, 1, true, {"EpisodeScreen", "MainMenu"}, false, 0, {true}},
      {menu + "btnExpertMode", GameModes::ExpertMode, -1, true, {"EpisodeScreen", "MainMenu"}, false, 0, {true}},
      // From the mode selection the first close takes the selection away: the first tap's two closes
      // hide the menu too, and on the map road the menu is hidden under the map as from the menu itself.
      {selection + "btnClassicMode", GameModes::ClassicMode, 0, true, {"Gameplay", "MainMenu"}, false, 1, {}},
      {selection + "btnClassicMode", GameModes::ClassicMode, 1, true, {"EpisodeScreen", "MainMenu"}, false, 0, {true}},
      {selection + "btnExpertMode", GameModes::ExpertMode, 1, true, {"EpisodeScreen", "MainMenu"}, false, 0, {true}},
      // No map to open: the overlay is hidden again and the menu is shown again on top.
      {menu + "btnClassicMode", GameModes::ClassicMode, 1, false, {"MainMenu"}, true, 0, {true, false}},
      {menu + "btnExpertMode", GameModes::ExpertMode, 1, false, {"MainMenu"}, true, 0, {true, false}},
      {selection + "btnClassicMode", GameModes::ClassicMode, 1, false, {"MainMenu"}, true, 0, {true, false}},
  };
  GameObject* menuObject = MainMenu::Instance()->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + " key " + std::to_string(c.firstKeyBefore) + (c.mapRegistered ? " map" : ""));
    const std::string_view key = c.mode == GameModes::MasterMode ? keys::IsPlayFirstTimeMasterMode : keys::IsPlayFirstTime;
    if (c.firstKeyBefore < 0) {
      w.store->DeleteKey(key);
    } else {
      w.store->SetInt(key, c.firstKeyBefore);
    }
    if (c.mapRegistered) {
      RegisterMap();
    } else {
      WindowTemplates::Unregister("EpisodeScreen");
    }
    w.profile->SetMasterLastUnlockLevel(37);
    w.profile->SetGameMode(GameModes::DailyChallangeMode);
    UserProfile::SetCurrentLevel(9);
    if (c.button.starts_with(selection)) {
      Press("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes");
      w.Advance(1.2);
    }
    const std::string before = w.Top();
    overlay.clear();
    Press(c.button);
    if (c.level != 0) {
      // The first-tap road is immediate: no wait, no overlay.
      EXPECT_EQ(w.Top(), "Gameplay");
      EXPECT_EQ(UserProfile::CurrentLevel(), c.level);
    } else {
      EXPECT_EQ(w.Top(), before) << "the map road waits before it opens anything";
      w.Advance(0.5);
    }
    Names windows;
    for (GameObject* o : w.stack->WindowsTopFirst()) windows.push_back(o->name());
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(menuObject->activeSelf(), c.menuShown);
    EXPECT_EQ(w.profile->GetGameMode(), c.mode);
    EXPECT_EQ(w.profile->GetGameType(), GameType::NormalMode);
    EXPECT_EQ(overlay, c.overlay);
    if (c.mode != GameModes::ExpertMode) EXPECT_EQ(w.store->GetInt(key, 0), 1) << "a later tap takes the map road";
    ReturnToMenu();
    w.Advance(1.2);  // the 1 s lock of the mode buttons
  }
}

// No button of the menu opens a level around the mode entry: whatever button plays a level (a new
// player's first Classic or Master tap), the menu is hidden under it and the level's mode is set.
TEST_F(MainMenuTest, EveryButtonThatPlaysALevelHidesTheMenuUnderIt) {
  GameObject* menuObject = MainMenu::Instance()->gameObject();
  std::vector<std::string> paths;
  std::function<void(GameObject*, const std::string&)> collect = [&](GameObject* o, const std::string& path) {
    if (!o->activeSelf()) return;
    if (o->GetComponent<Button>()) paths.push_back(path);
    for (const auto& c : o->children()) collect(c.get(), path + "/" + c->name());
  };
  collect(menuObject, "UICanvas/MainMenu");
  ASSERT_GT(paths.size(), 5u);
  // The levels the first Classic and Master taps play.
  w.PersistentBoard(1, {"02:aa 13:bb"});
  w.PersistentLevel("MasterLevels", "1", WriteLevelFile(test::BoardContent({"02:aa 13:bb"})));
  std::vector<std::string> playing;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    w.store->SetInt(keys::IsPlayFirstTime, 0);
    w.store->SetInt(keys::IsPlayFirstTimeMasterMode, 0);
    ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 3));
    Press(path);
    // At once (the first-tap road) or after the short delay of a button's action: watched frame by frame.
    bool played = false, menuShownUnder = false;
    for (int frame = 0; frame < 40 && !played; ++frame) {
      if (frame > 0) w.Step();
      played = w.Top() == "Gameplay";
      menuShownUnder = played && menuObject->activeSelf();
    }
    if (played) {
      playing.push_back(path.substr(path.rfind('/') + 1));
      EXPECT_FALSE(menuShownUnder) << "the menu stays shown under the level";
      EXPECT_EQ(w.profile->GetGameType(), GameType::NormalMode);
    }
    w.Advance(1.0);
    ReturnToMenu();
    w.Advance(1.2);
  }
  EXPECT_EQ(playing, (std::vector<std::string>{"btnClassicMode", "btnMasterMode"}));
}

TEST_F(MainMenuTest, GoingHomeFromALevelTheMenuHidShowsTheMapOrTheMenuAgain) {
  using Names = std::vector<std::string>;
  struct Case {
    bool mapRegistered;
    Names windows;  // top first, after the way home
    bool menuShown;
  };
  const Case cases[] = {{true, {"EpisodeScreen", "MainMenu"}, false}, {false, {"MainMenu"}, true}};
  w.PersistentBoard(1, {"02:aa 13:bb"});
  GameObject* menuObject = MainMenu::Instance()->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapRegistered ? "map" : "no map");
    if (c.mapRegistered) {
      RegisterMap();
    } else {
      WindowTemplates::Unregister("EpisodeScreen");
    }
    w.store->DeleteKey(keys::IsPlayFirstTime);
    w.profile->returnToMainMenu = false;
    Press(std::string(kModes) + "btnClassicMode");
    ASSERT_EQ(w.Top(), "Gameplay");
    EXPECT_FALSE(menuObject->activeSelf());
    EXPECT_TRUE(w.profile->returnToMainMenu) << "set when the menu is hidden";
    w.Advance(1.0);
    ASSERT_EQ(w.Top(), "Gameplay");
    auto* flow = w.stack->PeekScreen()->GetComponentInChildren<GameplayFlow>(true);
    ASSERT_NE(flow, nullptr);
    flow->MarkHomeButtonPressed();
    w.stack->OnBackButtonPressed(true);
    Names windows;
    for (GameObject* o : w.stack->WindowsTopFirst()) windows.push_back(o->name());
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(menuObject->activeSelf(), c.menuShown);
    ReturnToMenu();
    w.Advance(1.2);
  }
}

TEST_F(MainMenuTest, ASecondTapWhileTheLockHoldsStartsNothing) {
  RegisterMap();
  w.store->SetInt(keys::IsPlayFirstTime, 1);
  Press(std::string(kModes) + "btnClassicMode");
  w.Advance(0.5);
  ASSERT_EQ(w.Top(), "EpisodeScreen");
  ReturnToMenu();
  Press(std::string(kModes) + "btnExpertMode");  // still inside the 1 s lock
  w.Advance(0.5);
  EXPECT_EQ(w.Top(), "MainMenu");
  EXPECT_EQ(w.profile->GetGameMode(), GameModes::ClassicMode);
}

TEST_F(MainMenuTest, TheFirstLevelAfterConsentTurnsTheFlowKeyAndPlaysLevelOne) {
  struct Case {
    int before, after;
  };
  for (const Case& c : {Case{-1, 2}, Case{1, 2}, Case{2, 2}}) {
    SCOPED_TRACE(c.before);
    if (c.before < 0) {
      w.store->DeleteKey(keys::GDPRPopupNewFlow);
    } else {
      w.store->SetInt(keys::GDPRPopupNewFlow, c.before);
    }
    UserProfile::SetCurrentLevel(7);
    MainMenu::Instance()->OnDisplayHelpTips();
    EXPECT_EQ(w.Top(), "Gameplay");
    EXPECT_EQ(UserProfile::CurrentLevel(), 1);
    EXPECT_EQ(w.store->GetInt(keys::GDPRPopupNewFlow, 0), c.after);
    EXPECT_EQ(w.store->GetInt(keys::IsPlayFirstTime, -1), 0) << "not the first Classic tap";
    ReturnToMenu();
  }
}

TEST_F(MainMenuTest, WindowButtonsOpenTheirWindowAfterTheShortDelay) {
  RegisterStandInWindowTemplates();
  RegisterPopupWindowTemplates();
  RegisterCustomiseWindowTemplates();
  const std::string top = "UICanvas/MainMenu/SafeArea/Topcontainer/";
  struct Case {
    std::string button;
    const char* window;
  };
  const Case cases[] = {{top + "Btn_Settings", "SettingsPopup"},
                        {top + "btnEditProfile", "EditProfilePopup"},
                        {top + "btnAddCoin", "CoinShopPopup"},
                        {top + "btnCustmize_P", "CustomizeShopPopup"},
                        {"UICanvas/MainMenu/SafeArea/middleContainer/btnMoreApps", "MoreGamesOfflineFinal"},
                        {std::string(kModes) + "btnDailyChallenge", "DailyChallenge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(test::Tap(w.harness, c.button)) << "a real tap, through hit testing";
    EXPECT_EQ(w.Top(), "MainMenu") << "nothing before the common short delay";
    w.Advance(0.3);
    EXPECT_EQ(w.Top(), c.window);
    w.Advance(1.0);
    // Every stand-in closes through its own close button.
    GameObject* window = w.stack->PeekScreen();
    if (GameObject* close = window->Find("SafeArea/MainContent/btnClose")) {
      close->GetComponent<Button>()->Invoke();
      w.Advance(0.5);
    } else {
      w.stack->OnBackButtonPressed(true);
    }
    EXPECT_EQ(w.Top(), "MainMenu");
    w.Advance(1.0);
  }
}

TEST_F(MainMenuTest, EachShowCreatesTheFirstTapKeyAndTakesTheStake) {
  EXPECT_EQ(w.store->GetInt(keys::IsPlayFirstTime, -1), 0) << "created by the first show";
  w.store->SetInt(keys::multiplayer_betCoinValue, 200);
  w.store->SetInt(keys::IsPlayFirstTime, 1);
  GameObject* menu = MainMenu::Instance()->gameObject();
  menu->SetActive(false);
  menu->SetActive(true);
  EXPECT_EQ(w.profile->multiplayer_betCoinValue, 200);
  EXPECT_EQ(w.store->GetInt(keys::IsPlayFirstTime, -1), 1) << "an existing key is kept";
}

TEST_F(MainMenuTest, TheDesignSetterShowsExactlyTheChosenLayout) {
  auto* design = w.stack->PeekScreen()->GetComponent<MainMenuDesignSetter>();
  ASSERT_NE(design, nullptr);
  auto shown = [&] {
    std::vector<bool> out;
    for (auto& o : design->MenuDesignOptions) out.push_back(o->activeSelf());
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  design->SetNextOption();
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  design->SetNextOption();
  design->SetNextOption();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "2 wraps to 0";
  design->ABTestingOption = 7;  // out of range: counts as 0
  design->gameObject()->SetActive(false);
  design->gameObject()->SetActive(true);
  EXPECT_EQ(design->ABTestingOption, 0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(MainMenuTest, ModeSelectionShowsExpertLockedBelowTheStartLevelAndForwardsEveryTap) {
  RegisterMap();
  struct Case {
    int frontier;
    bool locked;
    const char* text;
  };
  for (const Case& c : {Case{4, true, "Opens at level 5"}, Case{5, false, "Turn the pieces to fit"},
                        Case{1, true, "Opens at level 5"}}) {
    SCOPED_TRACE(c.frontier);
    w.profile->SetLastUnlockLevel(c.frontier);
    Press("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes");
    ASSERT_EQ(w.Top(), "ModeSelection");
    GameObject* expert = FindByPath(w.engine, "UICanvas/ModeSelection/SafeArea/btnExpertMode");
    ASSERT_NE(expert, nullptr);
    EXPECT_EQ(expert->Find("img_LockedBG")->activeSelf(), c.locked);
    EXPECT_EQ(expert->Find("expert_anim")->activeSelf(), !c.locked);
    EXPECT_EQ(expert->Find("txtExpertDesc")->GetComponent<Text>()->text, c.text);
    w.Advance(1.0);
    // Expert is forwarded to the menu also while it looks locked: the menu opens the Expert map.
    Press("UICanvas/ModeSelection/SafeArea/btnExpertMode");
    w.Advance(0.5);
    EXPECT_EQ(w.Top(), "EpisodeScreen");
    EXPECT_EQ(w.profile->GetGameMode(), GameModes::ExpertMode);
    ReturnToMenu();
    w.Advance(1.2);
  }
}

TEST_F(MainMenuTest, ModeSelectionAnimatesBothModeButtonsOncePerCycleOfTwo) {
  Press("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes");
  ASSERT_EQ(w.Top(), "ModeSelection");
  auto* screen = w.stack->PeekScreen()->GetComponent<GameModeSelection>();
  ASSERT_EQ(screen->ButtonanimatorList.size(), 3u);
  std::vector<int> fired;
  double last = 0;
  std::vector<double> times;
  std::string previous[3];
  for (int frame = 0; frame < 60 * 21; ++frame) {
    w.Step();
    for (int i = 0; i < 3; ++i) {
      Animator* a = screen->ButtonanimatorList[static_cast<std::size_t>(i)]->GetComponent<Animator>();
      const std::string state = a->currentStateName();
      const bool entered = state == "Attention" && previous[i] != "Attention";
      previous[i] = state;
      if (entered) {
        fired.push_back(i);
        times.push_back((frame - last) / 60.0);
        last = frame;
      }
    }
  }
  ASSERT_EQ(fired.size(), 4u) << "one every 5.1 s, the first after 1 s";
  EXPECT_NE(fired[0], fired[1]) << "both within the first cycle";
  EXPECT_NE(fired[2], fired[3]) << "both within the second cycle";
  for (int i : fired) EXPECT_NE(i, 2) << "the multiplayer button is not animated";
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i], 5.1, 0.05);
}

TEST_F(MainMenuTest, ModeHelpOpensOnlyOverTheMenuOrTheModeSelection) {
  RegisterStandInWindowTemplates();
  Press(std::string(kModes) + "btnClassicHelp");
  w.Advance(0.3);
  EXPECT_EQ(w.Top(), "ClassicModeHelpPopup");
  w.Advance(1.0);
  Press(std::string(kModes) + "btnExpertHelp");
  w.Advance(0.3);
  EXPECT_EQ(w.Top(), "ClassicModeHelpPopup") << "another window on top: nothing";
  w.stack->OnBackButtonPressed(true);
  w.Advance(1.0);
  Press("UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes");
  w.Advance(1.0);
  Press("UICanvas/ModeSelection/SafeArea/btnExpertHelp");
  w.Advance(0.3);
  EXPECT_EQ(w.Top(), "ExpertModeHelpPopup");
}

}  // namespace
}  // namespace pel
