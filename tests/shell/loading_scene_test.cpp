// The start of the game on the fake 60 fps clock: the loading scene, the background load of the main
// scene, the simulated percentage and the removal of the loading screen, the managers of the main scene
// in their order, and the main menu as the first screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/audio_manager.h"
#include "shell/boot/loading_scene.h"
#include "shell/locale/locale_manager.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/stack_manager.h"
#include "shell/boot/start_scenes.h"
#include "shell/audio/ui_audio_controller.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "state/profile/user_profile.h"
#include "main_scene_test.h"

namespace pel {
namespace {

class StartTest : public test::MainSceneTest {
 protected:
  void SetUp() override { SetUpMainScene("pel-start-"); }
  void TearDown() override { TearDownMainScene(); }
  LoadingScene* Loader() const { return engine_->FindComponent<LoadingScene>(); }
};

TEST_F(StartTest, LoadingSceneLoadsTheMainSceneAndRemovesItself) {
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  Frames(1);
  ASSERT_NE(Loader(), nullptr);
  EXPECT_EQ(engine_->targetFrameRate(), 60);
  // The component started in the first frame (time 0); its first tick is due 1 s later, on frame 60 of
  // the fixed clock, not one frame before.
  Frames(59);
  EXPECT_EQ(Loader()->loadingPercentage(), 0.0f);
  Frames(1);
  EXPECT_GT(Loader()->loadingPercentage(), 0.0f);
  EXPECT_EQ(engine_->GetScene("MainScene"), nullptr);
  Frames(40);  // past 1.5 s and the load's frames
  ASSERT_NE(engine_->GetScene("MainScene"), nullptr);
  ASSERT_NE(Loader(), nullptr);  // still shown: the percentage has not run out
  EXPECT_TRUE(Loader()->mainSceneLoaded());
  EXPECT_GE(Loader()->loadingPercentage(), 99.0f);  // raised when the main scene arrived
  // The main scene's managers started under the loading screen.
  EXPECT_NE(SessionManager::instance.Get(), nullptr);
  EXPECT_EQ(store_->GetInt("currentSessionCount"), 1);
  harness().RunUntil([this] { return Loader() == nullptr; }, 10.0, "the loader to go");
  EXPECT_EQ(Loader(), nullptr);
  EXPECT_EQ(engine_->FindObject("LoadingCanvas"), nullptr);
  EXPECT_EQ(StackManager::Instance()->PeekScreenName(), "MainMenu");
}

TEST_F(StartTest, TheLoaderGoesHalfASecondAfterThePercentagePasses100) {
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  harness().RunUntil([this] { return !Loader() || Loader()->loadingPercentage() >= 100.0f; }, 20.0,
                     "the loading percentage to pass 100");
  ASSERT_NE(Loader(), nullptr);
  ASSERT_TRUE(Loader()->mainSceneLoaded());
  Frames(29);  // 0.483 s later it is still there
  EXPECT_NE(Loader(), nullptr);
  Frames(2);
  EXPECT_EQ(Loader(), nullptr);
}

TEST_F(StartTest, MainSceneManagersComeUpInOrder) {
  StartGame(*engine_, [](Engine& e) { BuildMainMenuScene(e); });
  Frames(200);
  const Scene* main = engine_->GetScene("MainScene");
  ASSERT_NE(main, nullptr);
  std::vector<std::string> roots;
  for (const auto& r : main->roots()) roots.push_back(r->name());
  const std::vector<std::string> expected{"UserProfile", "UserDataManager", "RemoteConfig", "SessionManager",
                                          "LocaleManager", "UIAudioController", "UICanvas", "InputController",
                                          "StackManager"};
  ASSERT_GE(roots.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(roots.begin(), roots.begin() + static_cast<long>(expected.size())), expected);
  // The detector came with the loading scene and stays for the whole run.
  ASSERT_NE(OrientationDetector::instance.Get(), nullptr);
  EXPECT_EQ(OrientationDetector::instance->gameObject()->scene(), &engine_->survivorScene());
  const std::string dump = engine_->DumpTree();
  EXPECT_LT(dump.find("UserProfile"), dump.find("RemoteConfig"));
  EXPECT_LT(dump.find("RemoteConfig"), dump.find("SessionManager"));
  EXPECT_LT(dump.find("SessionManager"), dump.find("LocaleManager"));
  EXPECT_LT(dump.find("LocaleManager"), dump.find("UIAudioController"));
}

TEST(LoadingSceneMatchTest, CanvasMatchFromOrientationAndAspect) {
  struct Case {
    ScreenOrientation o;
    int w, h;
    bool extraTall;
    float match;
    bool detected;
  };
  for (const Case& c : {Case{ScreenOrientation::LandscapeLeft, 2400, 1080, false, 0.77f, true},
                        Case{ScreenOrientation::LandscapeLeft, 2048, 1536, false, 0.79f, false},
                        Case{ScreenOrientation::LandscapeLeft, 1920, 1200, false, 0.7f, false},
                        Case{ScreenOrientation::LandscapeLeft, 1920, 1200, true, 0.77f, false},
                        Case{ScreenOrientation::Portrait, 1080, 2400, false, 1.0f, false},
                        Case{ScreenOrientation::LandscapeRight, 2400, 1080, false, 1.0f, false}}) {
    bool detected = false;
    EXPECT_FLOAT_EQ(LoadingScene::MatchFor(c.o, c.w, c.h, c.extraTall, &detected), c.match) << c.w << "x" << c.h;
    EXPECT_EQ(detected, c.detected) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace pel
