// Clipping: the camera viewport and the clippers on the way down limit what a graphic draws (the command's
// clip rectangle) and where it can be hit; areas intersect; a new component clips by implementing Clipper.
#include <optional>
#include <string>

#include "platform/ui/clipper.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

// The clip of the draw command that holds the quad whose first corner has this colour; nothing when no
// quad of that colour was emitted.
std::optional<ClipRect> ClipOfColour(const DrawList& list, Rgba8 colour) {
  for (const DrawCommand& cmd : list.commands)
    for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; i += 6)
      if (list.vertices[list.indices[i]].color == colour) return cmd.clip;
  return std::nullopt;
}

TEST(ScreenClip, AreaToDrawClipTable) {
  struct Row {
    ScreenClip area;
    ClipRect want;  // target 100 pixels high
  };
  const Row rows[] = {
      {ScreenClip{}, ClipRect::Full()},
      {ScreenClip::Of({10, 20, 30, 40}), ClipRect{10, 40, 30, 40}},   // y flips: top row 100 - 60
      {ScreenClip::Of({10.4f, 0, 5.2f, 10}), ClipRect{10, 90, 6, 10}},  // centres 10.5 .. 15.5 are inside
      {ScreenClip::Of({10.6f, 0, 5.0f, 10}), ClipRect{11, 90, 5, 10}},  // 10.5 lies left of 10.6
      {ScreenClip::Of({5, 5, 0, 0}), ClipRect{5, 95, 0, 0}},           // empty stays empty
  };
  for (const Row& r : rows) EXPECT_EQ(r.area.ToDrawClip(100), r.want) << r.area.area.x << "," << r.area.area.w;
  // Intersections, and the open right and top edges.
  const ScreenClip a = ScreenClip::Of({0, 0, 100, 100}), b = ScreenClip::Of({50, -20, 100, 60});
  EXPECT_EQ(a.Intersect(b).area, (RectF{50, 0, 50, 40}));
  EXPECT_EQ(a.Intersect(ScreenClip::Of({200, 0, 10, 10})).area.w, 0.0f);
  EXPECT_TRUE(a.Contains({0, 0}));
  EXPECT_FALSE(a.Contains({100, 50}));
  EXPECT_FALSE(a.Contains({50, 100}));
  EXPECT_TRUE(ScreenClip{}.Contains({-1e6f, 1e6f}));
}

class ClipTest : public UiTest {
 protected:
  void SetUp() override { canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f); }  // canvas units are pixels
  // Screen point of canvas point (x, y): the canvas is centred.
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  std::string HitAt(float x, float y) {
    GameObject* o = ui.HitTest(P(x, y));
    return o ? o->name() : "-";
  }
  GameObject* canvas = nullptr;
};

TEST_F(ClipTest, TheCameraViewportClipsDrawingAndHits) {
  MakeImage(canvas, "Bg", {0, 0}, {4000, 4000}, Color{1, 0, 0, 1});
  h.Step();
  EXPECT_EQ(ClipOfColour(ui.drawList(), {255, 0, 0, 255}), ClipRect::Full());  // whole-screen viewport
  // Bars of 10 % at the bottom and top (a safe area): the background stops at them.
  ui.camera().viewport = RectF{0, 0.1f, 1, 0.8f};
  h.Step();
  EXPECT_EQ(ClipOfColour(ui.drawList(), {255, 0, 0, 255}), (ClipRect{0, 192, 1080, 1536}));
  // Canvas (0, 0) is still the screen centre; the bars take no hits.
  EXPECT_EQ(ui.HitTest({540, 960}), canvas->Find("Bg"));
  EXPECT_EQ(ui.HitTest({540, 100}), nullptr);
  EXPECT_EQ(ui.HitTest({540, 1900}), nullptr);
  EXPECT_EQ(ui.HitTest({540, 193}), canvas->Find("Bg"));
}

TEST_F(ClipTest, RectMasksClipTheirSubtreeNestAndMaskHits) {
  MakeImage(canvas, "Under", {0, 0}, {1000, 1000}, Color{0, 0, 1, 1});
  Image* panel = MakeImage(canvas, "Panel", {0, 0}, {200, 200}, Color{0, 1, 0, 1});
  auto* mask = panel->gameObject()->AddComponent<RectMask>();
  MakeImage(panel->gameObject(), "Big", {0, 0}, {600, 600}, Color{1, 0, 0, 1});
  Image* inner = MakeImage(panel->gameObject(), "Inner", {80, 0}, {100, 100}, Color{1, 1, 0, 1});
  inner->gameObject()->AddComponent<RectMask>();
  MakeImage(inner->gameObject(), "InnerChild", {0, 0}, {300, 300}, Color{1, 0, 1, 1});
  MakeImage(panel->gameObject(), "Away", {1000, 0}, {50, 50}, Color{0, 1, 1, 1});
  h.Step();
  const DrawList& list = ui.drawList();
  EXPECT_EQ(ClipOfColour(list, {0, 0, 255, 255}), ClipRect::Full());             // outside the mask
  EXPECT_EQ(ClipOfColour(list, {0, 255, 0, 255}), (ClipRect{440, 860, 200, 200}));  // the mask's own graphic
  EXPECT_EQ(ClipOfColour(list, {255, 0, 0, 255}), (ClipRect{440, 860, 200, 200}));
  // The inner mask spans x 570..670; only 570..640 lies inside the outer one.
  EXPECT_EQ(ClipOfColour(list, {255, 0, 255, 255}), (ClipRect{570, 910, 70, 100}));
  EXPECT_EQ(ClipOfColour(list, {0, 255, 255, 255}), std::nullopt);  // clipped away: not emitted
  struct Row {
    float x, y;
    const char* want;
  };
  const Row rows[] = {
      {0, 0, "Big"},              // inside the mask
      {250, 0, "Under"},          // Big reaches here, but the mask hides it
      {90, 0, "InnerChild"},      // inside both masks
      {60, 60, "Big"},            // outside the inner mask, InnerChild hidden there
      {1000, 0, "-"},             // Away is clipped away and Under ends at 500
      {99, 99, "Big"},            // the mask's last pixel
      {100, 0, "Under"},          // its right edge is outside
  };
  for (const Row& r : rows) EXPECT_EQ(HitAt(r.x, r.y), r.want) << r.x << "," << r.y;
  // A disabled mask limits nothing.
  mask->SetEnabled(false);
  h.Step();
  EXPECT_EQ(ClipOfColour(ui.drawList(), {255, 0, 0, 255}), ClipRect::Full());
  EXPECT_EQ(HitAt(250, 0), "Big");
}

// A component of another kind that limits its subtree to the left half of the screen while `on`.
class LeftHalfClipper final : public ComponentT<LeftHalfClipper>, public Clipper {
 public:
  bool on = true;
  std::optional<RectF> ClipArea(const Affine2D&, const Rect2&) const override {
    if (!on) return std::nullopt;
    return RectF{0, 0, 540, 1920};
  }
};

TEST_F(ClipTest, ANewComponentClipsByImplementingTheInterface) {
  GameObject* holder = MakeRect(canvas, "Holder", {0, 0}, {100, 100})->gameObject();
  auto* clipper = holder->AddComponent<LeftHalfClipper>();
  MakeImage(holder, "Wide", {0, 0}, {400, 100}, Color{1, 0, 0, 1});
  h.Step();
  EXPECT_EQ(ClipOfColour(ui.drawList(), {255, 0, 0, 255}), (ClipRect{0, 0, 540, 1920}));
  EXPECT_EQ(HitAt(-100, 0), "Wide");
  EXPECT_EQ(HitAt(100, 0), "-");
  clipper->on = false;
  h.Step();
  EXPECT_EQ(ClipOfColour(ui.drawList(), {255, 0, 0, 255}), ClipRect::Full());
  EXPECT_EQ(HitAt(100, 0), "Wide");
}

}  // namespace
}  // namespace pel::test
