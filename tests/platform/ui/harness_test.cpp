// The harness's UI helpers: taps and drags by path reach widgets through real hit testing; texts and
// rectangles read by path.
#include "support/ui_harness.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

TEST_F(UiTest, TapByPathClicksTheButtonUnderIt) {
  GameObject* canvas = MakeCanvas("UICanvas", {640, 1136}, 1.0f);
  Image* img = MakeImage(canvas, "OkBtn", {0, -200}, {200, 80});
  auto* b = img->gameObject()->AddComponent<Button>();
  RectTransform* label = MakeRect(img->gameObject(), "Label", {0, 0}, {200, 80});
  label->gameObject()->AddComponent<Text>()->text = "OK";
  int clicks = 0;
  b->AddListener([&] { ++clicks; });
  h.Step();
  EXPECT_TRUE(Tap(h, "UICanvas/OkBtn"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Tap(h, "UICanvas/Missing"));
  EXPECT_EQ(TextAt(h, "UICanvas/OkBtn"), std::optional<std::string>("OK"));
  EXPECT_EQ(TextAt(h, "OkBtn/Label"), std::optional<std::string>("OK"));  // a path may start below the roots
  const auto r = RectAt(h, "UICanvas/OkBtn");
  ASSERT_TRUE(r.has_value());
  const float s = canvas->GetComponent<Canvas>()->scaleFactor();
  EXPECT_NEAR(r->w, 200 * s, 1e-2f);
  EXPECT_NEAR(r->y + r->h * 0.5f, 960 - 200 * s, 1e-2f);
  // Covered by a full-screen backdrop, the tap lands on the backdrop instead.
  GameObject* overlay = MakeCanvas("Overlay");
  MakeRect(overlay, "BlackBg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
  h.Step();
  EXPECT_TRUE(Tap(h, "UICanvas/OkBtn"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DragByPathMovesThroughTheFrames) {
  GameObject* canvas = MakeCanvas("UICanvas", {1080, 1920}, 0.0f);
  Image* img = MakeImage(canvas, "Handle", {0, 0}, {100, 100});
  h.Step();
  const std::int64_t before = h.frame();
  EXPECT_TRUE(Drag(h, "UICanvas/Handle", {540, 1200}, 0.5));
  EXPECT_EQ(h.frame() - before, 1 + 30 + 1);  // down, 30 moves, up
  EXPECT_EQ(ui.pressedPointerCount(), 0u);
  (void)img;
}

TEST_F(UiTest, BackKeyIsSeenOnceInItsFrame) {
  PressBack(h);
  EXPECT_TRUE(engine().backPressedThisFrame());
  h.Step();
  EXPECT_FALSE(engine().backPressedThisFrame());
}

}  // namespace
}  // namespace pel::test
