// Materials on images: the built-in shaders turn a material's named parameters into two-texture fills
// (one command each, sized to the image on screen), writes to a shared material reach every image in the
// next frame, and other shaders draw the plain quad. Also the raw image's region and the text shadow.
#include <string>

#include "platform/ui/material_fill.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

class MaterialTest : public UiTest {
 protected:
  void SetUp() override { canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f); }  // canvas units are pixels
  // The fills of the last frame, in draw order.
  const std::vector<MaskedFill>& Fills() const { return ui.drawList().fills; }
  GameObject* canvas = nullptr;
};

TEST_F(MaterialTest, PuzzleShaderReadsPictureMaskTintFadeAndOutline) {
  Image* cell = MakeImage(canvas, "Cell", {0, 0}, {100, 80}, Color{0.2f, 0.4f, 0.6f, 1});
  auto mat = std::make_shared<Material>(kPuzzleShader);
  mat->SetTexture("_MainTex", 5);
  mat->SetTextureScale("_MainTex", {0.25f, 0.25f});
  mat->SetTextureOffset("_MainTex", {0.625f, 0});
  mat->SetTexture("_MarkTex", 6);
  mat->SetTextureScale("_MarkTex", {0, 1});
  mat->SetColor("_Color", Color{1, 0, 0, 1});
  mat->SetFloat("_Alpha", 0.35f);
  mat->SetFloat("_OutlineWidth", 3);
  cell->material = mat;
  h.Step();
  ASSERT_EQ(Fills().size(), 1u);
  const MaskedFill& f = Fills()[0];
  EXPECT_EQ(f.shape, FillShape::Cell);
  EXPECT_EQ(f.main, (FillTexture{5, 0.25f, 0.25f, 0.625f, 0}));
  EXPECT_EQ(f.mask, (FillTexture{6, 0, 1, 0, 0}));
  EXPECT_EQ(f.tint, (Rgba8{255, 0, 0, 255}));  // the material's colour, not the image's
  EXPECT_FLOAT_EQ(f.alpha, 0.35f);
  EXPECT_FLOAT_EQ(f.outlineWidth, 3.0f);
  EXPECT_EQ(f.width, 100);
  EXPECT_EQ(f.height, 80);
  // One quad over the image's screen rect, its own command.
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].fill, 0);
  EXPECT_NEAR(list.vertices[0].x, 490, 1e-3f);
  EXPECT_NEAR(list.vertices[0].y, 920, 1e-3f);
  // Twice the size on screen: a picture twice as large, outline width in canvas units.
  cell->gameObject()->SetLocalScale({2, 2, 1});
  h.Step();
  EXPECT_EQ(Fills()[0].width, 200);
  EXPECT_FLOAT_EQ(Fills()[0].outlineWidth, 6.0f);
}

TEST_F(MaterialTest, HexagonShaderEdgesObstacleTintAndFade) {
  struct Row {
    const char* off[2];  // edge parameters set to 0
    float obstacle;
    std::uint8_t edges;
    bool tinted;
  };
  const Row rows[] = {
      {{nullptr, nullptr}, 0, kHexAllEdges, false},
      {{"_Top", "_BottomLeft"}, 0, kHexAllEdges & ~(kHexTop | kHexBottomLeft), false},
      {{"_TopRight", "_Bottom"}, 1, kHexAllEdges & ~(kHexTopRight | kHexBottom), true},
      {{"_TopLeft", "_BottomRight"}, 0.5f, kHexAllEdges & ~(kHexTopLeft | kHexBottomRight), false},
  };
  Image* cell = MakeImage(canvas, "Hex", {0, 0}, {100, 87});
  for (const Row& r : rows) {
    auto mat = std::make_shared<Material>(kHexagonShader);
    for (const char* name : r.off)
      if (name) mat->SetFloat(name, 0);
    mat->SetFloat("_Obstacle", r.obstacle);
    mat->SetColor("_Color", Color{0.5f, 0.5f, 1, 1});
    mat->SetFloat("_Alpha", 0);
    cell->material = mat;
    h.Step();
    ASSERT_EQ(Fills().size(), 1u);
    const MaskedFill& f = Fills()[0];
    EXPECT_EQ(f.shape, FillShape::Hexagon);
    EXPECT_EQ(f.bevelEdges, r.edges) << (r.off[0] ? r.off[0] : "all");
    EXPECT_EQ(f.tinted, r.tinted) << r.obstacle;
    EXPECT_FLOAT_EQ(f.alpha, 0.0f);  // hidden cells still take their place in the list
    EXPECT_FLOAT_EQ(f.bevelWidth, kBevelShare * 87);
  }
}

TEST_F(MaterialTest, SharedWritesReachEveryImageUntilCopiedAndOtherShadersDrawPlainQuads) {
  auto mat = std::make_shared<Material>(kPuzzleShader);
  Image* a = MakeImage(canvas, "A", {-100, 0}, {50, 50});
  Image* b = MakeImage(canvas, "B", {100, 0}, {50, 50});
  a->material = b->material = mat;
  mat->SetFloat("_Alpha", 0.5f);
  h.Step();
  ASSERT_EQ(Fills().size(), 2u);
  EXPECT_FLOAT_EQ(Fills()[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(Fills()[1].alpha, 0.5f);
  b->material = b->material->Copy();
  mat->SetFloat("_Alpha", 0.25f);
  h.Step();
  EXPECT_FLOAT_EQ(Fills()[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(Fills()[1].alpha, 0.5f);
  // A group's transparency fades the fill's corners.
  a->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  h.Step();
  EXPECT_EQ(ui.drawList().vertices[0].color, (Rgba8{255, 255, 255, 128}));
  // A shader that is not built in: the image's own quad.
  a->material = b->material = std::make_shared<Material>("Default");
  h.Step();
  EXPECT_TRUE(Fills().empty());
  EXPECT_EQ(ui.drawList().vertices.size(), 8u);
}

TEST_F(MaterialTest, RawImageShowsItsUvRegionFromTheBottomLeft) {
  RectTransform* rt = MakeRect(canvas, "Raw", {0, 0}, {40, 20});
  auto* raw = rt->gameObject()->AddComponent<RawImage>();
  raw->texture = 3;
  raw->uvRect = RectF{0.25f, 0, 0.5f, 0.5f};  // the lower middle of the texture
  h.Step();
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.commands[0].texture, 3u);
  // Top-left corner on screen samples (0.25, 0.5) from the texture's top; bottom-right (0.75, 1).
  EXPECT_FLOAT_EQ(list.vertices[0].u, 0.25f);
  EXPECT_FLOAT_EQ(list.vertices[0].v, 0.5f);
  EXPECT_FLOAT_EQ(list.vertices[2].u, 0.75f);
  EXPECT_FLOAT_EQ(list.vertices[2].v, 1.0f);
  EXPECT_NEAR(list.vertices[0].x, 520, 1e-3f);
  EXPECT_NEAR(list.vertices[2].y, 970, 1e-3f);
}

TEST_F(MaterialTest, TextShadowIsOneCopyBehindMovedByItsDistance) {
  ASSERT_TRUE(ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok());
  RectTransform* rt = MakeRect(canvas, "Label", {0, 0}, {400, 100});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = "A";
  t->fontSize = 40;
  h.Step();
  ASSERT_EQ(ui.drawList().vertices.size(), 4u);
  const float x = ui.drawList().vertices[0].x, y = ui.drawList().vertices[0].y;
  t->shadow = true;
  t->shadowColor = Color{0, 0, 1, 1};
  t->shadowDistance = {4, -6};  // right 4, down 6
  h.Step();
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices[0].color, (Rgba8{0, 0, 255, 255}));
  EXPECT_NEAR(list.vertices[0].x, x + 4, 1e-3f);
  EXPECT_NEAR(list.vertices[0].y, y + 6, 1e-3f);  // the draw list's y runs down
  EXPECT_EQ(list.vertices[4].color, kWhite);
  EXPECT_NEAR(list.vertices[4].x, x, 1e-3f);
}

}  // namespace
}  // namespace pel::test
