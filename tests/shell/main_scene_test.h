// A test base for the main scene's managers on the fake clock: the settings store and engine of the
// shared base (private folder, harness clock), the persistent-data folder beside the store, a 540x960 screen with the UI system, and the
// tear-down that resets every manager the main scene starts. Scene building is left to each test.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/files.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/audio_manager.h"
#include "shell/locale/locale_manager.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/stack_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "state/profile/user_profile.h"
#include "support/settings_engine_test.h"

namespace pel::test {

class MainSceneTest : public SettingsEngineTest {
 protected:
  // The folder, store and engine named after `prefix`, then the screen and the UI system.
  void SetUpMainScene(const std::string& prefix) {
    OpenStore(prefix);
    Files::SetPersistentDataPath((dir_ / "persistent").string());
    CreateEngine();
    engine_->SetScreenSize(540, 960);
    ui_ = std::make_unique<UiSystem>(*engine_);
  }
  // The UI system and engine go first, then the managers' statics, the store, the profile and the folder.
  void TearDownMainScene() {
    ui_.reset();
    DestroyEngine();
    OrientationDetector::ResetStaticsForTests();
    UIAudioController::ResetStaticsForTests();
    LocaleManager::ResetStaticsForTests();
    AudioManager::ResetForTests();
    SessionManager::PauseResumeSource = nullptr;
    SessionManager::instance.Reset();
    StackManager::instance.Reset();
    ResetMoreStatics();
    store_.reset();
    Files::SetPersistentDataPath("");
    UserProfile::instance.Reset();
    RemoteConfig::instance.Reset();
    CloseStore();
  }
  // What a fixture sets beyond the main scene's managers, reset before the store closes.
  virtual void ResetMoreStatics() {}

  std::unique_ptr<UiSystem> ui_;
};

}  // namespace pel::test
