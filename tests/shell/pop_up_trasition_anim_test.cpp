// The staged entrance: the slide, the gate held until 0.5 s after the intro, the skipping rules of the
// three lists, and the gate handed back when the panel goes away before its intro ended.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/windows/pop_up_trasition_anim.h"
#include "shell_world.h"

namespace pel::test {
namespace {

class StagedEntranceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<ShellWorld>();
    world->WaitForInput();
    GameObject* canvas = world->Find("UICanvas");
    panel = AddStretchChild(canvas, "Panel");
    panel->SetActive(false);
    anim = panel->AddComponent<PopUpTrasitionAnim>();
    anim->MainContent = AddStretchChild(panel, "MainContent");
    anim->Content = AddStretchChild(panel, "Content");
    anim->KeyPanel = AddBox(panel, "KeyPanel", {200, 100}, {0, 50});
    anim->WhiteImageToStretch = AddBox(panel, "White", {100, 10});
    top = AddBox(panel, "TopContentAnim", {100, 100});
    top->SetActive(false);
    anim->TopContentAnim = top;
  }
  GameObject* Element(const char* name, bool active) {
    GameObject* o = AddBox(panel, name, {50, 50});
    o->SetLocalScale({0, 0, 0});
    o->SetActive(active);
    return o;
  }
  // Seconds from SpawnAnim until the gate opens.
  double GateOpensAfterSpawn() {
    panel->SetActive(true);
    anim->SpawnAnim();
    for (int f = 1; f < 60 * 10; ++f) {
      world->Step();
      if (InputController::canInput()) return f / 60.0;
    }
    return -1;
  }
  std::unique_ptr<ShellWorld> world;
  GameObject* panel = nullptr;
  GameObject* top = nullptr;
  PopUpTrasitionAnim* anim = nullptr;
};

TEST_F(StagedEntranceTest, EnablingShiftsTheContentLeftAndClosesTheGate) {
  panel->SetActive(true);
  EXPECT_EQ(anim->MainContentAnimFrom, 1000.0f) << "portrait";
  EXPECT_FALSE(InputController::canInput());
  EXPECT_TRUE(anim->holdsInputGate());
  RectTransform* rt = RectTransform::Of(anim->MainContent.Get());
  EXPECT_EQ(rt->offsetMin(), (Vec2{-1000, 0}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-1000, 0}));
  EXPECT_GT(anim->TransformHight, 0.0f);
  anim->SpawnAnim();
  world->Advance(0.6);
  EXPECT_EQ(rt->offsetMin(), (Vec2{0, 0}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{0, 0}));
}

TEST_F(StagedEntranceTest, EmptyListsGiveInputBack165SecondsAfterTheIntroStarts) {
  // slide 0.5 s, stretch waits 0.5 s and starts the intro, intro 0.15 s + 1 s, then the 0.5-s closing.
  const double t = GateOpensAfterSpawn();
  EXPECT_NEAR(t, 0.5 + 0.5 + 1.15 + 0.5, 0.07);
  EXPECT_TRUE(top->activeSelf());
  EXPECT_FALSE(anim->holdsInputGate());
}

TEST_F(StagedEntranceTest, InactiveFadeAndPopElementsAreSkippedButVideoButtonsAreAlwaysWaitedFor) {
  GameObject* fadeOn = Element("fadeOn", true);
  anim->AlphaBendList = {fadeOn, Element("fadeOff", false)};  // 0.1 + 0.5
  GameObject* video = Element("video", false);
  anim->WatchVideoBtn = {video};                                // 0.1 + 1.5
  anim->ScaleBendList = {Element("popOff", false)};             // skipped
  const double t = GateOpensAfterSpawn();
  EXPECT_NEAR(t, 2.65 + 0.6 + 1.6, 0.07);
  EXPECT_EQ(fadeOn->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(video->localScale().x, 1.0f) << "an inactive video button is still scaled";
}

TEST_F(StagedEntranceTest, PanelGoneBeforeItsIntroEndedHandsTheGateBack) {
  panel->SetActive(true);
  anim->SpawnAnim();
  world->Advance(0.3);
  EXPECT_FALSE(InputController::canInput());
  world->engine.Destroy(panel);
  world->Step();  // its disable step runs at the end of the frame
  EXPECT_TRUE(InputController::canInput());
}

}  // namespace
}  // namespace pel::test
