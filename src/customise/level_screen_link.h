// What the customisation windows need of an open level screen, handed in by the level window when
// it registers (this folder sits below it): the play area the shop and the picker hide while they
// are shown, and the in-level customise button the picker keeps in front of itself. Each returns
// null while no level screen exists.
#pragma once
#include <functional>

namespace pel {

class GameObject;

struct LevelScreenLink {
  static inline std::function<GameObject*()> mainGamePlay;
  static inline std::function<GameObject*()> customizeButton;

  static GameObject* MainGamePlay() { return mainGamePlay ? mainGamePlay() : nullptr; }
  static GameObject* CustomizeButton() { return customizeButton ? customizeButton() : nullptr; }
};

}  // namespace pel
