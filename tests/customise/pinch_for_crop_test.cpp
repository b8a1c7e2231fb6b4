// The photo crop view in its window "OwnPuzzleCropPopup", opened by the test (nothing in the game opens
// it), driven by touch and wheel events through the engine: pinch limits, the pan blocked during and
// after a pinch, the wheel zooming under the mouse, the pivot move that keeps the picture in place, a
// pinch from one point and an empty picture. And the other unreached menu components.
#include <gtest/gtest.h>

#include <cmath>

#include "customise/profile/pinch_for_crop.h"
#include "customise/profile/unreached_menu_parts.h"
#include "customise_world.h"
#include "platform/ui/ui_math.h"

namespace pel {
namespace {

using test::CustomiseWorld;

class PinchForCropTest : public ::testing::Test {
 protected:
  PinchForCropTest() {
    GameObject* w = c.w.stack->SpawnUIScreen("OwnPuzzleCropPopup", false, true);
    crop = w ? w->GetComponentInChildren<PinchForCrop>() : nullptr;
    c.w.Advance(1.2);
  }
  RectTransform* content() { return crop->content.Get(); }
  Vec2 Centre() {
    const RectF r = c.w.ui.ScreenRect(*crop->viewport->gameObject());
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  void Touch(InputEventType type, int id, Vec2 p) { c.w.harness.Step({InputEvent::Touch(type, id, p)}); }
  // Two fingers down `startGap` apart around `at`, then moved apart to `endGap` over a few frames;
  // the fingers stay down.
  void PinchFingers(Vec2 at, float startGap, float endGap) {
    c.w.harness.Step({InputEvent::Touch(InputEventType::PointerDown, 1, {at.x - startGap / 2, at.y}),
                      InputEvent::Touch(InputEventType::PointerDown, 2, {at.x + startGap / 2, at.y})});
    for (int i = 1; i <= 4; ++i) {
      const float gap = startGap + (endGap - startGap) * static_cast<float>(i) / 4;
      c.w.harness.Step({InputEvent::Touch(InputEventType::PointerMove, 1, {at.x - gap / 2, at.y}),
                        InputEvent::Touch(InputEventType::PointerMove, 2, {at.x + gap / 2, at.y})});
    }
  }
  void Lift(int id, Vec2 p) { Touch(InputEventType::PointerUp, id, p); }
  void LiftBoth(Vec2 at) {
    c.w.harness.Step({InputEvent::Touch(InputEventType::PointerUp, 1, at), InputEvent::Touch(InputEventType::PointerUp, 2, at)});
  }
  CustomiseWorld c;
  PinchForCrop* crop = nullptr;
};

TEST_F(PinchForCropTest, PinchLimits) {
  struct Case {
    float startZoom, factor, target;
  };
  for (const Case& k : {Case{1, 2, 2}, Case{1, 3, 2.5f}, Case{1, 0.5f, 1}, Case{2, 0.25f, 1}, Case{2, 1.1f, 2.2f}, Case{1.5f, 1, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << k.startZoom << " x" << k.factor);
    ASSERT_NE(crop, nullptr);
    crop->_currentZoom = k.startZoom;
    content()->SetLocalScale({k.startZoom, k.startZoom, k.startZoom});
    PinchFingers(Centre(), 60, 60 * k.factor);
    EXPECT_TRUE(crop->_isPinching);
    EXPECT_NEAR(crop->_currentZoom, k.target, 1e-3f);
    const float scale = content()->localScale().x;
    EXPECT_TRUE(k.target == k.startZoom ? std::fabs(scale - k.startZoom) < 1e-3f
                                        : (scale - k.startZoom) * (k.target - k.startZoom) > 0)
        << "the scale moves toward the target: " << scale;
    EXPECT_LE(scale, crop->_maxZoom + 1e-4f);
    EXPECT_GE(scale, crop->_minZoom - 1e-4f);
    LiftBoth(Centre());
    EXPECT_FALSE(crop->_isPinching);
    EXPECT_FALSE(crop->blockPan);
  }
}

TEST_F(PinchForCropTest, DraggingDoesNotPanDuringAPinchNorUntilEveryFingerIsUp) {
  crop->_currentZoom = 2;
  content()->SetLocalScale({2, 2, 2});
  c.w.Step();
  const Vec2 at = Centre();
  PinchFingers(at, 80, 80);
  EXPECT_TRUE(crop->blockPan);
  const Vec2 before = content()->anchoredPosition();
  // Both fingers dragged together: no pan.
  for (int i = 1; i <= 5; ++i)
    c.w.harness.Step({InputEvent::Touch(InputEventType::PointerMove, 1, {at.x - 40 + 20.0f * i, at.y + 20.0f * i}),
                      InputEvent::Touch(InputEventType::PointerMove, 2, {at.x + 40 + 20.0f * i, at.y + 20.0f * i})});
  EXPECT_EQ(content()->anchoredPosition(), before);
  // One finger lifted, the other dragged on: still no pan.
  Lift(1, {at.x + 60, at.y + 100});
  EXPECT_FALSE(crop->_isPinching);
  EXPECT_TRUE(crop->blockPan);
  for (int i = 1; i <= 5; ++i) Touch(InputEventType::PointerMove, 2, {at.x + 140 - 20.0f * i, at.y + 100 - 20.0f * i});
  EXPECT_EQ(content()->anchoredPosition(), before);
  Lift(2, {at.x + 40, at.y});
  EXPECT_FALSE(crop->blockPan);
  // With every finger up a one-finger drag pans the zoomed picture again.
  Touch(InputEventType::PointerDown, 3, at);
  for (int i = 1; i <= 6; ++i) Touch(InputEventType::PointerMove, 3, {at.x + 15.0f * i, at.y});
  Touch(InputEventType::PointerUp, 3, {at.x + 90, at.y});
  EXPECT_NE(content()->anchoredPosition(), before);
}

TEST_F(PinchForCropTest, AWheelStepAtZoomTwoTargetsTwoPointTwoCentredUnderTheMouse) {
  crop->_currentZoom = 2;
  content()->SetLocalScale({2, 2, 2});
  c.w.Step();
  const Vec2 mouse = Centre() + Vec2{30, -20};
  c.w.harness.Step({InputEvent::PointerMove(0, mouse), InputEvent::Wheel({0, 1}, mouse)});
  EXPECT_NEAR(crop->scrollWheelInput, 0.1f, 1e-6f);
  EXPECT_NEAR(crop->_currentZoom, 2.2f, 1e-4f);
  // The pivot (the point the scale grows from) is under the mouse.
  const Vec2 pivotOnScreen = Apply(c.w.ui.LocalToScreen(*content()->gameObject()), Vec2{0, 0});
  EXPECT_NEAR(pivotOnScreen.x, mouse.x, 0.5f);
  EXPECT_NEAR(pivotOnScreen.y, mouse.y, 0.5f);
  // Wheel steps the other way stop at the smallest zoom.
  for (int i = 0; i < 12; ++i) c.w.harness.Step({InputEvent::Wheel({0, -1}, mouse)});
  EXPECT_FLOAT_EQ(crop->_currentZoom, crop->_minZoom);
}

TEST_F(PinchForCropTest, SetPivotKeepsTheRectOnTheScreen) {
  struct Case {
    Vec2 from, to;
    float scale;
  };
  for (const Case& k : {Case{{0.5f, 0.5f}, {0, 1}, 2}, Case{{0.5f, 0.5f}, {0.8f, 0.3f}, 1}, Case{{0, 0}, {1, 1}, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << k.to.x << "," << k.to.y << " at scale " << k.scale);
    PinchForCrop::SetPivot(content(), k.from);
    content()->SetLocalScale({k.scale, k.scale, 1});
    const RectF before = c.w.ui.ScreenRect(*content()->gameObject());
    PinchForCrop::SetPivot(content(), k.to);
    const RectF after = c.w.ui.ScreenRect(*content()->gameObject());
    EXPECT_EQ(content()->pivot(), k.to);
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    EXPECT_NEAR(after.w, before.w, 0.01f);
  }
  PinchForCrop::SetPivot(nullptr, {0, 0});  // an absent rect: nothing happens
}

TEST_F(PinchForCropTest, APinchFromOnePointAndAnEmptyPictureNeverDivideByZero) {
  const Vec2 at = Centre();
  PinchFingers(at, 0, 0);
  EXPECT_TRUE(crop->_isPinching);
  EXPECT_FLOAT_EQ(crop->_currentZoom, 1);
  EXPECT_TRUE(std::isfinite(content()->localScale().x));
  // Once the fingers part, the pinch measures from there: twice that gap is zoom 2.
  c.w.harness.Step({InputEvent::Touch(InputEventType::PointerMove, 1, {at.x - 20, at.y}),
                    InputEvent::Touch(InputEventType::PointerMove, 2, {at.x + 20, at.y})});
  c.w.harness.Step({InputEvent::Touch(InputEventType::PointerMove, 1, {at.x - 40, at.y}),
                    InputEvent::Touch(InputEventType::PointerMove, 2, {at.x + 40, at.y})});
  EXPECT_NEAR(crop->_currentZoom, 2, 1e-3f);
  LiftBoth(at);
  content()->SetSizeDelta({0, 0});
  c.w.harness.Step({InputEvent::Wheel({0, 1}, at)});
  PinchFingers(at, 40, 80);
  EXPECT_TRUE(std::isfinite(content()->pivot().x) && std::isfinite(content()->pivot().y));
  EXPECT_TRUE(std::isfinite(crop->_currentZoom));
}

TEST(UnreachedMenuPartsTest, OneCategoryNoticeAtATimeAndItsCompletionRemovesItsParent) {
  CustomiseWorld c;
  Engine& e = c.w.engine;
  auto notice = [&](const char* name) {
    GameObject* holder = e.CreateObject(name);
    GameObject* n = e.CreateObject("Notice");
    n->SetParent(holder, false);
    n->AddComponent<CategoryUnlockNotification>();
    return holder;
  };
  Handle<GameObject> first = notice("First");
  Handle<GameObject> second = notice("Second");
  c.w.Step();
  EXPECT_TRUE(first.Get());
  EXPECT_FALSE(second.Get()) << "a second notice removes itself at once";
  ASSERT_NE(CategoryUnlockNotification::Instance(), nullptr);
  CategoryUnlockNotification::Instance()->OnComplete();
  c.w.Advance(0.05);
  EXPECT_TRUE(first.Get());
  c.w.Advance(0.1);
  EXPECT_FALSE(first.Get());
  EXPECT_EQ(CategoryUnlockNotification::Instance(), nullptr);
  Handle<GameObject> third = notice("Third");
  c.w.Step();
  EXPECT_TRUE(third.Get()) << "a removed notice counts as absent";
  EXPECT_EQ(CategoryUnlockNotification::Instance()->gameObject()->parent(), third.Get());
  // The category windows are built with their components, though nothing opens them.
  for (const char* name : {"CategoryPopup", "CategoryUnlockPopup"}) {
    GameObject* w = c.w.stack->SpawnUIScreen(name, false, true);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(std::string(name) == "CategoryPopup" ? w->GetComponent<CategoryPopup>() != nullptr
                                                     : w->GetComponent<CategoryUnlockPopup>() != nullptr);
    c.CloseTop();
  }
}

}  // namespace
}  // namespace pel
