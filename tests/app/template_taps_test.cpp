// Every window template of the game, opened over the screen canvas in both orientations: a tap on the centre
// of each of its buttons reaches that button (no text or other graphic above it takes the tap), now that
// texts are pointer targets unless marked otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/quit_game_popup.h"
#include "shell/windows/window_templates.h"
#include "shell/windows/window_ui.h"

namespace pel {
namespace {

// The nearest object up from `o` with a click handler (what a tap on `o` clicks).
const GameObject* ClickTarget(const GameObject* o) {
  for (; o; o = o->parent())
    for (std::size_t i = 0; i < o->componentCount(); ++i)
      if (auto* c = o->GetComponentAt(i); c && c->isActiveAndEnabled() && dynamic_cast<PointerClickHandler*>(c))
        return o;
  return nullptr;
}

TEST(TemplateTaps, EveryButtonOfEveryWindowTakesATapOnItsCentre) {
  RegisterShellWindowTemplates();
  RegisterMenuWindowTemplates();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Engine engine;
    engine.SetScreenSize(w, h);
    UiSystem ui(engine);
    GameObject* canvas = engine.CreateObject("UICanvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    CanvasScaler* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 1;
    HitTester::AddTo(canvas);
    int buttons = 0;
    for (const char* name : {"QuitGamePopup", "ResolutionAlert", "Gameplay", "PausePopup"}) {
      SCOPED_TRACE(name);
      const GameObject* tmpl = WindowTemplates::Find(name);
      ASSERT_NE(tmpl, nullptr);
      GameObject* window = engine.Instantiate(*tmpl);
      window->SetParent(canvas, true);
      FillParentRect(window, true);
      engine.Step(16'667);
      // The opening animations wait for the window stack to play them: put every part at its designed
      // scale (the templates build every part at scale 1), as at the end of the opening.
      window->WalkPreOrder(true, [](const GameObject& o) {
        const_cast<GameObject&>(o).SetLocalScale({1, 1, 1});
        return true;
      });
      ui.LayoutNow();
      for (Button* b : window->GetComponentsInChildren<Button>(false)) {
        ++buttons;
        const RectF r = ui.ScreenRect(*b->gameObject());
        GameObject* hit = ui.HitTest({r.x + r.w / 2, r.y + r.h / 2});
        EXPECT_EQ(ClickTarget(hit), b->gameObject())
            << b->gameObject()->name() << ": the tap lands on " << (hit ? hit->name() : "nothing");
      }
      engine.Destroy(window);
      engine.Step(16'667);
    }
    EXPECT_EQ(buttons, 5) << "yes, no, pause, resume, home";
  }
}

}  // namespace
}  // namespace pel
