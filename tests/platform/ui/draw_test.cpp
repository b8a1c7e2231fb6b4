// Draw-list emission: canvas order by sorting layer and order, pre-order inside, depth not changing the
// order, skipped inactive / disabled / transparent graphics, group transparency multiplying down, filled
// images and texts through the glyph atlas.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace pel::test {
namespace {

// Checks the draw list a canvas tree turns into, mostly by its vertices rather than by pictures.
// Each case builds objects under the fixture's canvas, steps a frame so that layout and drawing
// run, and then reads `ui.drawList()`. Changes made after a step show in the list only after the
// next one. The canvas comes from the fixture's set-up, which the text cases extend with a font.
// At this canvas size one unit is one pixel, so canvas (0, 0) lies at screen (540, 960).
Color C(float r, float g, float b) { return Color{r, g, b, 1}; }

// The colour of each quad in list order, as "r,g,b,a" of its first corner (images only).
std::vector<std::string> QuadColours(const DrawList& list) {
  // Takes four vertices as one quad, so a list holding shapes with another vertex count would give
  // misaligned entries. A trailing group of fewer than four is left out, and an empty list gives
  // an empty result.
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
    const Rgba8 c = list.vertices[i].color;
    out.push_back(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                  std::to_string(c.a));
  }
  return out;
}

// Gives each case an empty root canvas, made anew in set-up because the expected lists count every
// quad drawn.
class DrawTest : public UiTest {
 protected:
  void SetUp() override { canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f); }
  GameObject* canvas = nullptr;
};

// The sorting layer is compared before the order: "Front" has order 2 and "UiLayer" order 5, yet
// yellow comes after cyan because its layer ranks higher. Blue, at -5 on the default layer, moves
// ahead of the root canvas although it was created late. What stays in the root canvas keeps
// hierarchy order, a parent before its child: red, green, dark green, magenta, white.
TEST_F(DrawTest, CanvasesByLayerAndOrderThenPreOrderInside) {
  MakeImage(canvas, "Red", {0, 0}, {10, 10}, C(1, 0, 0));
  Image* front = MakeImage(canvas, "Front", {0, 0}, {10, 10}, C(1, 1, 0));
  auto* fc = front->gameObject()->AddComponent<Canvas>();
  fc->overrideSorting = true;
  fc->sortingLayerName = "FrontLayer";
  fc->sortingOrder = 2;
  Image* layer = MakeImage(canvas, "UiLayer", {0, 0}, {10, 10}, C(0, 1, 1));
  auto* lc = layer->gameObject()->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingLayerName = "UI layer";
  lc->sortingOrder = 5;
  Image* green = MakeImage(canvas, "Green", {0, 0}, {10, 10}, C(0, 1, 0));
  MakeImage(green->gameObject(), "GreenChild", {0, 0}, {5, 5}, C(0, 0.5f, 0));
  Image* back = MakeImage(canvas, "Back", {0, 0}, {10, 10}, C(0, 0, 1));
  auto* bc = back->gameObject()->AddComponent<Canvas>();
  bc->overrideSorting = true;
  bc->sortingOrder = -5;
  // A nested canvas without override draws in its hierarchy place.
  Image* inPlace = MakeImage(canvas, "InPlace", {0, 0}, {10, 10}, C(1, 0, 1));
  // The order of 100 has no effect while `overrideSorting` is off, so magenta stays between the
  // green child and white.
  inPlace->gameObject()->AddComponent<Canvas>()->sortingOrder = 100;
  MakeImage(canvas, "Last", {0, 0}, {10, 10}, C(1, 1, 1));
  h.Step();
  EXPECT_EQ(QuadColours(ui.drawList()),
            (std::vector<std::string>{"0,0,255,255", "255,0,0,255", "0,255,0,255", "0,128,0,255", "255,0,255,255",
                                      "255,255,255,255", "0,255,255,255", "255,255,0,255"}));
}

TEST_F(DrawTest, DepthNeverChangesTheOrder) {
  MakeImage(canvas, "A", {0, 0}, {10, 10}, C(1, 0, 0));
  Image* b = MakeImage(canvas, "B", {0, 0}, {10, 10}, C(0, 1, 0));
  MakeImage(canvas, "C", {0, 0}, {10, 10}, C(0, 0, 1));
  // Moves the middle image along z only; its sibling position still decides, so green stays
  // second.
  RectTransform::Of(b->gameObject())->SetAnchoredPosition3D({0, 0, -100});
  h.Step();
  EXPECT_EQ(QuadColours(ui.drawList()),
            (std::vector<std::string>{"255,0,0,255", "0,255,0,255", "0,0,255,255"}));
}

// Only "Outer" and "Inner" leave quads. Their alphas are 0.5 x 255 = 127.5, rounded to 128, and
// 0.5 x 0.5 x 255 = 63.75, rounded to 64.
TEST_F(DrawTest, InactiveDisabledAndTransparentAreSkippedAndGroupsMultiply) {
  MakeImage(canvas, "Inactive", {0, 0}, {10, 10}, C(1, 0, 0))->gameObject()->SetActive(false);
  MakeImage(canvas, "Disabled", {0, 0}, {10, 10}, C(1, 0, 0))->SetEnabled(false);
  MakeImage(canvas, "Clear", {0, 0}, {10, 10}, Color{1, 0, 0, 0});
  Image* hidden = MakeImage(canvas, "Hidden", {0, 0}, {10, 10}, C(1, 0, 0));
  // The image's own colour is opaque here; the group alone brings its alpha to 0.
  hidden->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;
  Image* outer = MakeImage(canvas, "Outer", {0, 0}, {10, 10}, C(0, 0, 1));
  outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* inner = MakeImage(outer->gameObject(), "Inner", {0, 0}, {10, 10}, C(0, 1, 0));
  inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* ic = inner->gameObject()->AddComponent<Canvas>();  // through a nested canvas too
  ic->overrideSorting = true;
  ic->sortingOrder = 1;
  Image* off = MakeImage(canvas, "OffCanvas", {0, 0}, {10, 10}, C(1, 0, 0));
  // Disabling the canvas also drops the image on the same object, though that image is itself
  // enabled.
  off->gameObject()->AddComponent<Canvas>()->SetEnabled(false);
  h.Step();
  EXPECT_EQ(QuadColours(ui.drawList()), (std::vector<std::string>{"0,0,255,128", "0,255,0,64"}));
}

TEST_F(DrawTest, ImageQuadCoversItsScreenRect) {
  Image* img = MakeImage(canvas, "Img", {100, 200}, {40, 20}, C(1, 0, 0));
  h.Step();
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  // Top-left corner first, y down: canvas (80, 210) -> screen (620, 1920 - 1170).
  EXPECT_NEAR(list.vertices[0].x, 540 + 80, 1e-3f);
  EXPECT_NEAR(list.vertices[0].y, 1920 - (960 + 210), 1e-3f);
  // Vertex 2 is the corner diagonal to vertex 0, the bottom right: canvas (120, 190) becomes
  // screen (660, 770).
  EXPECT_NEAR(list.vertices[2].x, 540 + 120, 1e-3f);
  EXPECT_NEAR(list.vertices[2].y, 1920 - (960 + 190), 1e-3f);
  // Unlike the vertices, this rectangle counts y upwards from the screen's bottom: its origin is
  // the lower-left corner, 540 + 80 = 620 and 960 + 190 = 1150.
  const RectF r = ui.ScreenRect(*img->gameObject());
  EXPECT_NEAR(r.x, 620, 1e-3f);
  EXPECT_NEAR(r.y, 1150, 1e-3f);
}

TEST_F(DrawTest, SpriteRegionAndNativeSize) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = ui.textures().Add(PixelImage(64, 32, kWhite), TextureFilter::Nearest);
  // The region is x, y, width, height in texture fractions: the right half, so u runs from 0.5 to
  // 1 and v from 0 to 1.
  sprite->uv = {0.5f, 0, 0.5f, 1};
  sprite->sizePx = {32, 32};
  sprite->pixelsPerUnit = 200;
  Image* img = MakeImage(canvas, "Icon", {0, 0}, {1, 1});
  img->sprite = sprite;
  img->SetNativeSize();
  // Native size divides by the sprite's density: 32 pixels at 200 per unit, with 100 canvas units
  // to one sprite unit, give 16. It replaces the 1 x 1 size set at creation.
  EXPECT_EQ(RectTransform::Of(img->gameObject())->sizeDelta(), (Vec2{16, 16}));
  h.Step();
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.commands[0].texture, sprite->texture);
  EXPECT_NEAR(list.vertices[0].u, 0.5f, 1e-6f);  // top-left corner samples the region's top-left
  EXPECT_NEAR(list.vertices[0].v, 0.0f, 1e-6f);
  EXPECT_NEAR(list.vertices[2].u, 1.0f, 1e-6f);
  EXPECT_NEAR(list.vertices[2].v, 1.0f, 1e-6f);
}

TEST_F(DrawTest, FilledImages) {
  Image* img = MakeImage(canvas, "Clock", {0, 0}, {100, 100}, C(1, 1, 1));
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillAmount = 0.25f;
  h.Step();
  // Centre, top middle, the top-right corner and the right middle: two triangles.
  ASSERT_EQ(ui.drawList().indices.size(), 6u);
  // A quarter turn runs clockwise from the top and ends at the right middle, so the last of the
  // fan's four points is (590, 960).
  const DrawVertex& end = ui.drawList().vertices[3];
  EXPECT_NEAR(end.x, 540 + 50, 1e-3f);
  EXPECT_NEAR(end.y, 960, 1e-3f);
  // An amount of 0 must emit no triangles at all, not a degenerate one.
  img->fillAmount = 0;
  h.Step();
  EXPECT_TRUE(ui.drawList().indices.empty());
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.5f;
  h.Step();
  ASSERT_EQ(ui.drawList().vertices.size(), 4u);
  EXPECT_NEAR(ui.drawList().vertices[1].x, 540, 1e-3f);  // right edge at the middle
  // The texture is cropped with the shape, not squeezed into it: half the width shows u from 0 to
  // 0.5.
  EXPECT_NEAR(ui.drawList().vertices[1].u, 0.5f, 1e-6f);
}

TEST_F(DrawTest, SharedMaterialWritesReachEveryUserUntilCopied) {
  auto mat = std::make_shared<Material>("Puzzle");
  Image* a = MakeImage(canvas, "A", {0, 0}, {10, 10});
  Image* b = MakeImage(canvas, "B", {0, 0}, {10, 10});
  a->material = b->material = mat;
  mat->SetTexture("_MainTex", 7);
  EXPECT_EQ(b->material->GetTexture("_MainTex")->texture, 7u);
  // From here `b` has its own material, so the `_Alpha` write through `a` leaves it unset and the
  // read below returns the fallback of 1.
  b->material = b->material->Copy();
  a->material->SetFloat("_Alpha", 0.35f);
  EXPECT_EQ(b->material->GetFloat("_Alpha", 1.0f), 1.0f);
  EXPECT_EQ(a->material->GetFloat("_Alpha"), 0.35f);
  // A copied object shares the material.
  GameObject* copy = engine().Instantiate(*a->gameObject(), canvas);
  EXPECT_EQ(copy->GetComponent<Image>()->material, mat);
  // A registered shader draws instead of the plain quad.
  int calls = 0, shared = 0;
  // The callback only counts and adds nothing to the draw context, so an empty vertex list
  // afterwards proves that the plain quads were replaced and not drawn as well.
  ui.RegisterShader("Puzzle", [&](const Image&, const Material& m, DrawContext&) {
    ++calls;
    shared += m.GetFloat("_Alpha") == 0.35f ? 1 : 0;
  });
  h.Step();
  EXPECT_EQ(calls, 3);   // a, b (its own copy keeps the shader) and a's copy
  EXPECT_EQ(shared, 2);  // a and its copy see the shared write
  EXPECT_TRUE(ui.drawList().vertices.empty());
}

class TextTest : public DrawTest {
 protected:
  // The base set-up must run first, since it creates the canvas the labels hang from. A font that
  // fails to load stops the case here rather than in a later glyph count.
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok());
  }
};

TEST_F(TextTest, TextDrawsGlyphsFromTheAtlas) {
  RectTransform* rt = MakeRect(canvas, "Label", {0, 0}, {400, 100});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = "Hello";
  t->fontSize = 40;
  h.Step();
  const DrawList& list = ui.drawList();
  // One quad for each of the five letters.
  ASSERT_EQ(list.vertices.size(), 5u * 4u);
  ASSERT_FALSE(list.commands.empty());
  EXPECT_NE(list.commands[0].texture, kWhiteTexture);
  EXPECT_NE(ui.textures().Find(list.commands[0].texture), nullptr);
  EXPECT_EQ(TextOf(*rt->gameObject()), "Hello");
}

TEST_F(TextTest, OutlineAddsFourCopiesBehindTheText) {
  RectTransform* rt = MakeRect(canvas, "Label", {0, 0}, {400, 100});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = "A";
  t->fontSize = 40;
  t->outline = true;
  t->outlineColor = Color{0, 0, 0, 1};
  t->outlineDistance = {5, -5};
  h.Step();
  const DrawList& list = ui.drawList();
  // Four outline copies and the letter itself make five quads. The copies come first so that the
  // letter covers them, which puts its first vertex at 4 x 4 = 16.
  ASSERT_EQ(list.vertices.size(), 5u * 4u);
  EXPECT_EQ(list.vertices[0].color, (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(list.vertices[16].color, (Rgba8{255, 255, 255, 255}));
}

TEST_F(TextTest, BestFitStaysAtOrBelowItsMaximum) {
  RectTransform* rt = MakeRect(canvas, "Cell", {0, 0}, {100, 100});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->fontSize = 70;
  t->bestFit = true;
  t->bestFitMax = 70;
  t->text = "7";
  h.Step();
  // A single digit fits the 100 x 100 box at the maximum, so best fit leaves the size at 70; the
  // long label then has to shrink, but not below `bestFitMin`.
  EXPECT_EQ(t->lastFontSize(), 70);
  t->text = "a much longer label than fits";
  h.Step();
  EXPECT_LT(t->lastFontSize(), 70);
  EXPECT_GE(t->lastFontSize(), t->bestFitMin);
}

TEST_F(TextTest, TextIsAPointerTargetUnlessMarked) {
  // A label over a panel beside the button, and a label inside the button.
  MakeImage(canvas, "Panel", {-200, 0}, {300, 200});
  RectTransform* over = MakeRect(canvas, "Over", {-200, 0}, {300, 100});
  Text* overText = over->gameObject()->AddComponent<Text>();
  overText->text = "Over";
  Image* button = MakeImage(canvas, "Button", {200, 0}, {300, 200});
  button->gameObject()->AddComponent<Button>();
  RectTransform* label = MakeRect(button->gameObject(), "Label", {0, 0}, {300, 100});
  label->gameObject()->AddComponent<Text>()->text = "Play";
  // Hit testing needs rectangles, and no frame has been stepped yet to lay them out.
  ui.LayoutNow();
  const float s = canvas->GetComponent<Canvas>()->scaleFactor();
  // Takes a canvas x on the middle row, scales it to screen pixels and names the topmost object
  // hit, or gives "-" where nothing is.
  auto at = [&](float x) {
    GameObject* o = ui.HitTest({540 + x * s, 960});
    return o ? o->name() : std::string("-");
  };
  EXPECT_EQ(at(-200), "Over") << "a text is hit like any graphic";
  EXPECT_EQ(at(200), "Label");
  int clicks = 0;
  button->gameObject()->GetComponent<Button>()->AddListener([&] { ++clicks; });
  // Press and release go in separate frames at the same point. The label receives the hit, and the
  // click still reaches the button on its parent.
  h.Step({InputEvent::PointerDown(0, {540 + 200 * s, 960})});
  h.Step({InputEvent::PointerUp(0, {540 + 200 * s, 960})});
  EXPECT_EQ(clicks, 1) << "a label inside a button still clicks it";
  overText->raycastTarget = false;  // marked "not a pointer target": what lies below is hit
  EXPECT_EQ(at(-200), "Panel");
}

}  // namespace
}  // namespace pel::test
