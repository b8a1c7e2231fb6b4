// Tweens: eases, frame timing, delays and start values, speed, loops and yoyo, ids, kill with and
// without completion, death with the target, unscaled time, rotation modes.
#include <cmath>

#include "platform/ui/tween/tween.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

// Evaluates ease curves directly, then runs tweens through the harness clock and compares values,
// callbacks and live handles at chosen frames. The TweenTest fixture supplies a canvas and one
// image, and steps once before a test starts, so a tween made at frame 0 is k/60 s along at frame
// k. Tests start tweens first, then call StepTo with absolute frame numbers, so a tween made later
// counts from the frame that made it. One lifetime test builds its own harness and UI system to
// end the system before the handle, and a small component checks tweens made inside an Update.
TEST(EaseTest, ValuesAtHalfTime) {
  struct Row {
    Ease ease;
    float want;
  };
  // The Back eases leave the 0 to 1 range: OutBack overshoots to 1.08770, and InBack is its
  // mirror, 1 - 1.08770 = -0.08770. OutQuad is 1 - (1 - 0.5)^2 = 0.75.
  const Row rows[] = {{Ease::Linear, 0.5f},     {Ease::OutBack, 1.08770f}, {Ease::InBack, -0.08770f},
                      {Ease::InSine, 0.29289f}, {Ease::OutSine, 0.70711f}, {Ease::InOutSine, 0.5f},
                      {Ease::OutQuad, 0.75f}};
  for (const Row& r : rows) {
    EXPECT_NEAR(Evaluate(r.ease, 0.5f), r.want, 1e-5f) << static_cast<int>(r.ease);
    // The ends are compared exactly, without a tolerance, because tweens must land on their end
    // values without a rounding error.
    EXPECT_EQ(Evaluate(r.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(r.ease, 1.0f), 1.0f);
  }
}

class TweenTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    obj = MakeImage(canvas, "Obj", {0, 0}, {100, 100})->gameObject();
    h.Step();  // frame 0; tweens made now first move in frame 1
  }
  GameObject* canvas = nullptr;
  GameObject* obj = nullptr;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
  // No SetEase here, so the default applies; a linear default would give 50 at frame 15, not 75.
  TweenLocalMoveX(obj, 100, 0.5);
  h.StepTo(15);  // half the time: OutQuad gives 0.75 of the way
  EXPECT_NEAR(obj->localPosition().x, 75, 1e-3f);
  h.StepTo(30);
  EXPECT_EQ(obj->localPosition().x, 100.0f);
}

TEST_F(TweenTest, SpeedBasedDurationIsFixedAtStart) {
  // With SetSpeedBased the 5.0 is units per second rather than a duration; 0.2 s at 60 frames per
  // second is 12 frames.
  Tween t = TweenFloat(obj, 0, 1, 5.0, [](float) {}).SetSpeedBased();
  int frames = 0;
  // The limit of 100 ends the loop if the tween never finishes, so a failure shows as a wrong
  // count and not as a hang.
  while (t.alive() && frames < 100) {
    h.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 12);  // |1 - 0| / 5 = 0.2 s
}

TEST_F(TweenTest, DelayComesFirstAndTheStartValueIsReadWhenItEnds) {
  TweenLocalMoveX(obj, 100, 0.5).SetDelay(0.5).SetEase(Ease::Linear);
  h.StepTo(15);
  EXPECT_EQ(obj->localPosition().x, 0.0f);
  // Frame 15 is 0.25 s into the delay, so the tween has not written x yet and this position stays.
  // The start is read at frame 30: 50 + 0.5 * (100 - 50) = 75. A start read at creation would give
  // 50 at frame 45.
  obj->SetLocalPosition({50, 0, 0});
  h.StepTo(45);  // half-way through the 0.5 s after the delay, from 50
  EXPECT_NEAR(obj->localPosition().x, 75, 1e-3f);
}

TEST_F(TweenTest, YoyoReturnsAndInfiniteLoopsNeverComplete) {
  bool completed = false;
  Tween t = TweenScale(obj, 1.2f, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  // One pass is 30 frames, so frame 45 is half-way through the second pass, from 1.2 back towards
  // 1.0. The value 1.1 also occurs on the way out, so the next step has to show the direction.
  h.StepTo(45);
  EXPECT_NEAR(obj->localScale().x, 1.1f, 1e-4f);
  h.Step();
  EXPECT_LT(obj->localScale().x, 1.1f);  // on its way back
  h.StepTo(600);
  EXPECT_TRUE(t.alive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, RestartLoopsCountThenComplete) {
  int completions = 0;
  // Two passes of 15 frames each end at frame 30. OnComplete belongs to the whole tween, so the
  // end of the first pass at frame 15 must not count.
  TweenFloat(obj, 0, 1, 0.25, [](float) {}).SetLoops(2).OnComplete([&] { ++completions; });
  h.StepTo(29);
  EXPECT_EQ(completions, 0);
  h.StepTo(30);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PausedByIdForTwoSecondsEndsTwoSecondsLate) {
  // Beyond360 is needed for a full turn, since the shortest way from 0 to 360 is no turn. The
  // speed is 90 degrees per second.
  Tween t = TweenLocalRotateZ(obj, 360, 4.0, RotateMode::Beyond360).SetEase(Ease::Linear).SetId("spin");
  h.StepTo(60);
  EXPECT_NEAR(obj->localRotationZ(), 90, 1e-2f);
  EXPECT_EQ(PauseTweens("spin"), 1);
  // The pause lasts from frame 60 to 180, which is 120 frames, so the end moves from frame 240 to
  // 360.
  h.StepTo(180);
  EXPECT_NEAR(obj->localRotationZ(), 90, 1e-2f);
  EXPECT_EQ(PlayTweens("spin"), 1);
  h.StepTo(359);
  EXPECT_TRUE(t.alive());
  h.StepTo(360);
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(obj->localRotationZ(), 360.0f);
}

TEST_F(TweenTest, KillCompleteJumpsToTheEndAndKillSilentDoesNot) {
  int done = 0;
  TweenLocalMoveX(obj, 100, 1.0).SetId("a").OnComplete([&] { ++done; });
  h.StepTo(10);
  // Completion happens inside the call: the end value and the callback are checked without another
  // step. The explicit std::string selects the id, as KillTweens also accepts an object.
  EXPECT_EQ(KillTweens(std::string("a"), true), 1);
  EXPECT_EQ(obj->localPosition().x, 100.0f);
  EXPECT_EQ(done, 1);
  // Starts from the 100 left by the completed kill and stops part of the way to 0. The counter
  // staying at 1 shows the silent kill ran no callback.
  Tween t = TweenLocalMoveX(obj, 0, 1.0).OnComplete([&] { ++done; });
  h.StepTo(20);
  t.Kill(false);
  const float x = obj->localPosition().x;
  h.StepTo(100);
  EXPECT_EQ(obj->localPosition().x, x);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KilledWithoutCallbacksWhenTheTargetDies) {
  bool completed = false, updated = false;
  Tween t = TweenScale(obj, 2.0f, 0.5).OnComplete([&] { completed = true; });
  h.StepTo(10);
  // One tween targets the object and this one its Image, so both kinds of target are covered. It
  // is made at frame 10 and the object is destroyed before the next step, so not even a first
  // update may run.
  Tween u = TweenFade(obj->GetComponent<Image>(), 0.0f, 0.5).OnUpdate([&] { updated = true; });
  engine().Destroy(obj);
  h.StepTo(60);
  EXPECT_FALSE(t.alive());
  EXPECT_FALSE(u.alive());
  EXPECT_FALSE(completed);
  EXPECT_FALSE(updated);
}

TEST_F(TweenTest, KillTweensOnAnObjectTakesItsComponentsTweensToo) {
  TweenAnchorPos(RectTransform::Of(obj), {10, 10}, 1.0);
  TweenFade(obj->GetComponent<Image>(), 0.0f, 1.0);
  // This fade belongs to the parent canvas, so killing the tweens of obj leaves it as the one
  // still active.
  TweenFade(canvas->AddComponent<CanvasGroup>(), 0.0f, 1.0);
  EXPECT_EQ(KillTweens(obj), 2);
  EXPECT_EQ(ui.tweens().activeCount(), 1);
}

TEST_F(TweenTest, SameValueTweensEachCompleteAndTheLaterStartedWritesLast) {
  int a = 0, b = 0;
  TweenLocalMoveX(obj, 100, 0.2).OnComplete([&] { ++a; });
  TweenLocalMoveX(obj, -100, 0.3).OnComplete([&] { ++b; });
  // At frame 5 the first tween alone would put x well above zero, so a negative x shows that the
  // second wrote after it. They end at frames 12 and 18, and each must report its own completion.
  h.StepTo(5);
  EXPECT_LT(obj->localPosition().x, 0.0f);
  h.StepTo(30);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(obj->localPosition().x, -100.0f);
}

TEST_F(TweenTest, TweensStepInTheOrderTheyWereMadeNotBySlot) {
  // The return animation: a scale to 2 over 0.2 s, then a second scale back that waits for it and must
  // start from 2. The second tween is made after a short one has finished, so it takes that one's freed
  // slot, ahead of the first scale's slot.
  TweenFloat(obj, 0, 1, 0.05, [](float) {});
  TweenScale(obj, 2.0f, 0.2).SetEase(Ease::Linear);
  h.StepTo(4);  // the short tween is done and its slot free
  float startSeen = 0;
  // Made at frame 4, the delay of 0.13 s is 7.8 frames and so runs out in frame 12. Stepping by
  // slot would read the scale left by frame 11, 1 + 11/12 = 1.917, instead of 2.
  TweenScale(obj, 1.0f, 0.2).SetEase(Ease::Linear).SetDelay(0.13).OnStart([&] { startSeen = obj->localScale().x; });
  h.StepTo(12);  // the first scale ends in the frame the second one's delay ends
  EXPECT_FLOAT_EQ(startSeen, 2.0f);
}

TEST_F(TweenTest, NoCompletionAfterTheUpdateCallbackDestroyedTheTarget) {
  struct Row {
    const char* name;
    double duration;
  };
  // A zero-length tween has its first update as its last, while 0.05 s takes three frames; six
  // steps cover both.
  const Row rows[] = {{"zero length", 0.0}, {"last frame of 0.05 s", 0.05}};
  for (const Row& r : rows) {
    GameObject* target = MakeImage(canvas, "Target", {0, 0}, {10, 10})->gameObject();
    h.Step();
    int completions = 0;
    float last = 0;
    // The setter stores the value before OnUpdate runs, so last == 1 marks the final update.
    // Destroying the target there falls between that update and the completion, which must then be
    // dropped.
    TweenFloat(target, 0, 1, r.duration, [&](float v) { last = v; })
        .OnUpdate([&] {
          if (last == 1.0f) engine().Destroy(target);
        })
        .OnComplete([&] { ++completions; });
    h.Steps(6);
    EXPECT_EQ(last, 1.0f) << r.name;
    EXPECT_EQ(completions, 0) << r.name;
  }
}

TEST_F(TweenTest, RunsOnWhileTheTargetIsInactive) {
  TweenScale(obj, 0.3f, 0.1);
  // Deactivating the object must not pause its tween: 0.1 s is 6 frames, so the end is reached by
  // frame 10.
  obj->SetActive(false);
  h.StepTo(10);
  EXPECT_NEAR(obj->localScale().x, 0.3f, 1e-6f);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
  engine().SetTimeScale(0.0f);
  Image* img = obj->GetComponent<Image>();
  // The unscaled fade ends after 18 frames, while the scale tween beside it gets no time and stays
  // at 1.
  TweenFade(img, 0.0f, 0.3).SetUnscaled();
  TweenScale(obj, 3.0f, 0.3);
  h.StepTo(30);
  EXPECT_EQ(img->color.a, 0.0f);
  EXPECT_EQ(obj->localScale().x, 1.0f);
}

TEST_F(TweenTest, RotationShortestWayOrBeyond360) {
  obj->SetLocalRotationZ(350);
  // From 350 to 10 the difference is -340, which the default mode turns into +20. The angle is not
  // wrapped, so it ends at 370.
  TweenLocalRotateZ(obj, 10, 0.5).SetEase(Ease::Linear);
  h.StepTo(15);
  EXPECT_NEAR(obj->localRotationZ(), 360, 1e-3f);  // +20 in all, not -340
  h.StepTo(30);
  EXPECT_NEAR(obj->localRotationZ(), 370, 1e-3f);

  GameObject* other = MakeRect(canvas, "Other", {0, 0}, {1, 1})->gameObject();
  other->SetLocalRotationZ(90);
  TweenLocalRotateZ(other, -270, 0.5, RotateMode::Beyond360).SetEase(Ease::Linear);
  h.StepTo(45);
  EXPECT_NEAR(other->localRotationZ(), -90, 1e-3f);  // half of a -360 turn
  GameObject* third = MakeRect(canvas, "Third", {0, 0}, {1, 1})->gameObject();
  third->SetLocalRotationZ(90);
  TweenLocalRotateZ(third, -270, 0.5).SetEase(Ease::Linear);
  h.StepTo(75);
  EXPECT_NEAR(third->localRotationZ(), 90, 1e-3f);  // -270 is 90: no turn the shortest way
}

TEST_F(TweenTest, ColourFillGroupAndMaterialTargetsAtMidTime) {
  Image* img = obj->GetComponent<Image>();
  img->type = ImageType::Filled;
  img->fillAmount = 0;
  auto* group = obj->AddComponent<CanvasGroup>();
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", Color{0, 0, 0, 1});
  TweenColor(img, Color{0, 0, 1, 1}, 0.5).SetEase(Ease::Linear);
  TweenFill(img, 1.0f, 0.5).SetEase(Ease::Linear);
  TweenFade(group, 0.5f, 0.5).SetEase(Ease::Linear);
  TweenMaterialColor(obj, mat, "_Color", Color{1, 1, 1, 1}, 0.5).SetEase(Ease::Linear);
  TweenSizeDelta(RectTransform::Of(obj), {200, 300}, 0.5).SetEase(Ease::Linear);
  // Half of each range: red 1 to 0, fill 0 to 1, group alpha 1 to 0.5, material green 0 to 1 and
  // height 100 to 300. Blue starts and ends at 1, so it must not move.
  h.StepTo(15);
  EXPECT_NEAR(img->color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(img->color.b, 1.0f, 1e-4f);
  EXPECT_NEAR(img->fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(group->alpha, 0.75f, 1e-4f);
  EXPECT_NEAR(mat->GetColor("_Color").g, 0.5f, 1e-4f);
  EXPECT_NEAR(RectTransform::Of(obj)->sizeDelta().y, 200, 1e-3f);
}

TEST_F(TweenTest, CallbacksMayKillDestroyAndStartTweens) {
  GameObject* other = MakeRect(canvas, "Other", {0, 0}, {1, 1})->gameObject();
  bool otherDone = false, chainedDone = false;
  TweenScale(other, 2.0f, 1.0).OnComplete([&] { otherDone = true; });
  Tween chained;
  TweenLocalMoveX(obj, 10, 0.1).OnComplete([&] {
    engine().Destroy(other);  // its tween ends silently
    chained = TweenLocalMoveX(obj, 20, 0.1).SetEase(Ease::Linear).OnComplete([&] { chainedDone = true; });
  });
  // Declared before it is assigned so that the callback can capture the handle by reference and
  // kill its own tween while that tween is being updated.
  Tween selfKill;
  selfKill = TweenLocalMoveY(obj, 50, 1.0).OnUpdate([&] { selfKill.Kill(); });
  // The move ends in frame 6 and its callback makes the chained tween in that same frame. x is
  // still exactly 10 there because the new tween first moves in frame 7; it ends at frame 12.
  h.StepTo(6);
  EXPECT_EQ(obj->localPosition().x, 10.0f);
  EXPECT_TRUE(chained.alive());
  EXPECT_FALSE(selfKill.alive());
  h.StepTo(12);
  EXPECT_TRUE(chainedDone);
  EXPECT_EQ(obj->localPosition().x, 20.0f);
  EXPECT_FALSE(otherDone);
}

TEST(TweenLifetimeTest, ATweenOutlivingItsUiSystemReadsDeadAndKillsAreNoOps) {
  EngineHarness h;
  Tween t;
  {
    // The inner block ends the UI system while the engine and the handle live on. Calls on the
    // dead handle, and a kill by id with no system present, must do nothing.
    UiSystem ui(h.engine());
    GameObject* o = h.engine().CreateObject("O");
    t = TweenScale(o, 2.0f, 1.0).SetId("x");
    EXPECT_TRUE(t.alive());
  }
  EXPECT_FALSE(t.alive());
  t.Kill();
  t.SetEase(Ease::Linear);
  EXPECT_EQ(KillTweens(std::string("x")), 0);
  UiSystem again(h.engine());
  EXPECT_FALSE(t.alive());  // a new manager never matches an old tween
}

// Makes one tween from its first Update and records the frame; without the made flag each later
// Update would add another.
class Spawner : public ComponentT<Spawner> {
 public:
  void Update() override {
    if (made) return;
    made = true;
    TweenLocalMoveX(gameObject(), 100, 1.0).SetEase(Ease::Linear);
    madeAt = engine()->frameCount();
  }
  bool made = false;
  std::int64_t madeAt = -1;
};

TEST_F(TweenTest, ATweenMadeInAnUpdateFirstMovesInTheNextFrame) {
  auto* s = obj->AddComponent<Spawner>();
  h.Step();  // Start, then the Update that makes the tween
  ASSERT_TRUE(s->made);
  EXPECT_EQ(s->madeAt, h.frame());
  // The tween exists in this frame but must not have moved, whatever the order of updates and
  // tween steps; a frame later x is about 100/60.
  EXPECT_EQ(obj->localPosition().x, 0.0f);
  h.Step();
  EXPECT_GT(obj->localPosition().x, 0.0f);
}

}  // namespace
}  // namespace pel::test
