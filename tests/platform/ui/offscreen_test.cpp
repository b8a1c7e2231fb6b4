// Off-screen cameras: a root canvas bound to one is laid out in its view and drawn only into its render
// texture, in the draw stage, on a fresh transparent picture, culled by layer, read back as RGBA8; it never
// shows or takes hits on the screen; a dropped render texture leaves the texture store.
#include <memory>

#include "platform/ui/offscreen_camera.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

class OffscreenTest : public UiTest {
 protected:
  void SetUp() override {
    screen = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    GameObject* camObj = engine().CreateObject("RTCamera");
    camera = camObj->AddComponent<OffscreenCamera>();
    camera->orthographicSize = 1.0f;  // 200 pixels high: 100 pixels per world unit
    camera->cullingMask = 1u << 8;
    target = std::make_shared<RenderTexture>(244, 200);
    camera->targetTexture = target;
    rig = engine().CreateObject("RTCanvas");
    RectTransform::Ensure(rig);
    rig->AddComponent<Canvas>()->targetCamera = camera;
    HitTester::AddTo(rig);
  }
  // An image of the rig on `layer`, in canvas units (the rig's canvas is the texture's size, centred).
  Image* RigImage(const std::string& name, Vec2 pos, Vec2 size, Color c, int layer) {
    Image* img = MakeImage(rig, name, pos, size, c);
    img->gameObject()->SetLayer(layer);
    return img;
  }
  GameObject* screen = nullptr;
  OffscreenCamera* camera = nullptr;
  RenderTexturePtr target;
  GameObject* rig = nullptr;
};

TEST_F(OffscreenTest, BoundCanvasDrawsIntoTheTextureCulledByLayerAndNeverOnTheScreen) {
  MakeImage(screen, "ScreenBg", {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  RigImage("Cell", {-50, 0}, {40, 40}, Color{1, 0, 0, 1}, 8);
  RigImage("Hidden", {50, 0}, {40, 40}, Color{0, 1, 0, 1}, 0);  // not on the camera's layer
  EXPECT_EQ(target->ReadPixels(), PixelImage(244, 200));         // transparent black before the first draw
  h.Step();
  EXPECT_EQ(rig->GetComponent<RectTransform>()->rect().size(), (Vec2{244, 200}));
  const PixelImage pic = target->ReadPixels();
  ASSERT_EQ(pic.width, 244);
  ASSERT_EQ(pic.height, 200);
  // Canvas (-50, 0) is pixel (122 - 50, 100); the cell covers 52..91 x 80..119.
  struct Row {
    int x, y;
    Rgba8 want;
  };
  const Row rows[] = {{72, 100, {255, 0, 0, 255}}, {52, 80, {255, 0, 0, 255}}, {51, 80, kTransparent},
                      {91, 119, {255, 0, 0, 255}}, {92, 100, kTransparent},    {172, 100, kTransparent},
                      {0, 0, kTransparent}};
  for (const Row& r : rows) EXPECT_EQ(pic.At(r.x, r.y), r.want) << r.x << "," << r.y;
  // The screen shows only its own canvas and the pointer never reaches the rig.
  ASSERT_EQ(ui.drawList().vertices.size(), 4u);
  EXPECT_EQ(ui.drawList().vertices[0].color, (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(ui.HitTest({540, 960}), screen->Find("ScreenBg"));
  // The layer mask on: both; the texture id stays and the store holds the new picture.
  const TextureId id = target->texture();
  ASSERT_NE(id, kWhiteTexture);
  camera->cullingMask |= 1u;
  h.Step();
  EXPECT_EQ(target->ReadPixels().At(172, 100), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(target->texture(), id);
  EXPECT_EQ(ui.textures().Find(id)->image, target->pixels());
}

TEST_F(OffscreenTest, AFreshTargetStartsClearADisabledCameraDrawsNothingAndDroppedTexturesLeaveTheStore) {
  Image* cell = RigImage("Cell", {0, 0}, {244, 200}, Color{1, 1, 1, 0.5f}, 8);
  camera->backgroundColor = Rgba8{0, 0, 0, 0};
  h.Step();
  // Blended "over" transparent black, as the presenters blend: colour and alpha both scaled.
  EXPECT_EQ(target->ReadPixels().At(10, 10), (Rgba8{128, 128, 128, 128}));
  const TextureId oldId = target->texture();
  // Switched off: its picture stays as drawn.
  camera->SetEnabled(false);
  cell->color = Color{1, 0, 0, 1};
  h.Step();
  EXPECT_EQ(target->ReadPixels().At(10, 10), (Rgba8{128, 128, 128, 128}));
  // A fresh copy of the texture as target: drawn from clear, the old one's store entry goes once dropped.
  camera->targetTexture = std::make_shared<RenderTexture>(244, 200);
  target.reset();
  camera->SetEnabled(true);
  cell->color = Color{0, 1, 0, 0.25f};
  h.Step();
  EXPECT_EQ(camera->targetTexture->ReadPixels().At(10, 10), (Rgba8{0, 64, 0, 64}));
  EXPECT_EQ(ui.textures().Find(oldId), nullptr);
  // A raw image on the screen shows the render texture in the same frame it is drawn.
  RectTransform* rt = MakeRect(screen, "Thumb", {0, 0}, {244, 200});
  rt->gameObject()->AddComponent<RawImage>()->texture = camera->targetTexture->texture();
  h.Step();
  ASSERT_FALSE(ui.drawList().commands.empty());
  EXPECT_EQ(ui.drawList().commands.back().texture, camera->targetTexture->texture());
}

// With the screen's drawing off (a host that presents nothing), the draw stage still draws the off-screen
// cameras, the screen's list keeps its last contents, and an asked-for draw gives what a drawn frame gives.
TEST_F(OffscreenTest, WithTheScreenOffOnlyOffscreenCamerasDrawAndAnAskedDrawMatchesADrawnFrame) {
  Image* bg = MakeImage(screen, "ScreenBg", {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  RigImage("Cell", {0, 0}, {244, 200}, Color{1, 0, 0, 1}, 8);
  h.Step();
  const DrawList first = ui.drawList();
  ui.SetDrawScreen(false);
  bg->color = Color{0, 1, 0, 1};
  rig->Find("Cell")->GetComponent<Image>()->color = Color{1, 1, 0, 1};
  h.Step();
  EXPECT_EQ(target->ReadPixels().At(122, 100), (Rgba8{255, 255, 0, 255}));  // the camera drew this frame
  EXPECT_EQ(ui.drawList(), first);                                           // the screen did not
  ui.DrawNow();
  const DrawList asked = ui.drawList();
  EXPECT_EQ(asked.vertices.at(0).color, (Rgba8{0, 255, 0, 255}));
  ui.SetDrawScreen(true);
  h.Step();
  EXPECT_EQ(ui.drawList(), asked);
}

}  // namespace
}  // namespace pel::test
