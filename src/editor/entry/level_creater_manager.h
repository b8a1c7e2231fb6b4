// The editor's companion that outlives scene loads: it carries the level number and the level type
// between the editor's scene and the game (the editor's play button, the developer panel's edit
// button). Made once, by name: a second one is only made when no object named "LevelCreaterManager"
// exists. Not responsible for opening scenes.
#pragma once
#include <string>

#include "editor/board/editor_board.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {
class Engine;
}

namespace pel::editor {

class LevelCreaterManager final : public ComponentT<LevelCreaterManager> {
 public:
  int levelNo = 1;
  // Set by the developer panel's edit button; the editor clears it once it has loaded the level.
  bool isComingFromGamePlay = false;
  // When set, the panel's edit button does nothing (the game runs without the editor).
  bool levelCreaterGameplay = false;
  LevelType currentLevelType = LevelType::ClassicMode;

  static LevelCreaterManager* Instance() { return instance_.Get(); }
  // The level type's folder followed by the number ("Levels/12").
  std::string GetCurrentLevelType(int lvlNo) const;

  void Awake() override;
  void Start() override { instance_ = Handle<LevelCreaterManager>(this); }

 private:
  static inline Handle<LevelCreaterManager> instance_;
};

// The manager found by its object's name, else made (kept across scene loads).
LevelCreaterManager* EnsureLevelCreaterManager(Engine& engine);

}  // namespace pel::editor
