// Every window the program registers that has a panel ("SafeArea/MainContent" or "MainContent") shows
// that panel, and every button and text on it outside a scrolling list's mask, wholly on the screen, in
// portrait 540x960 and landscape 960x540, at the program's canvas scaling: the world is the program's
// own main scene (the same managers and window registrations), each window opened over the main menu as
// the window stack opens it, then closed again. Full-screen windows (no panel) are left out.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../shell/main_scene_test.h"
#include "flow/program_scene.h"
#include "game_app.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "shell/boot/start_scenes.h"
#include "shell/windows/window_templates.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

struct ScreenSize {
  const char* name;
  int width;
  int height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }

const GameObject* PanelOf(const GameObject& window) {
  if (const GameObject* p = window.Find("SafeArea/MainContent")) return p;
  return window.Find("MainContent");
}

// The active buttons and texts below `o`, leaving out what a mask clips (rows of a scrolling list).
void Reachable(const GameObject& o, std::vector<const GameObject*>& out) {
  for (const auto& c : o.children()) {
    if (!c->activeInHierarchy() || c->GetComponent<RectMask>()) continue;
    if (c->GetComponent<Button>() || c->GetComponent<Text>()) out.push_back(c.get());
    Reachable(*c, out);
  }
}

class WindowsFit : public test::MainSceneTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-fit-");
    Files::CreateDirectory(Files::PersistentDataPath());
    store_->SetInt("GDPRPopup", 1);  // a returning player: no consent window over the menu
    store_->SetInt("PersonalizeOfferAcceptSet", 1);
    engine_->SetScreenSize(GetParam().width, GetParam().height);
  }
  void TearDown() override { TearDownMainScene(); }

  StackManager* Stack() const { return StackManager::Instance(); }
  GameObject* OnStack(const std::string& name) const {
    for (GameObject* w : Stack()->WindowsTopFirst())
      if (w->name() == name) return w;
    return nullptr;
  }
  // Closes windows from the top until the main menu is on top again (or the stack stops changing).
  void BackToTheMenu() {
    for (int i = 0; i < 8 && Stack()->PeekScreenName() != "MainMenu"; ++i) {
      Stack()->DeSpawnUIScreen();
      harness().Advance(1.0);
    }
  }
};

TEST_P(WindowsFit, EveryPanelLiesWhollyOnTheScreen) {
  StartGame(*engine_, [](Engine& e) { BuildProgramMenus(e); });
  harness().RunUntil([this] { return Stack() && Stack()->PeekScreenName() == "MainMenu"; }, 20.0, "the main menu");
  harness().Advance(2.0);
  BackToTheMenu();  // whatever the start put over the menu
  ASSERT_EQ(Stack()->PeekScreenName(), "MainMenu");
  const int width = GetParam().width;
  const int height = GetParam().height;

  std::set<std::string> checked;
  for (const std::string& name : WindowTemplates::Names()) {
    const GameObject* tmpl = WindowTemplates::Find(name);
    if (!tmpl || !PanelOf(*tmpl)) continue;
    SCOPED_TRACE(name);
    Stack()->SpawnUIScreen(name, false, true);
    harness().Advance(1.5);  // the opening animation has ended
    GameObject* window = OnStack(name);
    EXPECT_NE(window, nullptr) << "'" << name << "' did not stay open over the main menu";
    if (window) {
      ui_->LayoutNow();
      EXPECT_TRUE(test::WhollyOnScreen(*ui_, *PanelOf(*window), width, height)) << name << " at " << GetParam().name;
      std::vector<const GameObject*> parts;
      Reachable(*PanelOf(*window), parts);
      for (const GameObject* p : parts) EXPECT_TRUE(test::WhollyOnScreen(*ui_, *p, width, height)) << name << " at " << GetParam().name;
      checked.insert(name);
    }
    BackToTheMenu();
    ASSERT_EQ(Stack()->PeekScreenName(), "MainMenu") << "after '" << name << "'";
  }
  // The loop reached the registrations of every layer, not only the menu's own windows.
  for (const char* known : {"SettingsPopup", "CoinShopPopup", "LifeRefillPopup", "LevelFailedPopupAB", "DailyRewardPopup"})
    EXPECT_TRUE(checked.count(known)) << "'" << known << "' was not checked";
}

INSTANTIATE_TEST_SUITE_P(Orientations, WindowsFit,
                         ::testing::Values(ScreenSize{"Portrait", 540, 960}, ScreenSize{"Landscape", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pel
