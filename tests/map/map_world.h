// The level window's world with the level map registered and reachable as the home route: opening the
// map for a mode and frontier, its buttons by level, and the loading overlay's calls.
#pragma once
#include <string>
#include <vector>

#include "gameplay/level_window_world.h"
#include "map/episode_screen.h"
#include "platform/ui/graphic.h"
#include "shell/windows/window_templates.h"

namespace pel::test {

class MapWorld {
 public:
  explicit MapWorld(int width = 540, int height = 960) : w(width, height) {
    Constants::IsEpisodeAvailable = true;
    RegisterEpisodeScreenTemplate();
    UserProfile::promptHooks.showGameplayLoadingScreen = [this](bool on) { overlay.push_back(on); };
  }
  ~MapWorld() {
    UserProfile::promptHooks.showGameplayLoadingScreen = nullptr;
    WindowTemplates::Unregister("EpisodeScreen");
  }

  void SetFrontier(GameModes mode, int frontier) {
    switch (mode) {
      case GameModes::ExpertMode: w.profile->SetExpertLastUnlockLevel(frontier); break;
      case GameModes::MasterMode: w.profile->SetMasterLastUnlockLevel(frontier); break;
      default: w.profile->SetClassicLastUnlockLevel(frontier); break;
    }
  }
  // Opens the map of `mode` at `frontier` and runs until the overlay goes (the first batch is built).
  EpisodeScreen* Open(GameModes mode, int frontier) {
    w.profile->SetGameType(GameType::NormalMode);
    w.profile->SetGameMode(mode);
    SetFrontier(mode, frontier);
    overlay.clear();
    if (w.stack->SpawnUIScreen("EpisodeScreen", false, true) == nullptr) return nullptr;
    EXPECT_TRUE(w.RunUntil([this] { return !overlay.empty() && !overlay.back(); }, 10, "the overlay to go"));
    return EpisodeScreen::Instance();
  }
  bool RunUntilBuilt(EpisodeScreen* map, double limit = 60) {
    Handle<EpisodeScreen> h(map);
    return w.RunUntil([h] { return h.Get() && h->allBuilt; }, limit, "every button");
  }
  GameObject* Button(int level) const {
    EpisodeScreen* map = EpisodeScreen::Instance();
    return map ? map->ButtonOf(level) : nullptr;
  }
  static bool Shown(GameObject* button, const char* part) {
    GameObject* o = button ? button->Find(part) : nullptr;
    return o != nullptr && o->activeSelf();
  }
  // Buttons named by a level number under the grid.
  int ButtonCount() const {
    EpisodeScreen* map = EpisodeScreen::Instance();
    if (!map || !map->container.Get()) return 0;
    int n = 0;
    for (const auto& c : map->container->gameObject()->children())
      if (!c->name().empty() && c->name().find_first_not_of("0123456789") == std::string::npos) ++n;
    return n;
  }
  std::string TitleOf(int level) const {
    GameObject* t = Button(level) ? Button(level)->Find("txt_title") : nullptr;
    return t ? TextOf(*t) : std::string();
  }

  LevelWindowWorld w;
  std::vector<bool> overlay;
};

}  // namespace pel::test
