// Whole-window user-interface operations of the window stack (window_ui.h).
#include "shell/windows/window_ui.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Adjusts a window's scale and rectangle and reads or switches components on its root object. No
// state is kept here: each call looks its component up again, and the window pointer must not be
// null. A missing CanvasGroup is added on writing and counts as opaque on reading, while a missing
// HitTester makes switching do nothing.
void FillParentRect(GameObject* window, bool zeroPosition) {
  window->SetLocalScale({1, 1, 1});
  if (RectTransform* rt = RectTransform::Of(window)) {
    rt->SetSizeDelta({0, 0});
    if (zeroPosition) rt->SetAnchoredPosition3D({0, 0, 0});
  } else if (zeroPosition) {
    window->SetLocalPosition({0, 0, 0});
  }
}

void SetGroupAlpha(GameObject* window, float alpha) {
  CanvasGroup* group = window->GetComponent<CanvasGroup>();
  if (group == nullptr) group = window->AddComponent<CanvasGroup>();
  group->alpha = alpha;
}

float GroupAlpha(const GameObject* window) {
  const CanvasGroup* group = window->GetComponent<CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

bool HasHitTester(const GameObject* window) { return window->GetComponent<HitTester>() != nullptr; }

void SetHitTesterEnabled(GameObject* window, bool enabled) {
  if (HitTester* t = window->GetComponent<HitTester>()) t->SetEnabled(enabled);
}

bool HitTesterEnabled(const GameObject* window) {
  const HitTester* t = window->GetComponent<HitTester>();
  // A window without a hit-tester answers false, the same as one that is switched off;
  // HasHitTester tells the two apart.
  return t != nullptr && t->enabled();
}

}  // namespace pel
