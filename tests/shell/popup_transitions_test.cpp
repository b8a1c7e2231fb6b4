// Window open and close animations (dimmer fade, content scale, destroy at the end of the close) and
// the small timed components.
#include <gtest/gtest.h>

#include "platform/ui/graphic.h"
#include "shell/windows/popup_transitions.h"
#include "shell_world.h"

namespace pel::test {
namespace {

// Dereferences the child and its Image without a null check, so the window must have a BlackBg;
// ContentScale needs a valid path in the same way.
float DimmerAlpha(GameObject* window) { return window->Find("BlackBg")->GetComponent<Image>()->color.a; }
float ContentScale(GameObject* window, const char* path) { return window->Find(path)->localScale().x; }

class PopupTransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlainWindow("PlainPopup");
    // The false argument makes StillPopup the window that is removed at once on closing;
    // PlainPopup takes the default and has the MainContent whose shrinking the close test
    // measures.
    RegisterPlainWindow("StillPopup", false);
    world = std::make_unique<ShellWorld>();
    world->WaitForInput();
  }
  std::unique_ptr<ShellWorld> world;
};

// At 60 frames a second the opening is 6 frames of delay plus 18 of scaling. The dimmer does not
// wait: after those 6 frames its alpha has left zero while the content is still at scale 0.
TEST_F(PopupTransitionsTest, OpenFadesTheDimmerAndScalesTheContentAfterATenthOfASecond) {
  GameObject* w = world->stack->SpawnUIScreen("QuitGamePopup", false, true);
  const char* content = "SafeArea/MainContent";
  EXPECT_EQ(ContentScale(w, content), 0.0f) << "invisible until opened";
  EXPECT_EQ(DimmerAlpha(w), 0.0f);
  world->Frames(6);  // 0.1 s: the delay
  EXPECT_EQ(ContentScale(w, content), 0.0f);
  EXPECT_GT(DimmerAlpha(w), 0.0f);
  float peak = 0;
  // The overshoot exists only partway through the ease, which ends at 1, so the peak is sampled in
  // every frame; one reading at the end would miss it.
  for (int i = 0; i < 18; ++i) {  // the 0.3 s scale-up
    world->Step();
    peak = std::max(peak, ContentScale(w, content));
  }
  EXPECT_GT(peak, 1.0f) << "the out-back ease overshoots";
  world->Frames(2);
  EXPECT_FLOAT_EQ(ContentScale(w, content), 1.0f);
  EXPECT_NEAR(DimmerAlpha(w), 0.7f, 1e-6f) << "the dimmer's own colour, reached over 0.3 s";
}

TEST_F(PopupTransitionsTest, CloseClearsTheDimmerScalesDownAndThenDestroys) {
  GameObject* w = world->stack->SpawnUIScreen("PlainPopup", false, true);
  world->Advance(1);
  Handle<GameObject> h(w);
  world->stack->OnBackButtonPressed(true);
  EXPECT_EQ(DimmerAlpha(w), 0.0f) << "at once";
  EXPECT_TRUE(h.alive()) << "visible for the 0.1 s of its animation";
  // Three frames are 0.05 s, half of the 0.1 s shrink; five more make about 0.13 s, past its end.
  // The ASSERT that follows matters because ContentScale goes through the raw pointer, which is
  // invalid once the window is destroyed.
  world->Frames(3);
  ASSERT_TRUE(h.alive());
  const float mid = ContentScale(w, "MainContent");
  EXPECT_LT(mid, 1.0f);
  EXPECT_GT(mid, 0.3f);
  world->Frames(5);
  EXPECT_FALSE(h.alive());
}

TEST_F(PopupTransitionsTest, WindowWithoutAnimatedContentIsRemovedAtOnce) {
  Handle<GameObject> h(world->stack->SpawnUIScreen("StillPopup", false, true));
  world->stack->OnBackButtonPressed(true);
  EXPECT_FALSE(h.alive());
}

TEST_F(PopupTransitionsTest, OpenedAndClosedWithinATenthStillEndsDestroyed) {
  Handle<GameObject> h(world->stack->SpawnUIScreen("PlainPopup", false, true));
  // Three frames, 0.05 s, fall inside the 0.1 s opening delay, before the content has begun to
  // grow. The 0.5 s after the close outlast the whole 0.4 s opening, so a scale-up still pending
  // would have had time to disturb the close.
  world->Frames(3);
  world->stack->OnBackButtonPressed(true);
  world->Advance(0.5);
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(PopupTransitionsTest, QuitPopupClosesOnItsCloseButtonAndOnEscape) {
  world->Back();
  world->Advance(1);
  Handle<GameObject> first(world->stack->PeekScreen());
  world->Tap("UICanvas/QuitGamePopup/SafeArea/MainContent/btnNo");
  world->Advance(0.5);
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});

  world->WaitForInput();
  world->Back();
  world->Advance(1);
  Handle<GameObject> second(world->stack->PeekScreen());
  EXPECT_EQ(second->name(), "QuitGamePopup");
  world->Back();
  world->Advance(0.5);
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(world->activity->backgroundCalls, 0);
}

TEST_F(PopupTransitionsTest, QuitPopupYesSendsTheAppToTheBackgroundAndCloses) {
  world->Back();
  world->Advance(1);
  world->Tap("UICanvas/QuitGamePopup/SafeArea/MainContent/btnYes");
  world->Advance(0.5);
  EXPECT_EQ(world->activity->homeCalls, 1);
  EXPECT_EQ(world->activity->backgroundCalls, 1);
  EXPECT_EQ(world->StackNames(), std::vector<std::string>{"MainMenu"});
  EXPECT_TRUE(world->menu->activeInHierarchy()) << "the game keeps running";
}

// ---------------------------------------------------------------- small timed components

TEST_F(PopupTransitionsTest, AutoDestroyEndsItsObjectAfterTheDelayUnlessDisabledFirst) {
  auto make = [&](const char* name, bool destroy, float delay) {
    GameObject* o = world->engine.CreateObject(name);
    o->SetActive(false);  // fields are set before the first enabling
    auto* c = o->AddComponent<AutoDestroy>();
    c->doDestroyObject = destroy;
    c->delayToDestory = delay;
    o->SetActive(true);
    return o;
  };
  // After 0.3 s B's delay has passed, and with doDestroyObject false it is switched off but not
  // destroyed; A has 0.2 s left and is gone by 0.6 s.
  GameObject* a = make("A", true, 0.5f);
  Handle<GameObject> ha(a);
  GameObject* b = make("B", false, 0.2f);
  GameObject* c = make("C", true, 0.2f);
  c->SetActive(false);  // cancelled
  world->Advance(0.3);
  EXPECT_TRUE(ha.alive());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(c->alive());
  world->Advance(0.3);
  EXPECT_FALSE(ha.alive());
  c->SetActive(true);  // a new delay starts
  world->Advance(0.1);
  EXPECT_TRUE(c->alive());
  // Taken while C still exists, because the raw pointer may not be used after the next 0.15 s
  // bring C to 0.25 s, past its 0.2 s delay.
  Handle<GameObject> hc(c);
  world->Advance(0.15);
  EXPECT_FALSE(hc.alive());
}

TEST_F(PopupTransitionsTest, EnableComponentDisableObjectAndDeleteObject) {
  GameObject* o = world->engine.CreateObject("O");
  auto* target = o->AddComponent<PopupDecoration>();
  target->SetEnabled(false);
  o->SetActive(false);
  auto* enabler = o->AddComponent<EnableComponent>();
  enabler->component = target;
  enabler->delay = 0.2f;
  o->SetActive(true);
  EXPECT_FALSE(target->enabled());
  world->Advance(0.25);
  EXPECT_TRUE(target->enabled());

  GameObject* d = world->engine.CreateObject("D");
  d->SetActive(false);
  d->AddComponent<DisableObject>()->delayForDisable = 0.1f;
  d->SetActive(true);
  world->Advance(0.15);
  EXPECT_FALSE(d->activeSelf());

  GameObject* x = world->engine.CreateObject("X");
  x->SetActive(false);
  x->AddComponent<DeleteObject>()->Delay = 0.3f;
  // X stays inactive for over three times its 0.3 s delay and must survive.
  world->Advance(1);
  Handle<GameObject> hx(x);
  EXPECT_TRUE(hx.alive()) << "counts from the first activation";
  x->SetActive(true);
  world->Advance(0.35);
  EXPECT_FALSE(hx.alive());
}

}  // namespace
}  // namespace pel::test
