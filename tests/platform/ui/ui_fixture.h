// Shared set-up for the UI tests: an engine on the harness clock with a UI system, a 1080x1920 screen
// and helpers that build canvases, rects and images. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "support/engine_harness.h"

namespace pel::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() : ui(h.engine()) { h.engine().SetScreenSize(1080, 1920); }

  Engine& engine() { return h.engine(); }

  // A root canvas with a scaler (reference 640 x 1136, match 1 unless told) and a hit-tester.
  GameObject* MakeCanvas(const std::string& name, Vec2 reference = {640, 1136}, float match = 1.0f) {
    GameObject* c = engine().CreateObject(name);
    RectTransform::Ensure(c);
    c->AddComponent<Canvas>();
    auto* s = c->AddComponent<CanvasScaler>();
    s->referenceResolution = reference;
    s->matchWidthOrHeight = match;
    HitTester::AddTo(c);
    ui.LayoutNow();
    return c;
  }

  static RectTransform* MakeRect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                                 Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                                 Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = parent->engine()->CreateObject(name, parent);
    RectTransform* rt = RectTransform::Ensure(o);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }

  static Image* MakeImage(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                          Color color = Color::White()) {
    RectTransform* rt = MakeRect(parent, name, pos, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
  }

  // Screen point (origin bottom-left) of a canvas-unit point on a 1080x1920 screen with the canvas centred.
  Vec2 CentreOf(GameObject* o) { return ScreenCenterOf(*o); }

  EngineHarness h;
  UiSystem ui;
};

}  // namespace pel::test
