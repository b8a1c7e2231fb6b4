// The program's own world (its main scene, managers and windows) played through a menu at rest with its
// particles, the first level opened from Play, a group dragged over the board and back, a popup opened and
// closed, and the settings window's list scrolled: every frame the screen's kept picture, redrawn only where the damage
// tracker says the draw list changed, equals the frame drawn whole, pixel for pixel (every redrawn frame and
// every fourth unchanged one is compared); frames without change redraw nothing and most frames redraw a small part of the screen.
#include <gtest/gtest.h>

#include <string>

#include "../shell/main_scene_test.h"
#include "flow/program_scene.h"
#include "game_app.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/render/damage.h"
#include "platform/render/rasterizer.h"
#include "shell/boot/start_scenes.h"
#include "shell/windows/stack_manager.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

// Runs after the UI's draw stage: tracks the damage of the screen's list, redraws it into the kept picture
// and compares with the whole frame.
class DamageCheck : public EngineSystem {
 public:
  explicit DamageCheck(UiSystem& ui) : ui_(ui) {}
  void RunDraw(Engine&) override {
    const DrawList& list = ui_.drawList();
    if (list.width <= 0 || list.height <= 0) return;
    const Damage d = tracker_.Update(list, ui_.textures());
    ++frames;
    if (d.whole) {
      ++wholeFrames;
      Rasterize(list, ui_.textures(), kept_, keptFills_);
    } else if (d.None()) {
      ++quietFrames;
    } else {
      RasterizeRegions(list, ui_.textures(), kept_, keptFills_, d.rects);
      damagedPixels += d.Pixels(list.width, list.height);
    }
    // Every redrawn frame is compared, and every fourth unchanged one (a damage the tracker missed would stay
    // in the kept picture until it is compared).
    if (d.None() && quietFrames % 4 != 1) return;
    ++compared;
    Rasterize(list, ui_.textures(), whole_, wholeFills_);
    if (kept_.pixels != whole_.pixels && mismatches++ == 0) firstMismatch = frames;
  }
  int frames = 0, compared = 0, wholeFrames = 0, quietFrames = 0, mismatches = 0, firstMismatch = 0;
  std::int64_t damagedPixels = 0;

 private:
  UiSystem& ui_;
  DamageTracker tracker_;
  ComposedFills keptFills_, wholeFills_;
  PixelImage kept_, whole_;
};

class DamagedFramesRun : public test::MainSceneTest {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-damage-");
    // The level bundles the build generates, as the program reads them.
    streaming_ = Files::StreamingAssetsPath();
    Files::SetStreamingAssetsPath(std::string(PELMORA_BINARY_DIR) + "/assets-generated/StreamingAssets");
    Files::CreateDirectory(Files::PersistentDataPath());
    store_->SetInt("GDPRPopup", 1);  // a returning player: no consent window over the menu
    store_->SetInt("PersonalizeOfferAcceptSet", 1);
    engine_->SetScreenSize(kWidth, kHeight);
    check_ = std::make_unique<DamageCheck>(*ui_);
    engine_->AddSystem(check_.get());
  }
  void TearDown() override {
    engine_->RemoveSystem(check_.get());
    TearDownMainScene();
    Files::SetStreamingAssetsPath(streaming_);
  }
  std::string streaming_;
  static constexpr int kWidth = 360, kHeight = 640;
  std::unique_ptr<DamageCheck> check_;
  // The game from its start to the main menu, every frame checked.
  void StartToTheMenu() {
    StartGame(*engine_, [](Engine& e) { BuildProgramMenus(e); });
    harness().RunUntil(
        [] { return StackManager::Instance() && StackManager::Instance()->PeekScreenName() == "MainMenu"; }, 20.0,
        "the main menu");
  }
  // What every run shows: no frame differs, some change nothing, most redraw a part.
  void ExpectDamagedFramesEqualWholeOnes() const {
    const DamageCheck& c = *check_;
    EXPECT_EQ(c.mismatches, 0) << "first at frame " << c.firstMismatch;
    EXPECT_GT(c.compared, c.frames / 2);
    EXPECT_GT(c.quietFrames, 0) << "some frames change nothing";
    // Fewer than a fifth are drawn whole (a popup's dimmer fading in over the whole screen is), and the
    // damaged ones average under half the screen.
    EXPECT_LT(c.wholeFrames * 5, c.frames);
    const int partial = c.frames - c.wholeFrames - c.quietFrames;
    ASSERT_GT(partial, 0);
    EXPECT_LT(c.damagedPixels / partial, kWidth * kHeight / 2);
    std::printf("%d frames (%d compared): %d whole, %d without change, %d partial averaging %lld pixels\n", c.frames,
                c.compared, c.wholeFrames, c.quietFrames, partial, static_cast<long long>(c.damagedPixels / partial));
  }
};

TEST_F(DamagedFramesRun, MenuLevelAndADraggedGroup) {
  StartToTheMenu();
  harness().Advance(1.0);  // the menu at rest, its background particles moving
  ASSERT_TRUE(test::Tap(harness(), "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode"));
  harness().Advance(3.0);
  ASSERT_EQ(StackManager::Instance()->PeekScreenName(), "Gameplay");
  // A group of the tray dragged over the board, held, and let go back over the tray.
  GameObject* tray = engine_->FindObject("GroupHolder");
  ASSERT_NE(tray, nullptr);
  std::string cell;
  for (const auto& g : tray->children())
    if (g->name().rfind("Group_", 0) == 0)
      if (GameObject* holder = g->Find("Holder"); holder && !holder->children().empty()) {
        cell = "UICanvas/Gameplay/SafeArea/GroupHolderParent/GroupHolder/" + g->name() + "/Holder/" +
               holder->children().back()->name();
        break;
      }
  ASSERT_FALSE(cell.empty());
  {
    test::Finger f(harness());
    ASSERT_TRUE(f.Press(cell));
    f.MoveTo(Vec2{kWidth * 0.5f, kHeight * 0.6f}, 0.5);
    harness().Advance(0.3);
    f.MoveTo(Vec2{kWidth * 0.3f, kHeight * 0.2f}, 0.4);
    f.Release();
  }
  harness().Advance(1.0);
  ExpectDamagedFramesEqualWholeOnes();
}

TEST_F(DamagedFramesRun, APopupAndAScrolledList) {
  StartToTheMenu();
  // The quit popup over the menu, opened and closed by the back key.
  test::PressBack(harness());
  harness().Advance(1.0);
  test::PressBack(harness());
  harness().Advance(1.0);
  // A scrolling list: the settings window's, dragged up and let go.
  StackManager::Instance()->SpawnUIScreen("SettingsPopup", false, true);
  harness().Advance(1.0);
  test::DragFrom(harness(), Vec2{kWidth * 0.5f, kHeight * 0.35f}, Vec2{kWidth * 0.5f, kHeight * 0.65f}, 0.4);
  harness().Advance(0.5);
  ExpectDamagedFramesEqualWholeOnes();
}

}  // namespace
}  // namespace pel
