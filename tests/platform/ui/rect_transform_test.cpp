// Rect transform geometry, the canvas scaler formula, the camera conversions, orientation and the
// size-change hook.
#include <cmath>

#include "ui_fixture.h"

namespace pel::test {
namespace {

// An absolute tolerance in canvas or world units; checks whose numbers pass through a scale factor
// use their own bounds.
constexpr float kEps = 1e-3f;

// Takes a label because a failure is reported at these lines, not at the caller's. EXPECT rather
// than ASSERT lets both axes and the remaining table rows still run.
void ExpectVec(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
}

// One row holds the five inputs of a rect and everything derived from them. The order here is
// anchors, pivot, position, size, which differs from the argument order of MakeRect.
struct RectRow {
  const char* label;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  // Measured from the rect's own pivot, so x and y are minus pivot times size. With margins of 20
  // and 50 the size is 640 - 40 by 1136 - 100, and the corner lies at (-300, -518).
  Rect2 rect;
  // The offsets run from each anchor to the matching corner: offsetMin is pos - pivot * size, so
  // "centred" gives 10 - 50 = -40, and offsetMax adds the size back. The local place is the pivot
  // seen from the parent's pivot: for "top-left corner" the anchor (-320, 568) plus (20, -30)
  // gives (-300, 538).
  Vec2 offsetMin, offsetMax, local;
};

// Parent 640 x 1136 with its pivot in the middle.
const RectRow kRows[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
     {-50, -25, 100, 50}, {-40, -5}, {60, 45}, {10, 20}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
     {-300, -518, 600, 1036}, {20, 50}, {-20, -50}, {0, 0}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100},
     {0, -100, 200, 100}, {20, -130}, {220, -30}, {-300, 538}},
    {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 80},
     {-320, 0, 640, 80}, {0, 40}, {0, 120}, {0, -528}},
};

TEST_F(UiTest, RectTableInA640x1136Parent) {
  GameObject* parent = engine().CreateObject("Parent");
  RectTransform::Ensure(parent)->SetSizeDelta({640, 1136});
  // All rows share one parent, so siblings must not influence each other's geometry.
  for (const RectRow& row : kRows) {
    RectTransform* rt = MakeRect(parent, row.label, row.pos, row.size, row.anchorMin, row.anchorMax, row.pivot);
    const Rect2 r = rt->rect();
    EXPECT_NEAR(r.x, row.rect.x, kEps) << row.label;
    EXPECT_NEAR(r.y, row.rect.y, kEps) << row.label;
    EXPECT_NEAR(r.width, row.rect.width, kEps) << row.label;
    EXPECT_NEAR(r.height, row.rect.height, kEps) << row.label;
    ExpectVec(rt->offsetMin(), row.offsetMin, row.label);
    ExpectVec(rt->offsetMax(), row.offsetMax, row.label);
    ExpectVec(rt->gameObject()->localPosition().xy(), row.local, row.label);
    ExpectVec(rt->anchoredPosition(), row.pos, row.label);
  }
}

TEST_F(UiTest, SettingOffsetsOfAStretchedRect) {
  // A full-stretch popup whose offsets reach 1728 x 864 beyond each side.
  GameObject* parent = engine().CreateObject("Parent");
  RectTransform::Ensure(parent)->SetSizeDelta({640, 1136});
  RectTransform* rt = MakeRect(parent, "Popup", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  // Each setter moves one corner and must leave the opposite one alone. The maximum is therefore
  // checked only after the minimum has been set too; their difference, 1728 + 1728, is the size
  // delta.
  rt->SetOffsetMax({1728, 864});
  rt->SetOffsetMin({-1728, -864});
  ExpectVec(rt->offsetMax(), {1728, 864}, "offsetMax");
  ExpectVec(rt->offsetMin(), {-1728, -864}, "offsetMin");
  ExpectVec(rt->sizeDelta(), {3456, 1728}, "sizeDelta");
  ExpectVec(rt->anchoredPosition(), {0, 0}, "anchoredPosition");
  // With full-stretch anchors the size delta is added to the parent's width instead of replacing
  // it.
  EXPECT_NEAR(rt->rect().width, 640 + 3456, kEps);
}

TEST_F(UiTest, SettingThePivotKeepsTheAnchoredPositionAndMovesTheRect) {
  GameObject* parent = engine().CreateObject("Parent");
  RectTransform::Ensure(parent)->SetSizeDelta({640, 1136});
  RectTransform* rt = MakeRect(parent, "R", {10, 20}, {100, 50});
  Vec3 before[4];
  rt->GetWorldCorners(before);
  // The position is not compensated: the rect shifts by half its size, (50, 25), taking the
  // bottom-left corner from (-40, -5) to (10, 20).
  rt->SetPivot({0, 0});
  ExpectVec(rt->anchoredPosition(), {10, 20}, "anchored kept");
  Vec3 after[4];
  rt->GetWorldCorners(after);
  ExpectVec(before[0].xy(), {-40, -5}, "bottom-left before");
  ExpectVec(after[0].xy(), {10, 20}, "bottom-left after: the pivot (now the corner) stays at the anchored point");
}

TEST_F(UiTest, ChildrenFollowTheirParentsSizeAndStretchAnchors) {
  GameObject* parent = engine().CreateObject("Parent");
  RectTransform* prt = RectTransform::Ensure(parent);
  prt->SetSizeDelta({200, 100});
  RectTransform* corner = MakeRect(parent, "Corner", {5, -5}, {10, 10}, {0, 1}, {0, 1}, {0, 1});
  RectTransform* fill = MakeRect(parent, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  // The values below are read without a layout pass or a frame in between, so a resize has to
  // reach the children by itself. The top-left anchor moves from (-100, 50) to (-200, 150).
  prt->SetSizeDelta({400, 300});
  ExpectVec(corner->gameObject()->localPosition().xy(), {-200 + 5, 150 - 5}, "corner follows the top-left");
  ExpectVec(corner->anchoredPosition(), {5, -5}, "anchored kept");
  EXPECT_NEAR(fill->rect().width, 400, kEps);
  EXPECT_NEAR(fill->rect().height, 300, kEps);
}

TEST_F(UiTest, ReparentingKeepsWorldPlaceOrAnchoredValues) {
  GameObject* a = engine().CreateObject("A");
  RectTransform::Ensure(a)->SetSizeDelta({100, 100});
  GameObject* b = engine().CreateObject("B");
  RectTransform::Ensure(b)->SetSizeDelta({300, 300});
  b->SetLocalPosition({50, 0, 0});
  RectTransform* child = MakeRect(a, "Child", {0, 10}, {20, 20}, {0, 0}, {0, 0});
  const Vec3 world = child->gameObject()->position();
  // The child stands at world (-50, -40). B's bottom-left anchor is at world (-100, -150), so
  // keeping the place turns the anchored position from (0, 10) into (50, 110).
  child->gameObject()->SetParent(b, true);
  EXPECT_NEAR(child->gameObject()->position().x, world.x, kEps);
  EXPECT_NEAR(child->gameObject()->position().y, world.y, kEps);
  // Keeping the locals keeps the anchored values against the new parent's anchors.
  child->gameObject()->SetParent(a, false);
  // Read afresh because the world-keeping move above changed it from the value given at creation.
  const Vec2 anchored = child->anchoredPosition();
  child->gameObject()->SetParent(b, false);
  ExpectVec(child->anchoredPosition(), anchored, "anchored kept");
  ExpectVec(child->gameObject()->localPosition().xy(), {-150 + anchored.x, -150 + anchored.y}, "bottom-left of B");
}

// Screen size, reference size and match, where 0 follows the width and 1 the height.
struct ScalerRow {
  float w, h, refX, refY, match, want;
};

TEST(CanvasScalerTest, ScaleWithScreenSizeTable) {
  // The two ratios are blended by their logarithms, not linearly. The last row tells them apart:
  // ratios 2.11268 and 1.6875 at match 0.77 give 1.77701, while a linear blend would give about
  // 1.7853.
  const ScalerRow rows[] = {
      {1080, 1920, 640, 1136, 1.0f, 1.69014f}, {1080, 1920, 640, 1136, 0.0f, 1.6875f},
      {1080, 1920, 640, 1136, 0.5f, 1.68882f}, {1920, 1080, 1136, 640, 0.7f, 1.68829f},
      {2400, 1080, 1136, 640, 0.77f, 1.77701f},
  };
  for (const ScalerRow& r : rows)
    EXPECT_NEAR(CanvasScaler::ScaleFor(r.w, r.h, {r.refX, r.refY}, r.match), r.want, 5e-5f)
        << r.w << "x" << r.h << " m=" << r.match;
}

// At match 1 the canvas height equals the reference height and the width becomes 1080 / 1.69014,
// about 639. At match 0 the width is pinned to 640 and the height grows to about 1137.8.
TEST_F(UiTest, RootCanvasTakesScreenOverScaleAtTheNextLayout) {
  GameObject* c = MakeCanvas("Canvas", {640, 1136}, 1.0f);
  RectTransform* rt = RectTransform::Of(c);
  EXPECT_NEAR(rt->rect().height, 1136, kEps);
  EXPECT_NEAR(rt->rect().width, 1080 / 1.690140845f, 1e-2f);
  EXPECT_NEAR(c->GetComponent<Canvas>()->scaleFactor(), 1.69014f, 5e-5f);
  // A new match applies at the next layout pass, not before.
  c->GetComponent<CanvasScaler>()->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(rt->rect().height, 1136, kEps);
  h.Step();
  EXPECT_NEAR(rt->rect().width, 640, 1e-2f);
  EXPECT_NEAR(rt->rect().height, 1920 / 1.6875f, 1e-2f);
}

TEST_F(UiTest, CanvasCornersMapToScreenCorners) {
  GameObject* c = MakeCanvas("Canvas");
  RectTransform* tl = MakeRect(c, "TopLeft", {0, 0}, {100, 50}, {0, 1}, {0, 1}, {0, 1});
  // Screen rects have their origin at the bottom-left, so the top edge is y + h.
  const RectF r = ui.ScreenRect(*tl->gameObject());
  const float s = c->GetComponent<Canvas>()->scaleFactor();
  EXPECT_NEAR(r.x, 0, 1e-2f);
  EXPECT_NEAR(r.y + r.h, 1920, 1e-2f);
  EXPECT_NEAR(r.w, 100 * s, 1e-2f);
  EXPECT_NEAR(r.h, 50 * s, 1e-2f);
}

TEST_F(UiTest, CameraWorldScreenRoundTrip) {
  ui.LayoutNow();
  // Works on a local camera whose screen size is set by hand.
  Camera cam = ui.camera();
  cam.screenWidth = 1080;
  cam.screenHeight = 1920;
  // Points off the z = 0 plane check that depth survives as well. At 192 pixels per unit, (1.25,
  // -3.5) lands on pixel (780, 288).
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1.25f, -3.5f, 2}, Vec3{-2.8f, 4.9f, -1}}) {
    const Vec3 s = cam.WorldToScreen(p);
    const Vec3 back = cam.ScreenToWorld(s);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
  }
  // Half-height 5: the top edge of the screen is world y = 5, the centre is the camera's position.
  EXPECT_NEAR(cam.WorldToScreen({0, 5, 0}).y, 1920, 1e-3f);
  EXPECT_NEAR(cam.WorldToScreen({0, 0, 0}).x, 540, 1e-3f);
  // The screen z is the distance from the camera, which ScreenToWorld needs to restore the world
  // z.
  EXPECT_NEAR(cam.WorldToScreen({0, 0, 0}).z, 10, 1e-4f);
}

TEST_F(UiTest, UiObjectsHaveWorldPositionsInTheCameraView) {
  GameObject* c = MakeCanvas("Canvas");
  RectTransform* top = MakeRect(c, "Top", {0, 0}, {10, 10}, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f});
  const Vec3 world = top->gameObject()->position();
  EXPECT_NEAR(world.x, 0, 1e-4f);
  // The rect's pivot sits on the canvas's top edge, which coincides with the top of the view
  // whatever the canvas scale is.
  EXPECT_NEAR(world.y, 5, 1e-4f);
}

TEST(OrientationTest, PortraitWhenAtLeastAsHighAsWide) {
  // A square screen is the boundary case and counts as portrait.
  EXPECT_TRUE(IsPortrait(1000, 1000));
  EXPECT_TRUE(IsPortrait(1080, 1920));
  EXPECT_FALSE(IsPortrait(1920, 1080));
}

TEST_F(UiTest, SafeAreaDefaultsToTheScreenAndCanBeSet) {
  const RectF full = ui.safeArea();
  EXPECT_EQ(full.w, 1080);
  EXPECT_EQ(full.h, 1920);
  // Leaves 102 pixels free at the bottom and 1920 - 102 - 1740 = 78 at the top.
  ui.SetSafeArea(RectF{0, 102, 1080, 1740});
  EXPECT_EQ(ui.safeArea().y, 102);  // origin bottom-left
}

// Counts calls only, so the test can tell one merged notice from several.
class SizeProbe : public ComponentT<SizeProbe>, public RectSizeListener {
 public:
  int calls = 0;
  void OnRectSizeChanged() override { ++calls; }
};

TEST_F(UiTest, SizeHookRunsOncePerFrameAfterLayoutWhenTheSizeChanged) {
  GameObject* c = MakeCanvas("Canvas");
  auto* probe = c->AddComponent<SizeProbe>();
  h.Step();
  // The first frame after the probe is added must not count as a size change.
  EXPECT_EQ(probe->calls, 0);
  engine().SetScreenSize(1920, 1080);
  engine().SetScreenSize(1900, 1080);  // two changes before one layout: one call
  h.Step();
  EXPECT_EQ(probe->calls, 1);
  h.Step();
  EXPECT_EQ(probe->calls, 1);
  // Returning to the starting size is still a change, since it differs from the size of the last
  // layout.
  engine().SetScreenSize(1080, 1920);
  h.Step();
  EXPECT_EQ(probe->calls, 2);
}

}  // namespace
}  // namespace pel::test
