// The level-failed popup "LevelFailedPopupAB" as it stands until the level-failed screens are built: a
// title and Home; only the developer fail button opens it.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

class GameObject;

class LevelFailedPopupAB : public ComponentT<LevelFailedPopupAB> {
 public:
  void OnHomeButtonPressed();
};

// Registers "LevelFailedPopupAB".
void RegisterLevelResultWindowTemplates();

}  // namespace pel
