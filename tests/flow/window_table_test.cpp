// The window table: a second claim of a name is refused and reported with the first builder kept; names
// registered before a table are replaced by it; and the program's own table (with the scene builders run
// inside it) takes every name once, so no window of the program silently replaces another and every
// window that has its own screen is built from it, not from a stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/main_scene_test.h"
#include "flow/program_scene.h"
#include "flow/window_table.h"
#include "flow/wiring.h"
#include "editor/entry/creator_popup.h"
#include "editor/entry/level_creater_manager.h"
#include "editor/entry/lvl_creater_panel.h"
#include "platform/storage/files.h"
#include "platform/ui/widgets/dropdown.h"
#include <filesystem>
#include "state/core/constants.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/input_field.h"
#include "shell/windows/input_controller.h"
#include "state/profile/user_profile.h"
#include "support/ui_harness.h"
#include "gameplay/display/pause_popup.h"
#include "gameplay/window/gameplay.h"
#include "menus/main_menu.h"
#include "menus/stand_in_windows.h"
#include "platform/engine/game_object.h"
#include "shell/boot/start_scenes.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

// A builder whose template carries a child named `mark`, so a test can tell whose builder a name has.
std::unique_ptr<GameObject> Marked(const std::string& name, const char* mark) {
  auto root = GameObject::MakeTemplate(name);
  root->CreateChild(mark);
  return root;
}

void RegisterFirst() {
  WindowTemplates::Register("TableTestWindow", [](const std::string& n) { return Marked(n, "first"); });
  WindowTemplates::Register("TableTestOther", [](const std::string& n) { return Marked(n, "other"); });
}
void RegisterSecond() {
  WindowTemplates::Register("TableTestWindow", [](const std::string& n) { return Marked(n, "second"); });
}

class WindowTable : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* n : {"TableTestWindow", "TableTestOther"}) WindowTemplates::Unregister(n);
  }
};

TEST_F(WindowTable, ASecondClaimOfANameIsRefusedAndReportedAndTheFirstBuilderStays) {
  const WindowSource rows[] = {{"first row", RegisterFirst}, {"second row", RegisterSecond}};
  const std::vector<WindowClaimClash> clashes = RegisterWindowTable(rows);
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0], (WindowClaimClash{"TableTestWindow", "first row", "second row"}));
  const GameObject* built = WindowTemplates::Find("TableTestWindow");
  ASSERT_NE(built, nullptr);
  EXPECT_NE(built->Find("first"), nullptr);
  EXPECT_EQ(built->Find("second"), nullptr);
  EXPECT_NE(WindowTemplates::Find("TableTestOther"), nullptr);
  EXPECT_FALSE(WindowTemplates::TableOpen());
}

TEST_F(WindowTable, ASourceThatRegistersANameTwiceClashesWithItself) {
  const WindowSource rows[] = {{"twice", [] {
                                  RegisterFirst();
                                  RegisterSecond();
                                }}};
  const std::vector<WindowClaimClash> clashes = RegisterWindowTable(rows);
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0], (WindowClaimClash{"TableTestWindow", "twice", "twice"}));
}

TEST_F(WindowTable, NamesRegisteredBeforeTheTableAndAfterItAreReplacedAsUsual) {
  RegisterSecond();  // a test world's own window, before the table
  const WindowSource rows[] = {{"first row", RegisterFirst}};
  EXPECT_TRUE(RegisterWindowTable(rows).empty());
  EXPECT_NE(WindowTemplates::Find("TableTestWindow")->Find("first"), nullptr);
  RegisterSecond();  // no table open: a later registration replaces, as test worlds rely on
  EXPECT_NE(WindowTemplates::Find("TableTestWindow")->Find("second"), nullptr);
}

class ProgramWindowTable : public test::MainSceneTest {
 protected:
  void SetUp() override { SetUpMainScene("pel-table-"); }
  void TearDown() override { TearDownMainScene(); }
};

TEST_F(ProgramWindowTable, TakesEveryNameOnceWithTheSceneBuildersInsideIt) {
  std::vector<WindowClaimClash> clashes;
  bool built = false;
  StartGame(*engine_, [&](Engine& e) {
    clashes = BuildProgramMenus(e);
    built = true;
  });
  harness().RunUntil([&] { return built; }, 20.0, "the main scene");
  ASSERT_TRUE(built);
  for (const WindowClaimClash& c : clashes)
    ADD_FAILURE() << "'" << c.name << "' is claimed by " << c.first << " and again by " << c.second;
}

TEST_F(ProgramWindowTable, WindowsWithTheirOwnScreenAreNotBuiltFromAStandIn) {
  bool built = false;
  StartGame(*engine_, [&](Engine& e) {
    BuildProgramMenus(e);
    built = true;
  });
  harness().RunUntil([&] { return built; }, 20.0, "the main scene");
  ASSERT_TRUE(built);
  for (const char* name : {"AchievementScreen", "SettingsPopup", "EditProfilePopup", "DailyChallenge"}) {
    SCOPED_TRACE(name);
    const GameObject* t = WindowTemplates::Find(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetComponent<StandInWindow>(), nullptr);
  }
  const GameObject* level = WindowTemplates::Find("Gameplay");
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetComponent<Gameplay>(), nullptr);
  EXPECT_EQ(level->GetComponent<GameplayStandIn>(), nullptr);
  const GameObject* pause = WindowTemplates::Find("PausePopup");
  ASSERT_NE(pause, nullptr);
  EXPECT_NE(pause->GetComponent<PausePopup>(), nullptr);
  EXPECT_EQ(pause->GetComponent<PausePopupStandIn>(), nullptr);
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// The developer popup is the editor's own window in developer mode, and no window at all outside it.
TEST_F(ProgramWindowTable, TheCreatorPopupIsTheEditorsOwnAndOnlyInDeveloperMode) {
  for (bool developer : {true, false}) {
    SCOPED_TRACE(developer ? "developer" : "player");
    Constants::difficultyGUI = developer;
    WindowTemplates::Unregister("CreatorPopup");
    std::vector<WindowClaimClash> clashes = RegisterWindowTable(ProgramWindowSources());
    EXPECT_TRUE(clashes.empty());
    const GameObject* t = WindowTemplates::Find("CreatorPopup");
    if (developer) {
      ASSERT_NE(t, nullptr);
      EXPECT_NE(t->GetComponent<editor::CreatorPopup>(), nullptr);
      EXPECT_EQ(t->GetComponent<StandInWindow>(), nullptr);
    } else {
      EXPECT_EQ(t, nullptr);
    }
  }
  Constants::difficultyGUI = false;
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

class CreatorPopupWorld : public test::MainSceneTest {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-creator-");
    // A returning player who has answered the consent questions: the menu comes up without them.
    store_->SetInt("GDPRPopup", 1);
    store_->SetInt("PersonalizeOfferAcceptSet", 1);
    store_->SetInt("GDPRPopupNewFlow", 2);
    Constants::difficultyGUI = true;
  }
  void TearDown() override {
    Constants::difficultyGUI = false;
    Constants::IsEpisodeAvailable = true;
    TearDownMainScene();
  }
  // Taps a part of the open popup once the input gate is open.
  void TapPopup(const std::string& part) {
    harness().RunUntil([] { return InputController::canInput(); }, 5.0, "the input gate");
    EXPECT_TRUE(test::Tap(harness(), "UICanvas/CreatorPopup/SafeArea/MainContent/" + part));
  }
};

// The developer popup over the program's menu: it shows the current level, reads a level with its
// variant as it is typed, steps without the variant and never below 1, and its switch makes the game
// read levels from the data folder (its knob moved over 0.15 s).
TEST_F(CreatorPopupWorld, ReadsTheLevelStepsItAndSwitchesToTheDataFolder) {
  bool built = false;
  StartGame(*engine_, [&](Engine& e) {
    BuildProgramMenus(e);
    built = true;
  });
  harness().RunUntil([&] { return built && MainMenu::Instance() != nullptr; }, 20.0, "the main menu");
  harness().Advance(4.0);
  ASSERT_EQ(StackManager::instance.Get()->PeekScreenName(), "MainMenu");
  UserProfile::SetCurrentLevel(5);
  GameObject* window = StackManager::instance.Get()->SpawnUIScreen("CreatorPopup", false, true);
  ASSERT_NE(window, nullptr);
  auto* popup = window->GetComponent<editor::CreatorPopup>();
  ASSERT_NE(popup, nullptr);
  harness().Advance(1.0);
  EXPECT_EQ(popup->inputField->text(), "5");
  popup->inputField->SetText("12_h");
  EXPECT_EQ(UserProfile::CurrentLevel(), 12);
  EXPECT_EQ(UserProfile::Instance()->loadedLevelType, "_h");
  TapPopup("btnNext");
  harness().Advance(0.3);
  EXPECT_EQ(popup->inputField->text(), "13");
  EXPECT_EQ(UserProfile::CurrentLevel(), 13);
  EXPECT_EQ(UserProfile::Instance()->loadedLevelType, "");
  popup->inputField->SetText("1");
  TapPopup("btnPre");
  harness().Advance(0.3);
  EXPECT_EQ(popup->inputField->text(), "1");
  EXPECT_EQ(UserProfile::CurrentLevel(), 1);
  // A text that is no level leaves the level as it is.
  popup->inputField->SetText("abc");
  EXPECT_EQ(UserProfile::CurrentLevel(), 1);

  ASSERT_FALSE(UserProfile::Instance()->LoadPersistant);
  TapPopup("btnPersistent");
  EXPECT_TRUE(UserProfile::Instance()->LoadPersistant);
  EXPECT_FALSE(Constants::IsEpisodeAvailable);
  GameObject* knob = window->Find("SafeArea/MainContent/btnPersistent/btnOn/btnOn_sliced");
  ASSERT_NE(knob, nullptr);
  harness().Advance(0.2);
  EXPECT_FLOAT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition().x, 30.0f);
  TapPopup("btnClose");
  harness().Advance(0.5);
  EXPECT_NE(StackManager::instance.Get()->PeekScreenName(), "CreatorPopup");
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// The developer panel joins the menu once the editor's companion exists (a run that opened the editor),
// turns the game to the data folder's levels, makes the three level folders, shows the companion's level
// type a second later and steps its level (never below 1).
TEST_F(CreatorPopupWorld, TheDeveloperPanelJoinsTheMenuInAnEditorsRun) {
  bool built = false;
  StartGame(*engine_, [&](Engine& e) {
    BuildProgramMenus(e);
    built = true;
  });
  harness().RunUntil([&] { return built && MainMenu::Instance() != nullptr; }, 20.0, "the main menu");
  harness().Advance(4.0);
  ASSERT_EQ(StackManager::instance.Get()->PeekScreenName(), "MainMenu");
  GameObject* menu = MainMenu::Instance()->gameObject();
  EXPECT_EQ(menu->Find("LvlCreaterPanel"), nullptr) << "a developer run without the editor has no panel";
  UserProfile::SetCurrentLevel(1);
  editor::LevelCreaterManager* m = editor::EnsureLevelCreaterManager(*engine_);
  m->currentLevelType = editor::LevelType::MasterMode;
  harness().Step();
  harness().Step();
  ASSERT_NE(menu->Find("LvlCreaterPanel"), nullptr);
  EXPECT_TRUE(UserProfile::Instance()->LoadPersistant);
  EXPECT_FALSE(Constants::IsEpisodeAvailable);
  for (const char* folder : {"Levels", "MasterLevels", "RotateLevels"})
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Files::PersistentDataPath()) / folder)) << folder;
  harness().Advance(1.1);
  EXPECT_EQ(menu->Find("LvlCreaterPanel/dd_LevelType")->GetComponent<Dropdown>()->value(), 1) << "Master is entry 1";
  const std::string panel = "UICanvas/MainMenu/LvlCreaterPanel/";
  ASSERT_TRUE(test::Tap(harness(), panel + "btnPrevious"));
  EXPECT_EQ(menu->Find("LvlCreaterPanel")->GetComponent<editor::LvlCreaterPanel>()->levelNo, 1);
  ASSERT_TRUE(test::Tap(harness(), panel + "btnNext"));
  ASSERT_TRUE(test::Tap(harness(), panel + "btnNext"));
  EXPECT_EQ(UserProfile::CurrentLevel(), 3);
  EXPECT_EQ(menu->Find("LvlCreaterPanel/inputField_LevelNo")->GetComponent<InputField>()->text(), "3");
  // The panel plays from the menu only while the menu is the top window (it stays below the level window).
  WireLevelEditor();
  EXPECT_TRUE(editor::LvlCreaterPanel::hooks.mainMenuShown());
  StackManager::instance.Get()->SpawnUIScreen("CreatorPopup", false, true);
  harness().Step();
  EXPECT_FALSE(editor::LvlCreaterPanel::hooks.mainMenuShown());
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// Outside developer mode the editor has no way in: no scene, no developer panel, no popup.
TEST_F(ProgramWindowTable, OutsideDeveloperModeTheEditorHasNoWayIn) {
  ASSERT_FALSE(Constants::difficultyGUI);
  bool built = false;
  StartGame(*engine_, [&](Engine& e) {
    BuildProgramMenus(e);
    built = true;
  });
  RegisterEditorScene(*engine_);
  harness().RunUntil([&] { return built; }, 20.0, "the main scene");
  EXPECT_EQ(engine_->FindObject("LvlCreaterPanelPlacer"), nullptr);
  EXPECT_EQ(WindowTemplates::Find("CreatorPopup"), nullptr);
  EXPECT_EQ(engine_->LoadSceneAsync("LevelCreater"), nullptr);
}

}  // namespace
}  // namespace pel
