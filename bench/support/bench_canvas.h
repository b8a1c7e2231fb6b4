// The screen every UI benchmark starts from: 540 x 960, the default font loaded, and a scaled root canvas
// "UICanvas" (height matched) with its hit tester.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel::bench {

inline GameObject* MakeBenchCanvas(Engine& engine, UiSystem& ui) {
  engine.SetScreenSize(540, 960);
  if (!ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok()) std::abort();
  GameObject* canvas = engine.CreateObject("UICanvas");
  RectTransform::Ensure(canvas);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
  HitTester::AddTo(canvas);
  return canvas;
}

}  // namespace pel::bench
