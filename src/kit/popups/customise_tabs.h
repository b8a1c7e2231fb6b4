// The tab a customise window opens on: windows of other folders that open the customise shop or the
// in-level picker spawn it by name and then hand it here with their origin (the avatars tab for the
// profile and the avatar purchase, else the tab last opened). The program's wiring (flow/wiring.cpp)
// assigns the one call that knows the windows' components.
#pragma once
#include <functional>

#include "state/core/game_modes.h"

namespace pel {

class GameObject;

struct CustomiseTabs {
  // Chooses the tab of a just-spawned "CustomizeShopPopup" or "CustomizeGameplay"; unset: the window
  // keeps the tab it was built with.
  static inline std::function<void(GameObject& window, Origin origin)> choose;
  static void Choose(GameObject& window, Origin origin) {
    if (choose) choose(window, origin);
  }
};

}  // namespace pel
