// A headless world for the settings windows: an engine with the UI system and a settings store in a
// fresh temporary folder, the profile, the language manager over the shipped tables, the interface audio
// (so taps and swap sounds are heard on its effects source), the main scene's menus and the settings
// windows; stepped by the headless harness.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "flow/wiring.h"
#include "menus/main_menu.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "kit/popups/notice_popups.h"
#include "settings/settings_popup.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/locale_manager.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"
#include "support/temp_folder.h"

namespace pel::test {

inline constexpr const char* kSettings = "UICanvas/SettingsPopup/SafeArea/MainContent/";
inline constexpr const char* kRows = "UICanvas/SettingsPopup/SafeArea/MainContent/ScrollView/Content/";

class SettingsWorld {
 public:
  explicit SettingsWorld(int width = 540, int height = 960) {
    root = folder.fs();
    std::filesystem::create_directories(root / "persistent");
    InputController::ResetState();
    Clipboard::ResetForTests();
    Files::SetPersistentDataPath((root / "persistent").string());
    store = std::make_unique<SettingsStore>((root / "settings.sqlite3").string());
    engine.SetSettingsStore(store.get());
    engine.SetScreenSize(width, height);
    GameObject* detector = engine.CreateObject("OrientationDetector");
    detector->SetActive(false);
    detector->AddComponent<OrientationDetector>()->_gameOrientation = GameOrientation::AutoRotation;
    detector->SetActive(true);
    GameObject* p = engine.CreateObject("UserProfile");
    p->SetActive(false);
    profile = p->AddComponent<UserProfile>();
    profile->persistantPath = (root / "persistent").string();
    p->SetActive(true);
    locale = engine.CreateObject("LocaleManager")->AddComponent<LocaleManager>();
    GameObject* a = engine.CreateObject("UIAudioController");
    audio = a->AddComponent<UIAudioController>();
    audio->ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
    audio->Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
    BuildMainMenuScene(engine);
    RegisterPopupWindowTemplates();  // "ConnectionLostPopup" and the other notices
    RegisterSettingsWindowTemplates();
    // Plain windows of our own under the names of the consent folder's windows the rows open (that
    // folder's own tests drive the real ones).
    for (const char* n : {"PersonalizeOfferOff", "PersonalizeOfferOn", "PersonalizeOfferLegal", "PersonalizeDeleteNotice"})
      WindowTemplates::Register(n, [](const std::string& name) {
        auto root = MakeWindowTemplate(name);
        GameObject* safe = AddStretchChild(root.get(), "SafeArea");
        GameObject* content = AddMainContent(safe, {400, 300}, Color::White(), false);
        AddButton(content, "btnClose", "txt_close", {200, 70}, {0, -80}, Color::White())->BindTemplate([] {
          if (StackManager* st = StackManager::Instance()) st->OnBackButtonPressed(true);
        });
        return root;
      });
    WireMenuChecks();  // the program's join of the settings screen's hiding to the menu's erasure check
    stack = StackManager::instance.Get();
    Settle();
    Advance(1.0);  // the menu's own lock of its first show
  }

  void Step() { harness.Step(); }
  void Advance(double seconds) { harness.Advance(seconds); }
  // Lets language tables built on workers arrive.
  void Settle() {
    harness.FinishBackgroundWork([this] {
      if (LocaleManager* m = LocaleManager::Instance()) m->JoinBuildsForTests();
    });
  }
  void ChangeLanguage(std::string_view name) {
    locale->ChangeLocale(name);
    Settle();
  }
  GameObject* At(std::string_view path) const { return FindByPath(engine, path); }
  void Press(std::string_view path) {
    GameObject* o = At(path);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->Invoke();
  }
  std::string Top() const { return stack->PeekScreenName(); }
  // Opens the settings from the menu's button and lets its opening settle.
  SettingsPopup* OpenSettings() {
    stack->SpawnUIScreen("SettingsPopup", false, true);
    Advance(1.0);
    GameObject* w = stack->PeekScreen();
    return w ? w->GetComponent<SettingsPopup>() : nullptr;
  }
  std::string TextOf(std::string_view path) const {
    GameObject* o = At(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + std::string(path) + ">";
  }
  float KnobX(const std::string& toggle) const {
    return At(std::string(kRows) + toggle + "/btnOn/btnOn_sliced")->GetComponent<RectTransform>()->anchoredPosition().x;
  }
  float TrackAlpha(const std::string& toggle) const {
    return At(std::string(kRows) + toggle + "/btnOn/btnEnable_sliced")->GetComponent<Image>()->color.a;
  }

  // The statics every manager keeps, reset once the engine and store are gone.
  struct StaticsReset {
    ~StaticsReset() {
      DeviceNetwork::SetInternetAvailable(std::nullopt);
      Constants::IsFacebookAvailable = true;
      InputController::ResetState();
      Clipboard::ResetForTests();
      LocaleManager::ResetStaticsForTests();
      UIAudioController::ResetStaticsForTests();
      AudioManager::ResetForTests();
      OrientationDetector::ResetStaticsForTests();
      StackManager::instance.Reset();
      UserProfile::instance.Reset();
      Files::SetPersistentDataPath("");
    }
  };
  TempFolder folder{"pel_settings_"};  // first: removed after the store and engine are gone
  StaticsReset resetStatics;
  std::filesystem::path root;
  std::unique_ptr<SettingsStore> store;
  EngineHarness harness;
  Engine& engine = harness.engine();
  UiSystem ui{engine};
  UserProfile* profile = nullptr;
  LocaleManager* locale = nullptr;
  UIAudioController* audio = nullptr;
  StackManager* stack = nullptr;
};

}  // namespace pel::test
