// The editor's companion across scene loads (level_creater_manager.h).
#include "editor/entry/level_creater_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace pel::editor {

std::string LevelCreaterManager::GetCurrentLevelType(int lvlNo) const {
  return std::string(LevelTypeFolder(currentLevelType)) + std::to_string(lvlNo);
}

void LevelCreaterManager::Awake() {
  engine()->SetSurvivesSceneLoad(gameObject());
  // Known at once, so the scene that made it reads it in the same frame.
  instance_ = Handle<LevelCreaterManager>(this);
}

LevelCreaterManager* EnsureLevelCreaterManager(Engine& engine) {
  if (GameObject* found = engine.FindObject("LevelCreaterManager")) {
    if (auto* m = found->GetComponent<LevelCreaterManager>()) return m;
  }
  GameObject* o = engine.CreateObject("LevelCreaterManager");
  return o->AddComponent<LevelCreaterManager>();
}

}  // namespace pel::editor
