// The few user-interface operations the window stack performs on whole windows: filling the parent's
// rectangle, group transparency, and switching the window's pointer hit-tester. Not responsible for
// anything inside a window.
#pragma once
#include "platform/engine/game_object.h"

namespace pel {

// Scale 1 and size delta zero (the window fills its anchors); with zeroPosition also local position 0.
void FillParentRect(GameObject* window, bool zeroPosition);
// Sets the window's group transparency, adding a group component when it has none.
void SetGroupAlpha(GameObject* window, float alpha);
// The window's group transparency (1 when it has no group component).
float GroupAlpha(const GameObject* window);
// Whether the window root has a pointer hit-tester, and switching it.
bool HasHitTester(const GameObject* window);
void SetHitTesterEnabled(GameObject* window, bool enabled);
bool HitTesterEnabled(const GameObject* window);

}  // namespace pel
