// A headless world for the level window: an engine with the UI system and a settings store in a fresh
// temporary folder, the profile (with the shipped catalogue and default theme) reading its record from
// that folder, the orientation detector and its size trigger, the main scene's shell, and the real
// "Gameplay" template joined to the windows over it as in the program (flow's WireLevelWindow); levels
// come from the folder's "persistent" part and bundles from "streaming".
// The engine is stepped by the headless harness (with contacts, so groups can be dragged and dropped).
// A world given a folder of its own (`at`) works there instead, so a second world can start on what a
// first one left behind (a restart).
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "board_builder.h"
#include "flow/window_table.h"
#include "flow/wiring.h"
#include "gameplay/window/gameplay.h"
#include "lives/life_refill_popup.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "results/results_windows.h"
#include "shell/orientation/check_orientation.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/core/constants.h"
#include "state/levels/assetbundle_manager.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"
#include "support/temp_folder.h"

namespace pel::test {

class LevelWindowWorld {
 public:
  explicit LevelWindowWorld(int width = 540, int height = 960, std::string streaming = "", std::filesystem::path at = {}) {
    root = at.empty() ? folder.fs() : at;
    std::filesystem::create_directories(root / "persistent");
    InputController::ResetState();
    Constants::IsEpisodeAvailable = false;
    Files::SetPersistentDataPath((root / "persistent").string());
    store = std::make_unique<SettingsStore>((root / "settings.sqlite3").string());
    engine.SetSettingsStore(store.get());
    // The first-level drag lesson is taken: these tests look at the level window itself (the lesson
    // tests set it back).
    store->SetInt("FisrttimeHelpDone", 2);
    engine.SetScreenSize(width, height);
    SetShippedLevelBundles(std::make_shared<AssetbundleManager>(
        streaming.empty() ? (root / "streaming").string() : streaming, (root / "resources").string()));
    GameObject* detector = engine.CreateObject("OrientationDetector");
    detector->SetActive(false);
    detector->AddComponent<OrientationDetector>()->_gameOrientation = GameOrientation::AutoRotation;
    detector->SetActive(true);
    GameObject* p = engine.CreateObject("UserProfile");
    p->SetActive(false);
    profile = p->AddComponent<UserProfile>();
    profile->persistantPath = (root / "persistent").string();
    if (auto c = LoadCustomiseCatalogue()) profile->customiseData = *c;
    if (auto t = LoadThemeAsset(kDefaultThemeId)) profile->customiseThemeData = std::make_shared<const CustomiseThemeChanger>(*t);
    p->SetActive(true);
    BuildMainMenuScene(engine);
    AddLevelWindowRows();
    RegisterResultWindows();
    WireLevelWindow();
    RegisterLifeRefillWindowTemplates();
    FindByPath(engine, "UICanvas")->AddComponent<CheckOrientation>();
    stack = StackManager::instance.Get();
    Step();
  }
  ~LevelWindowWorld() {
    SetShippedLevelBundles(nullptr);
    Gameplay::onMatchBoardBuilt = nullptr;
    Constants::IsEpisodeAvailable = true;
    InputController::ResetState();
    Files::SetPersistentDataPath("");
  }

  void Step() { harness.Step(); }
  void Advance(double seconds) { harness.Advance(seconds); }
  bool RunUntil(const std::function<bool()>& done, double limit = 10, std::string_view what = "a condition") {
    return harness.RunUntil(done, limit, what);
  }
  // Writes a level file into the persistent folder: <folder>/<name>.xml.
  void PersistentLevel(const std::string& folder, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(root / "persistent" / folder);
    std::ofstream(root / "persistent" / folder / (name + ".xml"), std::ios::binary) << text;
  }
  void PersistentBoard(int level, const std::vector<std::string>& rows, int spriteNo = 0) {
    PersistentLevel("Levels", std::to_string(level), WriteLevelFile(BoardContent(rows, spriteNo)));
  }
  Gameplay* Open(int level, GameModes mode = GameModes::ClassicMode) {
    profile->SetGameMode(mode);
    UserProfile::SetCurrentLevel(level);
    GameObject* w = stack->SpawnUIScreen("Gameplay", false, true);
    return w ? w->GetComponent<Gameplay>() : nullptr;
  }
  bool WaitReady(Gameplay* g) {
    Handle<Gameplay> h = g;
    return RunUntil([h] { return h.Get() && h->levelReady && InputController::canInput(); });
  }
  std::string Top() const { return stack->PeekScreenName(); }

  TempFolder folder{"pel_lw_"};  // first: removed after the store and engine are gone
  std::filesystem::path root;
  std::unique_ptr<SettingsStore> store;
  EngineHarness harness;
  Engine& engine = harness.engine();
  UiSystem ui{engine};
  PhysicsSystem physics{engine};
  UserProfile* profile = nullptr;
  StackManager* stack = nullptr;
};

// Puts group k on the board in its own place, as the placing step does (cells marked, a copy of the
// group on the drag layer, the tray's twin hidden, the accuracy entry set).
inline void Place(LevelWindowWorld& w, Gameplay* g, int k, int accuracy = 1) {
  const std::string& key = g->level->totalNoOfGroup[static_cast<std::size_t>(k)];
  for (const auto& p : g->level->listOfPieces)
    if (p->ColorGroup == key && !p->isMetal) {
      p->setPieceId = p->pieceId;
      p->setDone = true;
    }
  GameObject* copy = g->GroupDragDrop->CreateChild("Group_" + std::to_string(k));
  copy->CreateChild("Holder");
  if (GameObject* twin = g->groupHolderTransform->Find("Group_" + std::to_string(k) + "/Holder")) twin->SetActive(false);
  auto& acc = g->level->GroupAccuracyList;
  if (acc.size() < g->level->totalNoOfGroup.size()) acc.resize(g->level->totalNoOfGroup.size(), -1);
  acc[static_cast<std::size_t>(k)] = accuracy;
  w.Step();
}

}  // namespace pel::test
