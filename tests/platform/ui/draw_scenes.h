// Small scenes for the drawing goldens: board cells in the puzzle material (a half, the same half drawing
// its whole square, outline, fade, four cells sharing one picture by their offsets), hexagon cells (all
// bevels, two edges off, an obstacle), a camera viewport with bars, a rect-masked panel over a turned
// picture, and an off-screen camera drawing a thumbnail that the screen shows through a raw image.
// Each builds into an engine with a UI system; the software rasterizer's frame must match the committed
// golden pixel for pixel and the SDL presenter's frame the software one within the presenter tolerance.
// Shared by tests/platform/ui (software) and tests/platform/sdl (SDL). Test code only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/material_fill.h"
#include "platform/ui/offscreen_camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel::draw_scenes {

// A 64 x 64 picture: a diagonal colour ramp with darker stripes every 8 texels.
inline PixelImage Picture() {
  PixelImage img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool stripe = ((x + y) / 8) % 2 == 0;
      img.Set(x, y, Rgba8{static_cast<std::uint8_t>(60 + 3 * x), static_cast<std::uint8_t>(40 + 3 * y),
                          static_cast<std::uint8_t>(stripe ? 200 : 120), 255});
    }
  return img;
}

// The lower-left half of a square cut along its diagonal (a board cell's left half), 32 x 32.
inline PixelImage HalfCellMask() {
  PixelImage img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) img.Set(x, y, x <= y ? kWhite : kTransparent);
  return img;
}

// A flat-topped hexagon filling a 64 x 56 mask.
inline PixelImage HexagonMask() {
  const int w = 64, h = 56;
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5, dy = py < h / 2.0 ? h / 2.0 - py : py - h / 2.0;
      const double half = w / 2.0 - dy * (w / 4.0) / (h / 2.0);  // half width at this row
      img.Set(x, y, (px > w / 2.0 - half && px < w / 2.0 + half) ? kWhite : kTransparent);
    }
  return img;
}

struct Scene {
  std::string name;
  int width, height;
  std::function<void(Engine&, UiSystem&)> build;
};

inline GameObject* Box(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject* o = parent->engine()->CreateObject(name, parent);
  RectTransform* rt = RectTransform::Ensure(o);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return o;
}

inline Image* Plain(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
  Image* img = Box(parent, name, pos, size)->AddComponent<Image>();
  img->color = c;
  return img;
}

// A root canvas one unit per pixel, centred on the screen.
inline GameObject* RootCanvas(Engine& e) {
  GameObject* c = e.CreateObject("Canvas");
  RectTransform::Ensure(c);
  c->AddComponent<Canvas>();
  return c;
}

inline MaterialPtr CellMaterial(TextureId picture, TextureId mask, Vec2 scale, Vec2 offset) {
  auto m = std::make_shared<Material>(kPuzzleShader);
  m->SetTexture("_MainTex", picture);
  m->SetTextureScale("_MainTex", scale);
  m->SetTextureOffset("_MainTex", offset);
  m->SetTexture("_MarkTex", mask);
  return m;
}

inline void BuildMaterialCells(Engine& e, UiSystem& ui) {
  ui.clearColor = Rgba8{24, 28, 40, 255};
  const TextureId pic = ui.textures().Add(Picture(), TextureFilter::Bilinear);
  const TextureId half = ui.textures().Add(HalfCellMask(), TextureFilter::Bilinear);
  GameObject* canvas = RootCanvas(e);
  // Top row, cells of 40 x 40 showing the picture's upper-left quarter: the half alone; the half with the
  // mask scale (0, 1) drawing its whole square; tinted with an outline of 3; faded to 0.35.
  auto add = [&](const std::string& name, Vec2 pos, const MaterialPtr& m) {
    Image* img = Plain(canvas, name, pos, {40, 40}, Color::White());
    img->material = m;
  };
  add("Half", {-75, 30}, CellMaterial(pic, half, {0.5f, 0.5f}, {0, 0.5f}));
  MaterialPtr whole = CellMaterial(pic, half, {0.5f, 0.5f}, {0, 0.5f});
  whole->SetTextureScale("_MarkTex", {0, 1});
  add("Whole", {-25, 30}, whole);
  MaterialPtr outlined = CellMaterial(pic, half, {0.5f, 0.5f}, {0, 0.5f});
  outlined->SetColor("_Color", Color{1, 0.8f, 0.6f, 1});
  outlined->SetFloat("_OutlineWidth", 3);
  add("Outlined", {25, 30}, outlined);
  MaterialPtr faded = whole->Copy();
  faded->SetFloat("_Alpha", 0.35f);
  add("Faded", {75, 30}, faded);
  // Bottom row: a 2 x 2 board of whole squares, scale 0.5 and offsets by place, so together they show
  // the whole picture without a seam.
  const Vec2 offsets[4] = {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}};
  const Vec2 places[4] = {{-20, -10}, {20, -10}, {-20, -50}, {20, -50}};
  for (int i = 0; i < 4; ++i) {
    MaterialPtr m = CellMaterial(pic, half, {0.5f, 0.5f}, offsets[i]);
    m->SetTextureScale("_MarkTex", {0, 1});
    add("Board" + std::to_string(i), places[i], m);
  }
}

inline void BuildHexagonCells(Engine& e, UiSystem& ui) {
  ui.clearColor = Rgba8{24, 28, 40, 255};
  const TextureId pic = ui.textures().Add(Picture(), TextureFilter::Bilinear);
  const TextureId hex = ui.textures().Add(HexagonMask(), TextureFilter::Bilinear);
  GameObject* canvas = RootCanvas(e);
  auto add = [&](const std::string& name, float x) {
    auto m = std::make_shared<Material>(kHexagonShader);
    m->SetTexture("_MainTex", pic);
    m->SetTextureScale("_MainTex", {0.6f, 0.6f});
    m->SetTextureOffset("_MainTex", {0.2f, 0.2f});
    m->SetTexture("_MarkTex", hex);
    Image* img = Plain(canvas, name, {x, 0}, {60, 52}, Color::White());
    img->material = m;
    return m;
  };
  add("AllBevels", -65);
  MaterialPtr two = add("TwoEdgesOff", 0);
  two->SetFloat("_Top", 0);
  two->SetFloat("_BottomLeft", 0);
  MaterialPtr obstacle = add("Obstacle", 65);
  obstacle->SetFloat("_Obstacle", 1);
  obstacle->SetColor("_Color", Color{1, 0.3f, 0.3f, 1});
}

inline void BuildClippedViewport(Engine& e, UiSystem& ui) {
  ui.clearColor = Rgba8{0, 0, 0, 255};
  ui.camera().viewport = RectF{0, 0.1f, 1, 0.8f};  // bars of 16 pixels at the bottom and top
  GameObject* canvas = RootCanvas(e);
  Plain(canvas, "Background", {0, 0}, {1000, 1000}, Color{0.8f, 0.2f, 0.2f, 1});
  Plain(canvas, "Panel", {0, 30}, {80, 150}, Color{0.9f, 0.9f, 0.8f, 1});
}

inline void BuildMaskedPanel(Engine& e, UiSystem& ui) {
  ui.clearColor = Rgba8{24, 28, 40, 255};
  const TextureId pic = ui.textures().Add(Picture(), TextureFilter::Bilinear);
  GameObject* canvas = RootCanvas(e);
  Plain(canvas, "Backdrop", {0, 0}, {160, 120}, Color{0.3f, 0.35f, 0.3f, 1});
  Image* panel = Plain(canvas, "Panel", {-10, 5}, {100, 60}, Color{0.1f, 0.1f, 0.15f, 1});
  panel->gameObject()->AddComponent<RectMask>();
  Image* turned = Plain(panel->gameObject(), "Picture", {15, -5}, {110, 110}, Color::White());
  turned->sprite = std::make_shared<Sprite>(Sprite{"pic", pic});
  turned->gameObject()->SetLocalRotationZ(20);
  // An inner mask nested in the first: its child shows only where both allow.
  GameObject* inner = Box(panel->gameObject(), "Inner", {40, 20}, {40, 40});
  inner->AddComponent<RectMask>();
  Plain(inner, "Badge", {0, 0}, {70, 30}, Color{1, 0.85f, 0.2f, 0.8f});
}

// The thumbnail rig: an off-screen camera drawing a 244 x 200 picture of cells on layer 8 (one cell on
// layer 0 is culled); the screen shows the picture through a raw image.
struct ThumbnailRig {
  OffscreenCamera* camera = nullptr;
};

inline void BuildThumbnail(Engine& e, UiSystem& ui) {
  ui.clearColor = Rgba8{24, 28, 40, 255};
  const TextureId pic = ui.textures().Add(Picture(), TextureFilter::Bilinear);
  const TextureId half = ui.textures().Add(HalfCellMask(), TextureFilter::Bilinear);
  auto* camera = e.CreateObject("RTCamera")->AddComponent<OffscreenCamera>();
  camera->orthographicSize = 1.0f;
  camera->cullingMask = 1u << 8;
  camera->targetTexture = std::make_shared<RenderTexture>(244, 200);
  GameObject* rig = e.CreateObject("RTCanvas");
  RectTransform::Ensure(rig);
  rig->AddComponent<Canvas>()->targetCamera = camera;
  GameObject* grid = Box(rig, "LevelGrid", {0, 0}, {200, 150});
  for (int i = 0; i < 6; ++i) {
    Image* cell = Plain(grid, std::to_string(i), {-75.0f + 50 * (i % 4), 40.0f - 50 * (i / 4)}, {48, 48},
                        Color::White());
    MaterialPtr m = CellMaterial(pic, half, {0.25f, 0.25f}, {0.25f * (i % 4), 0.5f - 0.25f * (i / 4)});
    if (i % 2 == 0) m->SetTextureScale("_MarkTex", {0, 1});
    cell->material = m;
  }
  Plain(grid, "OffLayer", {60, -40}, {40, 40}, Color{0, 1, 0, 1});  // stays on layer 0
  grid->SetLayerRecursively(8);
  grid->Find("OffLayer")->SetLayer(0);
  GameObject* canvas = RootCanvas(e);
  RawImage* shown = Box(canvas, "Thumb", {0, 0}, {244, 200})->AddComponent<RawImage>();
  shown->color = Color::White();
  (void)shown;
  // The raw image's texture is known once the camera has drawn (see ShowThumbnail).
}

// After the first frame: the screen's raw image shows the camera's texture.
inline void ShowThumbnail(Engine& e) {
  GameObject* cam = e.FindObject("RTCamera");
  GameObject* canvas = e.FindObject("Canvas");
  if (!cam || !canvas) return;
  canvas->Find("Thumb")->GetComponent<RawImage>()->texture =
      cam->GetComponent<OffscreenCamera>()->targetTexture->texture();
}

// Every pixel whose alpha is not 0 becomes opaque white; the others stay.
inline PixelImage Whitened(PixelImage img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y).a != 0) img.Set(x, y, kWhite);
  return img;
}

inline std::vector<Scene> Scenes() {
  return {
      {"material_cells", 200, 120, BuildMaterialCells},
      {"hexagon_cells", 200, 80, BuildHexagonCells},
      {"clipped_viewport", 120, 160, BuildClippedViewport},
      {"masked_panel", 160, 120, BuildMaskedPanel},
      {"thumbnail_screen", 260, 220, BuildThumbnail},
  };
}

// Builds `scene` and runs two frames (the second shows what the first laid out and drew off screen).
inline void RunScene(const Scene& scene, Engine& e, UiSystem& ui) {
  e.SetScreenSize(scene.width, scene.height);
  scene.build(e, ui);
  e.Step(0, {});
  ShowThumbnail(e);
  e.Step(16667, {});
}

}  // namespace pel::draw_scenes
