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
#include "editor/entry/creator_popup.h"
#include "state/core/constants.h"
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
