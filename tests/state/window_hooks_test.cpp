// The window open/close hooks over the animator interfaces, and the layer helper.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"
#include "state/core/extention_menthods.h"
#include "state/core/window_hooks.h"

namespace pel {
namespace {

// Builds small object trees in a fresh Engine and runs the static window, layer and rect helpers
// on them. The two stubs implement the animator interfaces and record their calls, which shows the
// children the hooks found and the arguments they passed. The scale stub also destroys the object
// it is given after a delay, so the close test can step the engine and check that a true result
// leaves the removal to the animation, while false leaves it to the caller.
class FadeStub : public ComponentT<FadeStub, WindowFadeAnimator> {
 public:
  int fadeIns = 0;
  int fadeOuts = 0;
  void FadeIn() override { ++fadeIns; }
  void FadeOut() override { ++fadeOuts; }
};

// Stands in for the popup scale animation: the window goes when the 0.1 s scale-down ends.
class ScaleStub : public ComponentT<ScaleStub, WindowScaleAnimator> {
 public:
  std::vector<double> upDelays;
  int downs = 0;
  void ScaleUp(double delaySeconds) override { upDelays.push_back(delaySeconds); }
  void ScaleDown(GameObject* objectToDestroy) override {
    ++downs;
    // Acts on the object the hook passed in. The close test waits for the window itself to go, so
    // the hook must pass the window and not the animated child.
    engine()->Destroy(objectToDestroy, 0.1);
  }
};

// Says which children a window gets. mainContentAnimator counts only together with mainContent,
// while safeAreaContentAnimator creates its SafeArea and MainContent as well.
struct Layout {
  const char* name;
  bool blackBg, mainContent, mainContentAnimator, safeAreaContentAnimator;
  bool wantClose;
};

TEST(WindowHooks, CloseReturnsTrueOnlyWhenAScaleDownStarted) {
  const Layout layouts[] = {
      {"no children", false, false, false, false, false},
      {"backdrop only", true, false, false, false, false},
      {"content without animator", true, true, false, false, false},
      {"MainContent animated", true, true, true, false, true},
      {"SafeArea/MainContent animated", false, false, false, true, true},
      {"both animated", true, true, true, true, true},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    Engine engine;
    GameObject* window = engine.CreateObject("SettingsPopup");
    FadeStub* fade = nullptr;
    ScaleStub* main = nullptr;
    ScaleStub* safe = nullptr;
    if (l.blackBg) fade = engine.CreateObject("BlackBg", window)->AddComponent<FadeStub>();
    if (l.mainContent) {
      GameObject* c = engine.CreateObject("MainContent", window);
      if (l.mainContentAnimator) main = c->AddComponent<ScaleStub>();
    }
    if (l.safeAreaContentAnimator) {
      GameObject* area = engine.CreateObject("SafeArea", window);
      safe = engine.CreateObject("MainContent", area)->AddComponent<ScaleStub>();
    }

    EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(window));
    if (fade) {
      EXPECT_EQ(fade->fadeIns, 1);
    }
    for (ScaleStub* s : {main, safe}) {
      if (s) {
        // Checks count and delay in one: a second ScaleUp call would add a second entry.
        EXPECT_EQ(s->upDelays, (std::vector<double>{0.1}));
      }
    }

    // Tells whether the window is gone, which the raw pointer can't be asked once the object has
    // been destroyed.
    Handle<GameObject> handle = window;
    EXPECT_EQ(ExtentionMenthods::OnWindowDespawned(window), l.wantClose);
    if (fade) {
      EXPECT_EQ(fade->fadeOuts, 1);
    }
    for (ScaleStub* s : {main, safe}) {
      if (s) {
        EXPECT_EQ(s->downs, 1);
      }
    }
    if (l.wantClose) {
      // Left to its animation: the hook destroys nothing; the window goes when the scale-down ends.
      EXPECT_TRUE(handle.alive());
      double goneAt = -1;
      // Thirty frames of 16,667 microseconds are about 0.5 s. The sixth ends at 0.100002 s, just
      // past the delay, and the tolerance leaves room for removal one frame later. A window that
      // stays leaves goneAt at -1, which fails.
      for (int frame = 1; frame <= 30 && goneAt < 0; ++frame) {
        engine.Step(16'667);
        if (!handle.alive()) goneAt = engine.timeSeconds();
      }
      EXPECT_NEAR(goneAt, 0.1, 0.02);
    } else {
      EXPECT_TRUE(handle.alive());  // the caller removes it
    }
  }
}

TEST(WindowHooks, NullWindowIsNotAnimated) {
  EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(nullptr));
  EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(nullptr));
}

TEST(ExtentionMenthodsObjects, SetLayerRecursivelyReachesEveryDescendant) {
  Engine engine;
  GameObject* root = engine.CreateObject("Thumbnail");
  GameObject* a = engine.CreateObject("A", root);
  GameObject* b = engine.CreateObject("B", a);
  // Inactive, so a walk over active children alone would miss it.
  b->SetActive(false);
  GameObject* c = engine.CreateObject("C", root);
  GameObject* outside = engine.CreateObject("Outside");
  ExtentionMenthods::SetLayerRecursively(root, 5);
  for (GameObject* o : {root, a, b, c}) EXPECT_EQ(o->layer(), 5) << o->name();
  EXPECT_EQ(outside->layer(), 0);
}

TEST(ExtentionMenthodsObjects, ResetRectTransformPutsTheWindowAtTheOrigin) {
  Engine engine;
  GameObject* canvas = engine.CreateObject("Canvas");
  RectTransform* parent = RectTransform::Ensure(canvas);
  parent->SetSizeDelta(Vec2{640.0f, 1136.0f});
  GameObject* window = engine.CreateObject("SettingsPopup", canvas);
  RectTransform* rect = RectTransform::Ensure(window);
  // With the anchors stretched over the parent, the size is the parent's plus sizeDelta: 620 by
  // 1186 before the reset, and the parent's own 640 by 1136 once sizeDelta is zero.
  rect->SetAnchors(Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f});
  rect->SetAnchoredPosition(Vec2{30.0f, -40.0f});
  rect->SetSizeDelta(Vec2{-20.0f, 50.0f});
  window->SetLocalScale(Vec3{0.3f, 0.3f, 1.0f});

  ExtentionMenthods::ResetRectTransform(window);
  EXPECT_EQ(window->localPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(window->localScale(), (Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(rect->sizeDelta(), (Vec2{0.0f, 0.0f}));
  rect->Refresh();  // a layout pass keeps the place
  EXPECT_EQ(window->localPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(rect->rect().size(), (Vec2{640.0f, 1136.0f}));

  // An object without a rect transform gets position and scale only.
  GameObject* plain = engine.CreateObject("Plain");
  plain->SetLocalPosition(Vec3{1.0f, 2.0f, 3.0f});
  ExtentionMenthods::ResetRectTransform(plain);
  EXPECT_EQ(plain->localPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(RectTransform::Of(plain), nullptr);
  ExtentionMenthods::ResetRectTransform(nullptr);
}

}  // namespace
}  // namespace pel
