// A headless world for the shell's tests: the harness's engine (fixed 60 fps clock, failure report) with
// the UI system, the main scene's shell (canvas, window stack, input gate, main menu), and helpers to
// step, tap by object path through real hit testing and press the back key. `h` is the harness, for the
// support helpers (fingers, drags, RunUntil).
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "shell/boot/app_plugin.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "shell/windows/window_ui.h"
#include "state/core/constants.h"
#include "support/engine_harness.h"
#include "support/ui_harness.h"

namespace pel::test {

// Records the home step and the send-to-background call of a quit.
class RecordingActivity final : public AppActivity {
 public:
  void SetHomeVariable() override { ++homeCalls; }
  void moveTaskToBack(bool) override { ++backgroundCalls; }
  int homeCalls = 0;
  int backgroundCalls = 0;
};

class ShellWorld {
 public:
  ShellWorld() {
    InputController::ResetState();
    Constants::IsEpisodeAvailable = false;  // no level map yet: home is the main menu
    activity = std::make_shared<RecordingActivity>();
    PluginUtilityCollection::SetActivity(activity);
    engine.SetScreenSize(540, 960);
    menu = BuildMainMenuScene(engine);
    stack = StackManager::instance.Get();
    Step();  // the main menu starts and pushes itself
  }
  ~ShellWorld() {
    PluginUtilityCollection::SetActivity(nullptr);
    Constants::IsEpisodeAvailable = true;
    InputController::ResetState();
  }

  void Step(std::vector<InputEvent> events = {}) { h.Step(std::move(events)); }
  void Frames(int n) { h.Steps(n); }
  // Steps until the clock has moved on by at least `seconds`.
  void Advance(double seconds) { h.Advance(seconds); }
  // Steps until the input gate is open; fails the test when it stays closed for 5 s.
  void WaitForInput() {
    h.RunUntil([] { return InputController::canInput(); }, 5.0, "the input gate to open");
  }
  GameObject* Find(const std::string& path) { return FindByPath(engine, path); }
  // A tap at the centre of the object at `path` (down in one frame, up in the next); fails the test when
  // the path names nothing or another object would take the hit.
  void Tap(const std::string& path) { EXPECT_TRUE(test::Tap(h, path)); }
  void Back() { PressBack(h); }
  std::vector<std::string> StackNames() const {
    std::vector<std::string> out;
    for (GameObject* w : stack->WindowsTopFirst()) out.push_back(w->name());
    return out;
  }

  EngineHarness h;
  Engine& engine = h.engine();
  UiSystem ui{engine};
  GameObject* menu = nullptr;
  StackManager* stack = nullptr;
  std::shared_ptr<RecordingActivity> activity;
};

// A plain window template: a root with its own hit-tester, "BlackBg" and "MainContent" with animators.
inline void RegisterPlainWindow(const std::string& name, bool animated = true) {
  WindowTemplates::Register(name, [animated](const std::string& n) {
    auto root = MakeWindowTemplate(n);
    AddDimmer(root.get(), Color{0, 0, 0, 0.7f}, animated);
    AddMainContent(root.get(), {300, 200}, Color::White(), animated);
    return root;
  });
}

}  // namespace pel::test
