// Opens the level window for a given mode and level as soon as the main menu is up (the program's
// --mode and --level flags). Not responsible for the menu or for loading the level.
#pragma once
#include "platform/engine/component.h"
#include "state/core/game_modes.h"

namespace pel {

class Engine;

class LevelStarter : public ComponentT<LevelStarter> {
 public:
  GameModes mode = GameModes::ClassicMode;
  int level = 1;  // the daily challenge's difficulty with DailyChallangeMode
  void Start() override;
};

// Adds a LevelStarter to the scene being built.
void OpenLevelAtStart(Engine& engine, GameModes mode, int level);

}  // namespace pel
