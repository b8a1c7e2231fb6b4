// The widget scene for the golden tests: a scroll view whose mask cuts its rows (two of them carry a
// board cell drawn with the puzzle material: a picture cut to a triangle, tinted, outlined, one of them
// half faded), a toggle group with one toggle on, a slider, a focused input field with typed text and its caret, and a dropdown with its list
// open. Shared by the software (widget_golden_test.cpp) and SDL (widget_sdl_test.cpp) tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/material_fill.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "shell/windows/window_parts.h"

namespace pel::widget_scene {

struct Widgets {
  ScrollRect* scroll = nullptr;
  InputField* field = nullptr;
  Dropdown* dropdown = nullptr;
};

inline Text* AddLabel(GameObject* parent, const std::string& text, int size, Color color) {
  GameObject* o = AddStretchChild(parent, "Label");
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

// A 32 x 32 picture (a colour ramp) and a mask (the lower-left triangle) for the puzzle material.
inline MaterialPtr PuzzleMaterial(UiSystem& ui) {
  PixelImage picture(32, 32), mask(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      picture.Set(x, y, Rgba8{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 160, 255});
      mask.Set(x, y, Rgba8{255, 255, 255, static_cast<std::uint8_t>(y >= x ? 255 : 0)});
    }
  auto mat = std::make_shared<Material>(kPuzzleShader);
  mat->SetTexture("_MainTex", ui.textures().Add(std::move(picture), TextureFilter::Nearest));
  mat->SetTexture("_MarkTex", ui.textures().Add(std::move(mask), TextureFilter::Nearest));
  mat->SetColor("_Color", Color{1, 0.9f, 0.8f, 1});
  mat->SetColor("_OutlineColor", Color{1, 1, 1, 1});
  mat->SetFloat("_Alpha", 1);
  mat->SetFloat("_OutlineWidth", 2);
  return mat;
}

inline Widgets BuildScene(Engine& engine, UiSystem& ui) {
  Widgets w;
  const MaterialPtr puzzle = PuzzleMaterial(ui);
  GameObject* root = engine.CreateObject("UICanvas");
  RectTransform::Ensure(root);
  root->AddComponent<Canvas>();
  HitTester::AddTo(root);
  AddImage(AddStretchChild(root, "Background"), Color{0.14f, 0.16f, 0.22f, 1});

  // A list of eight rows in a masked view, scrolled so the mask cuts the rows at both edges.
  GameObject* view = AddBox(root, "Scroll View", {220, 140}, {0, 120});
  AddImage(view, Color{0.25f, 0.27f, 0.33f, 1});
  view->AddComponent<RectMask>();
  w.scroll = view->AddComponent<ScrollRect>();
  w.scroll->horizontal = false;
  GameObject* content = engine.CreateObject("Content", view);
  RectTransform* crt = RectTransform::Ensure(content);
  crt->SetPivot({0.5f, 1});
  crt->SetPlacement({0, 1}, {1, 1}, {0, 10}, {0, 0, 0});
  auto* list = content->AddComponent<VerticalLayoutGroup>();
  list->padding = {6, 6, 6, 6};
  list->spacing = 4;
  list->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 8; ++i) {
    GameObject* row = engine.CreateObject("Row" + std::to_string(i), content);
    RectTransform::Ensure(row);
    row->AddComponent<LayoutElement>()->preferredHeight = 30;
    AddImage(row, i % 2 ? Color{0.35f, 0.55f, 0.85f, 1} : Color{0.85f, 0.6f, 0.3f, 1});
    AddLabel(row, "Row " + std::to_string(i + 1), 14, Color{0.05f, 0.05f, 0.1f, 1});
    if (i == 3 || i == 5) {
      GameObject* cell = AddBox(row, "Cell", {26, 26}, {-80, 0});
      Image* img = AddImage(cell, Color{1, 1, 1, 1});
      img->raycastTarget = false;
      img->material = i == 3 ? puzzle : puzzle->Copy();
      if (i == 5) img->material->SetFloat("_Alpha", 0.5f);
    }
  }
  w.scroll->content = Handle<RectTransform>(crt);

  // Three toggles in a group, the middle one on.
  GameObject* toggles = AddBox(root, "Toggles", {200, 36}, {0, 25});
  auto* group = toggles->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  for (int i = 0; i < 3; ++i) {
    GameObject* t = AddBox(toggles, "Toggle" + std::to_string(i), {30, 30}, {-60.0f + 60 * i, 0});
    AddImage(t, Color{0.9f, 0.9f, 0.92f, 1});
    GameObject* mark = AddBox(t, "Checkmark", {16, 16});
    Image* m = AddImage(mark, Color{0.2f, 0.7f, 0.3f, 1});
    Toggle* toggle = t->AddComponent<Toggle>();
    toggle->graphic = Handle<Graphic>(m);
    toggle->SetGroup(group);
    ts.push_back(toggle);
  }
  ts[0]->SetIsOn(true);
  ts[1]->SetIsOn(true);

  // A slider at 0.6: the fill reaches the handle.
  GameObject* slider = AddBox(root, "Slider", {200, 14}, {0, -10});
  AddImage(slider, Color{0.4f, 0.4f, 0.45f, 1});
  GameObject* fillArea = AddStretchChild(slider, "Fill Area");
  GameObject* fill = AddStretchChild(fillArea, "Fill");
  AddImage(fill, Color{0.95f, 0.75f, 0.2f, 1});
  GameObject* handleArea = AddStretchChild(slider, "Handle Slide Area");
  GameObject* handle = AddStretchChild(handleArea, "Handle");
  RectTransform::Of(handle)->SetSizeDelta({14, 10});
  AddImage(handle, Color{1, 1, 1, 1});
  Slider* s = slider->AddComponent<Slider>();
  s->fillRect = Handle<RectTransform>(RectTransform::Of(fill));
  s->handleRect = Handle<RectTransform>(RectTransform::Of(handle));
  s->SetValue(0.6f);

  // An input field with its text and placeholder.
  GameObject* field = AddBox(root, "InputField", {200, 30}, {0, -45});
  AddImage(field, Color{1, 1, 1, 1});
  GameObject* text = AddStretchChild(field, "Text");
  RectTransform::Of(text)->SetSizeDelta({-16, 0});
  Text* ft = text->AddComponent<Text>();
  ft->fontSize = 16;
  ft->color = Color{0.1f, 0.1f, 0.15f, 1};
  ft->alignment = TextAnchor::MiddleLeft;
  ft->raycastTarget = false;
  GameObject* ph = AddStretchChild(field, "Placeholder");
  RectTransform::Of(ph)->SetSizeDelta({-16, 0});
  Text* pt = ph->AddComponent<Text>();
  pt->text = "Nickname";
  pt->fontSize = 16;
  pt->color = Color{0.5f, 0.5f, 0.55f, 1};
  pt->alignment = TextAnchor::MiddleLeft;
  pt->raycastTarget = false;
  w.field = field->AddComponent<InputField>();
  w.field->textComponent = Handle<Text>(ft);
  w.field->placeholder = Handle<Graphic>(pt);
  w.field->characterLimit = 12;

  // A dropdown whose list opens below it.
  GameObject* dd = AddBox(root, "Dropdown", {200, 28}, {0, -85});
  AddImage(dd, Color{0.9f, 0.9f, 0.92f, 1});
  Text* caption = AddLabel(dd, "", 14, Color{0.1f, 0.1f, 0.15f, 1});
  w.dropdown = dd->AddComponent<Dropdown>();
  w.dropdown->captionText = Handle<Text>(caption);
  w.dropdown->itemHeight = 26;
  w.dropdown->itemFontSize = 14;
  w.dropdown->AddOptions(std::vector<std::string>{"Easy", "Medium", "Hard"});
  w.dropdown->SetValue(1);
  return w;
}

// 240 x 400, no scaler (canvas units are pixels). After the first frames the list is scrolled, the field
// focused and typed into, and the dropdown opened; the last frame lays out and draws it all.
class WidgetGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetScreenSize(240, 400);
    ASSERT_TRUE(ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok());
    widgets = BuildScene(engine, ui);
    engine.Step(0);
    engine.Step(16667);
    widgets.scroll->SetVerticalNormalizedPosition(0.4f);
    widgets.field->ActivateInputField();
    const InputEvent typed = InputEvent::Typed("Mira");
    engine.Step(16667, std::span<const InputEvent>(&typed, 1));
    widgets.dropdown->Show();
    engine.Step(16667);
  }
  Engine engine;
  UiSystem ui{engine};
  Widgets widgets;
};

}  // namespace pel::widget_scene
