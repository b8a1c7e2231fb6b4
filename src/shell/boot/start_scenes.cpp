// The two start scenes and the wiring between the managers of the main scene.
#include "shell/boot/start_scenes.h"

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/audio_manager.h"
#include "shell/orientation/check_orientation.h"
#include "shell/orientation/iphonex_safe_area.h"
#include "shell/boot/loading_scene.h"
#include "shell/locale/locale_manager.h"
#include "shell/orientation/orientation_changed_trigger.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/orientation/screen_test.h"
#include "shell/boot/app_plugin.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "state/achievements/user_data_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/config/sdk_initializer.h"
#include "state/session/session_manager.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

void ConnectManagers() {
  SessionManager::PauseResumeSource = &OrientationDetector::OnAppPauseResumeHandle;
  SessionManager::FetchDataAsync = [] {
    if (RemoteConfig* rc = RemoteConfig::instance.Get()) rc->FetchDataAsync();
  };
  // The record in use (its defaults until the cache or a fetch replaces them).
  OrientationDetector::AbTimeScale = [] { return std::optional<int>(RemoteConfig::Data().ab_time_scale); };
  OrientationDetector::IsNativePopupOpens = [] {
    const UserProfile* p = UserProfile::instance.Get();
    return p && p->isNativePopupOpens;
  };
  // The profile's counters and prompts: the played days, the input gate, windows by name, the
  // platform's brightness, freeing unused resources.
  SessionManager::UpdateTotalPlayedDays = [] {
    if (UserProfile* p = UserProfile::instance.Get()) p->UpdateTotalPlayedDays(false);
  };
  UserProfile::promptHooks.disableInputFor = [](float seconds) { InputController::DisableInputForDelay(seconds); };
  UserProfile::promptHooks.spawnWindow = [](const std::string& name) {
    StackManager* stack = StackManager::instance.Get();
    return stack && stack->SpawnUIScreen(name, false, true) != nullptr;
  };
  UserProfile::promptHooks.deviceBrightness = [] { return PluginUtilityCollection::DeviceBrightness(); };
  UserProfile::promptHooks.unloadUnusedResources = [] { StackManager::OnUnloadUnusedResources.Raise(); };
  // The counted banner openings become the analytics user property of that name.
  UserProfile::promptHooks.setUserProperty = [](const std::string& name, const std::string& value) {
    Analytics* a = FirebaseController::analytics;
    if (a && name == UserPropertyName(UserProperty::Banner_Ad_Clicker)) a->SetUserProperty(UserProperty::Banner_Ad_Clicker, value);
  };
  UIAudioController::CurrentSelectedButton = []() -> GameObject* {
    UiSystem* ui = UiSystem::Current();
    GameObject* selected = ui ? ui->currentSelection() : nullptr;
    return selected && selected->GetComponent<Button>() ? selected : nullptr;
  };
  // Tap breadcrumbs and the pause and resume lines go to the crash reporter (which keeps nothing before
  // the consent answers and the service's readiness).
  UIAudioController::LogCrashlyticsLogs = [](const std::string& line) { FirebaseController::LogCrashlyticsLogs(line); };
  OrientationDetector::LogCrashlyticsLogs = [](const std::string& line) { FirebaseController::LogCrashlyticsLogs(line); };
  UIAudioController::TopWindowName = [] {
    StackManager* stack = StackManager::instance.Get();
    return stack ? stack->PeekScreenName() : std::string();
  };
  // The analytics facade hears the window stack's status event for its screen views.
  Analytics::SetWindowStatusSource({
      [](Analytics& a) {
        return StackManager::OnScreenStatusChangedEvent.Subscribe(
            &a, [&a](bool isSpawn, const std::string& name, bool flag) { a.OnScreenChangedEvent(isSpawn, name, flag); });
      },
      [](SubscriptionId id) { StackManager::OnScreenStatusChangedEvent.Unsubscribe(id); },
      [] {
        StackManager* stack = StackManager::instance.Get();
        return stack ? stack->PeekScreenName() : std::string();
      },
  });
}

void LoadClips(UIAudioController& audio) {
  audio.MainMenuBG = UIAudioController::LoadClip("Sounds/MainMenuMusic");
  audio.GameplayBGMusic = {UIAudioController::LoadClip("Sounds/GameplayMusic"), UIAudioController::LoadClip("Sounds/MatchMusic")};
  audio.LevelCompleteBG = UIAudioController::LoadClip("Sounds/LevelCompleteMusic");
  audio.ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
  audio.Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
}

void HandCatalogueTo(UserProfile& profile) {
  if (auto catalogue = LoadCustomiseCatalogue()) {
    profile.customiseData = std::move(*catalogue);
  } else {
    LogError("MainScene", catalogue.error());
  }
  if (auto theme = LoadThemeAsset(kDefaultThemeId)) {
    profile.customiseThemeData = std::make_shared<const CustomiseThemeChanger>(std::move(*theme));
  } else {
    LogError("MainScene", theme.error());
  }
}

}  // namespace

void BuildMainScene(Engine& engine, Scene& scene, const MenuSceneBuilder& buildMenus) {
  ConnectManagers();
  // Game state first, in the order they come up: the profile loads its file, the remote configuration
  // installs its defaults, the session manager counts this launch.
  // The profile is filled with the customisation catalogue and the default theme before it loads its
  // record, so a new record lists the free themes and avatars and an older one gets them added.
  GameObject* profileObject = engine.CreateObject("UserProfile");
  profileObject->SetActive(false);
  UserProfile* profile = profileObject->AddComponent<UserProfile>();
  HandCatalogueTo(*profile);
  profile->onMultiplayerUnlocked = [] {
    if (UserProfile* p = UserProfile::instance.Get()) p->MultiplayerUnlockedLevel();
  };
  profileObject->SetActive(true);
  // The achievements store reads its file half a second after the scene starts.
  engine.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
  engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
  engine.CreateObject("SessionManager")->AddComponent<SessionManager>();
  // The shell's managers.
  GameObject* locale = engine.CreateObject("LocaleManager");
  locale->AddComponent<LocaleManager>();
  GameObject* audioObject = engine.CreateObject("UIAudioController");
  LoadClips(*audioObject->AddComponent<UIAudioController>());
  // The window stack's canvas, the input gate and the main menu.
  if (buildMenus) buildMenus(engine);
  // (The scene is still being built, so its objects are found among its roots, not by a search of the
  // active objects.)
  for (const auto& root : scene.roots()) {
    if (root->name() != "UICanvas") continue;
    root->AddComponent<CheckOrientation>();
    if (!root->GetComponent<OrientationChangedTrigger>()) root->AddComponent<OrientationChangedTrigger>();
    break;
  }
  // The resolution pause overlay and the safe-area viewport.
  engine.CreateObject("ScreenTest")->AddComponent<ScreenTest>();
  engine.CreateObject("SafeAreaCamera")->AddComponent<iPhoneXSafeArea>();
  // The service starter: with the consent answers stored it starts the remote-configuration service,
  // whose announcement makes the remote configuration fetch.
  engine.CreateObject("SDKInitializer")->AddComponent<SDKInitializer>();
  // The service controller's object with the analytics facade (it sends nothing until the service has
  // started after consent).
  engine.CreateObject("FirebaseController")->AddComponent<Analytics>();
  // The main menu's music when it opens.
  StackManager::OnScreenStatusChangedEvent.Subscribe(audioObject, [](bool isSpawned, const std::string& name, bool) {
    if (isSpawned && name == "MainMenu")
      if (UIAudioController* audio = UIAudioController::instance.Get()) audio->EnableBGSoundForMainMenu();
  });
}

void RegisterStartScenes(Engine& engine, MenuSceneBuilder buildMenus) {
  engine.RegisterScene("LoadingScene", [](Engine& e, Scene&) { BuildLoadingScene(e); });
  engine.RegisterScene("MainScene", [buildMenus](Engine& e, Scene& s) { BuildMainScene(e, s, buildMenus); });
}

void StartGame(Engine& engine, MenuSceneBuilder buildMenus) {
  RegisterStartScenes(engine, std::move(buildMenus));
  engine.LoadScene("LoadingScene");
}

}  // namespace pel
