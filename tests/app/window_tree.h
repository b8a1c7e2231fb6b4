// A small window tree for the golden tests: a menu panel, an outlined title, a nested canvas sorted below (order -5),
// a popup canvas above with a half-transparent dimmer and a content box whose nested groups multiply to 0.25.
// The UI layer lays it out and emits the draw list; the software rasterizer must match the committed PNG pixel
// for pixel and the offscreen SDL presenter must draw the same frame within GPU-free rounding.
// Shared by the software (window_golden_test.cpp) and SDL (window_sdl_test.cpp) tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/rasterizer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/window_parts.h"

namespace pel::window_tree {

inline const std::string kGolden = std::string(PELMORA_SOURCE_DIR) + "/tests/golden/window_tree.png";

inline void BuildTree(Engine& engine) {
  GameObject* root = engine.CreateObject("UICanvas");
  RectTransform::Ensure(root);
  root->AddComponent<Canvas>();
  GameObject* menu = AddBox(root, "Menu", {160, 300});
  AddImage(menu, Color{0.12f, 0.16f, 0.26f, 1});
  GameObject* title = AddBox(menu, "Title", {150, 40}, {0, 110});
  Text* t = title->AddComponent<Text>();
  t->text = "Window";
  t->fontSize = 24;
  t->alignment = TextAnchor::MiddleCenter;
  t->outline = true;
  t->outlineColor = Color{0.9f, 0.3f, 0.1f, 1};
  t->outlineDistance = {5, -5};  // right 5 and down 5
  // Sorted below the root canvas: only the part outside the menu panel shows.
  GameObject* under = AddBox(root, "Under", {60, 60}, {-80, -40});
  Canvas* underCanvas = under->AddComponent<Canvas>();
  underCanvas->overrideSorting = true;
  underCanvas->sortingOrder = -5;
  AddImage(under, Color{0.8f, 0.1f, 0.1f, 1});
  // A popup on its own canvas above everything.
  GameObject* popup = AddStretchChild(root, "Popup");
  Canvas* popupCanvas = popup->AddComponent<Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 5;
  AddImage(AddStretchChild(popup, "BlackBg"), Color{0, 0, 0, 0.5f});
  GameObject* content = AddBox(popup, "MainContent", {120, 90}, {0, -60});
  AddImage(content, Color{0.95f, 0.9f, 0.8f, 1});
  GameObject* label = AddBox(content, "Label", {110, 30}, {0, 20});
  Text* lt = label->AddComponent<Text>();
  lt->text = "Quit?";
  lt->fontSize = 18;
  lt->color = Color{0.1f, 0.1f, 0.2f, 1};
  lt->alignment = TextAnchor::MiddleCenter;
  GameObject* faded = AddBox(content, "Faded", {100, 30}, {0, -20});
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* badge = AddStretchChild(faded, "Badge");
  badge->AddComponent<CanvasGroup>()->alpha = 0.5f;
  AddImage(badge, Color{0.1f, 0.5f, 0.2f, 1});  // drawn at 0.25
}

class WindowGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetScreenSize(180, 320);
    ASSERT_TRUE(ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok());
    engine.RegisterScene("Golden", [](Engine& e, Scene&) { BuildTree(e); });
    ASSERT_NE(engine.LoadScene("Golden"), nullptr);
    engine.Step(0);
    engine.Step(16667);
  }
  Engine engine;
  UiSystem ui{engine};
};

}  // namespace pel::window_tree
