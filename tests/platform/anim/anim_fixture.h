// Shared set-up for the animator, particle and pool tests: an engine on the harness clock with a UI
// system and an anim system, a 1080 x 1920 screen and a root canvas at scale 1 (canvas units are
// pixels, the centre of the screen is canvas (0, 0)). Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/object_pool.h"
#include "platform/anim/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/engine_harness.h"

namespace pel::test {

class AnimTest : public ::testing::Test {
 public:
  AnimTest() {
    h.engine().SetScreenSize(1080, 1920);
    canvas = engine().CreateObject("Canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* s = canvas->AddComponent<CanvasScaler>();
    s->referenceResolution = {1080, 1920};
    s->matchWidthOrHeight = 0;
    ui.LayoutNow();
  }

  Engine& engine() { return h.engine(); }

  // A rect object under `parent` (the canvas when null).
  GameObject* Rect(const std::string& name, GameObject* parent = nullptr, Vec2 size = {100, 100}) {
    GameObject* o = engine().CreateObject(name, parent ? parent : canvas);
    RectTransform::Ensure(o)->SetSizeDelta(size);
    return o;
  }

  EngineHarness h;
  UiSystem ui{h.engine()};
  AnimSystem anim{h.engine()};
  GameObject* canvas = nullptr;
};

}  // namespace pel::test
