// Ray casts from the camera through a screen point: nearest box wins, ties go to the earlier created,
// the maximum distance, what is not hit; and agreement with the UI hit on the halves of a square.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"

namespace pel::test {
namespace {

struct RayBox {
  const char* name;
  Vec3 pos;
  bool enabled = true;
  bool active = true;
};

struct RayCase {
  const char* name;
  std::vector<RayBox> boxes;  // made in this order, boxes of 1 x 1 x 1
  float maxDistance;
  const char* expected;  // "" = nothing hit
  float distance = 0;    // when hit
};

TEST_F(PhysicsTest, RaycastNearestWinsTiesByCreationTable) {
  // The camera sits at z = -10 looking along +z; the screen centre looks at world (0, 0).
  const RayCase cases[] = {
      {"nearest of two", {{"Far", {0, 0, 5}}, {"Near", {0, 0, 2}}}, 100, "Near", 11.5f},
      {"tie goes to the earlier made", {{"First", {0.2f, 0, 2}}, {"Second", {0, 0.2f, 2}}}, 100, "First", 11.5f},
      {"beyond the maximum distance", {{"Box", {0, 0, 2}}}, 5, ""},
      {"disabled collider", {{"Off", {0, 0, 1}, false}, {"On", {0, 0, 4}}}, 100, "On", 13.5f},
      {"inactive object", {{"Hidden", {0, 0, 1}, true, false}}, 100, ""},
      {"behind the camera", {{"Behind", {0, 0, -20}}}, 100, ""},
      {"beside the point", {{"Aside", {0.6f, 0, 0}}}, 100, ""},
      {"edge of the box", {{"Edge", {0.5f, 0, 0}}}, 100, "Edge", 9.5f},
  };
  const Vec2 centre{540, 960};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = engine().CreateObject("Root");
    for (const auto& b : c.boxes) {
      GameObject* o = Box(b.name, b.pos, {1, 1, 1}, false, root);
      o->GetComponent<BoxCollider>()->SetEnabled(b.enabled);
      o->SetActive(b.active);
    }
    const std::optional<RaycastHit> hit = physics.RaycastFromCamera(centre, c.maxDistance);
    if (*c.expected == '\0') {
      EXPECT_FALSE(hit.has_value());
    } else {
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->collider->gameObject()->name(), c.expected);
      EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    }
    engine().Destroy(root);
    h.Step();
  }
}

TEST_F(PhysicsTest, RayAndUiHitNameTheSameHalfOfASquare) {
  // Both halves of a square share one position; each has an offset 48-box (left half: upper-left
  // quarter, right half: lower-right quarter) and a pointer-target image over the same quarter.
  for (const float turn : {0.0f, 90.0f, 45.0f}) {
    SCOPED_TRACE("board turned " + std::to_string(turn));
    GameObject* canvas = engine().CreateObject("Canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 1;
    HitTester::AddTo(canvas);
    GameObject* board = engine().CreateObject("Board", canvas);
    RectTransform::Ensure(board)->SetAnchoredPosition({40, -60});
    board->SetLocalRotationZ(turn);
    board->SetLocalScale({0.8f, 0.8f, 0.8f});
    std::vector<GameObject*> halves;
    for (const auto& [name, centre] : {std::pair{"7", Vec2{-25, 25}}, std::pair{"8", Vec2{25, -25}}}) {
      GameObject* half = engine().CreateObject(name, board);
      RectTransform* rt = RectTransform::Ensure(half);
      rt->SetSizeDelta({100, 100});
      rt->SetAnchoredPosition({100, -50});
      auto* box = half->AddComponent<BoxCollider>();
      box->center = {centre.x, centre.y, 0};
      box->size = {48, 48, 5};
      GameObject* look = engine().CreateObject("Look", half);
      RectTransform* lrt = RectTransform::Ensure(look);
      lrt->SetSizeDelta({48, 48});
      lrt->SetAnchoredPosition(centre);
      look->AddComponent<Image>();
      halves.push_back(half);
    }
    ui.LayoutNow();
    struct Probe {
      Vec2 local;  // in the square's own units
      const char* expected;
    };
    const Probe probes[] = {
        {{-25, 25}, "7"}, {{-45, 45}, "7"}, {{-5, 5}, "7"},   {{25, -25}, "8"}, {{45, -45}, "8"},
        {{5, -5}, "8"},   {{25, 25}, ""},   {{-25, -25}, ""}, {{0, 0}, ""},
    };
    for (const auto& p : probes) {
      SCOPED_TRACE("square point (" + std::to_string(p.local.x) + ", " + std::to_string(p.local.y) + ")");
      const Vec2 screen = Apply(ui.LocalToScreen(*halves[0]), p.local);
      const std::optional<RaycastHit> ray = physics.RaycastFromCamera(screen, 100.0f);
      GameObject* uiHit = ui.HitTest(screen);
      const std::string rayName = ray ? ray->collider->gameObject()->name() : "";
      const std::string uiName = uiHit && uiHit->parent() ? uiHit->parent()->name() : "";
      EXPECT_EQ(rayName, p.expected);
      EXPECT_EQ(uiName, p.expected);
      if (ray) {
        EXPECT_NEAR(ray->distance, 10.0f - 2.5f * canvas->localScale().z * 0.8f, 1e-3f);
      }
    }
    engine().Destroy(canvas);
    h.Step();
  }
}

// The editor's half-cells: both halves of a square cover the whole square, one keeping the triangle
// above the rising diagonal, the other the one below it; ray and pointer name the same half, points on
// the diagonal going to the upper-left half, on a turned and scaled board too.
TEST_F(PhysicsTest, HalfSquareCutsSplitOnTheRisingDiagonalForRayAndPointer) {
  for (const float turn : {0.0f, 90.0f, 30.0f}) {
    SCOPED_TRACE("board turned " + std::to_string(turn));
    GameObject* canvas = engine().CreateObject("Canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 1;
    HitTester::AddTo(canvas);
    GameObject* board = engine().CreateObject("Board", canvas);
    RectTransform::Ensure(board)->SetAnchoredPosition({-30, 20});
    board->SetLocalRotationZ(turn);
    board->SetLocalScale({0.7f, 0.7f, 0.7f});
    std::vector<GameObject*> halves;
    for (const auto& [name, cut] : {std::pair{"1", HalfSquare::UpperLeft}, std::pair{"2", HalfSquare::LowerRight}}) {
      GameObject* half = engine().CreateObject(name, board);
      RectTransform::Ensure(half)->SetAnchoredPosition({50, -50});
      auto* box = half->AddComponent<BoxCollider>();
      box->size = {100, 100, 5};
      box->rayCut = cut;
      GameObject* look = engine().CreateObject("Look", half);
      RectTransform::Ensure(look)->SetSizeDelta({100, 100});
      look->AddComponent<Image>()->hitCut = cut;
      halves.push_back(half);
    }
    // A copy keeps the cut.
    EXPECT_EQ(BoxCollider(*halves[1]->GetComponent<BoxCollider>()).rayCut, HalfSquare::LowerRight);
    ui.LayoutNow();
    struct Probe {
      Vec2 local;
      const char* expected;
    } probes[] = {{{-25, 25}, "1"}, {{-45, -40}, "1"}, {{40, 45}, "1"}, {{-2, 2}, "1"}, {{-49, -47}, "1"},
                  {{25, -25}, "2"}, {{45, 40}, "2"}, {{-40, -45}, "2"}, {{49, 47}, "2"}, {{2, -2}, "2"}, {{60, 0}, ""}};
    for (const Probe& p : probes) {
      SCOPED_TRACE("square point (" + std::to_string(p.local.x) + ", " + std::to_string(p.local.y) + ")");
      const Vec2 screen = Apply(ui.LocalToScreen(*halves[0]), p.local);
      const std::optional<RaycastHit> ray = physics.RaycastFromCamera(screen, 100.0f);
      GameObject* uiHit = ui.HitTest(screen);
      EXPECT_EQ(ray ? ray->collider->gameObject()->name() : "", p.expected);
      EXPECT_EQ(uiHit && uiHit->parent() ? uiHit->parent()->name() : "", p.expected);
    }
    engine().Destroy(canvas);
    h.Step();
  }
}

}  // namespace
}  // namespace pel::test
