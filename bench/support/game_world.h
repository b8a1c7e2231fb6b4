// The world the game's benchmarks step: a fresh data folder under the temporary folder with its settings
// store, the headless harness's engine at 540 x 960 with the UI system and (optionally) the default font.
// A benchmark's own world derives from it, declares the further systems it needs as members (they are
// made after this part), then puts its levels and keys in place and calls `AddProfileAndMenu`.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel::bench {

struct GameWorld {
  std::filesystem::path root;
  std::unique_ptr<SettingsStore> store;
  test::EngineHarness harness;
  Engine& engine = harness.engine();
  UiSystem ui{engine};
  UserProfile* profile = nullptr;

  explicit GameWorld(const std::string& folder, bool loadFont = true)
      : root(std::filesystem::temp_directory_path() / folder) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "persistent");
    Files::SetPersistentDataPath((root / "persistent").string());
    store = std::make_unique<SettingsStore>((root / "settings.sqlite3").string());
    engine.SetSettingsStore(store.get());
    engine.SetScreenSize(540, 960);
    if (loadFont) (void)ui.LoadDefaultFont(Resources::AssetsFolder());
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;
  ~GameWorld() { Files::SetPersistentDataPath(""); }

  // Writes `text` as level `n` of the persistent "Levels" folder.
  void PutLevel(int n, const std::string& text) {
    std::filesystem::create_directories(root / "persistent/Levels");
    std::ofstream(root / "persistent/Levels" / (std::to_string(n) + ".xml"), std::ios::binary) << text;
  }

  // The profile object (with the default theme's look, and the customisation catalogue, when asked), then
  // the main menu's scene.
  UserProfile* AddProfileAndMenu(bool defaultThemeLook = false, bool catalogue = false) {
    GameObject* p = engine.CreateObject("UserProfile");
    p->SetActive(false);
    profile = p->AddComponent<UserProfile>();
    profile->persistantPath = (root / "persistent").string();
    if (catalogue) {
      if (auto c = LoadCustomiseCatalogue()) profile->customiseData = *c;
    }
    if (defaultThemeLook) {
      if (auto t = LoadThemeAsset(kDefaultThemeId)) profile->customiseThemeData = std::make_shared<const CustomiseThemeChanger>(*t);
    }
    p->SetActive(true);
    BuildMainMenuScene(engine);
    return profile;
  }
};

}  // namespace pel::bench
