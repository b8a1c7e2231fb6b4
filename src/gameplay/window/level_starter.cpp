// Opening a level at start: see level_starter.h.
#include "gameplay/window/level_starter.h"

#include "platform/engine/engine.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/user_profile.h"

namespace pel {

void LevelStarter::Start() {
  // The next frame, so the main menu has pushed itself first.
  Invoke("Open", 0, [this] {
    if (UserProfile* profile = UserProfile::Instance()) {
      profile->SetGameType(GameType::NormalMode);
      profile->SetGameMode(mode);
    }
    UserProfile::SetCurrentLevel(level);
    if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen("Gameplay", false, true);
  });
}

void OpenLevelAtStart(Engine& engine, GameModes mode, int level) {
  auto* s = engine.CreateObject("LevelStarter")->AddComponent<LevelStarter>();
  s->mode = mode;
  s->level = level;
}

}  // namespace pel
