// Tween sequences (append, join, insert, intervals, callbacks, loops, kills, start values read at their
// place on the timeline) and template tween components played directly or by id.
#include <string>
#include <vector>

#include "platform/ui/tween/tween.h"
#include "platform/ui/tween/tween_animation.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

class SequenceTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    obj = MakeImage(canvas, "Obj", {0, 0}, {100, 100})->gameObject();
    h.Step();  // frame 0; a sequence made now first moves in frame 1, k frames in it is k/60 s along
  }
  float x() const { return obj->localPosition().x; }
  GameObject* canvas = nullptr;
  GameObject* obj = nullptr;
  std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksPlayOnOneTimeline) {
  Sequence s = TweenSequence();
  s.Append(TweenLocalMoveX(obj, 100, 0.2).SetEase(Ease::Linear))
      .Join(TweenScale(obj, 2.0f, 0.2).SetEase(Ease::Linear))
      .AppendCallback([&] { events.push_back("moved"); })
      .Append(TweenLocalMoveX(obj, 0, 0.1).SetEase(Ease::Linear))
      .InsertCallback(0.1, [&] { events.push_back("0.1"); })
      .OnComplete([&] { events.push_back("done"); });
  EXPECT_NEAR(s.duration(), 0.3, 1e-9);
  struct Row {
    int frame;
    float x, scale;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {3, 25, 1.25f, {}},
      {6, 50, 1.5f, {"0.1"}},
      {12, 100, 2.0f, {"0.1", "moved"}},
      {15, 50, 2.0f, {"0.1", "moved"}},  // the second move read its start (100) at its place
      {18, 0, 2.0f, {"0.1", "moved", "done"}},
  };
  for (const Row& r : rows) {
    h.StepTo(r.frame);
    EXPECT_NEAR(x(), r.x, 1e-3f) << r.frame;
    EXPECT_NEAR(obj->localScale().x, r.scale, 1e-4f) << r.frame;
    EXPECT_EQ(events, r.events) << r.frame;
  }
  EXPECT_FALSE(s.alive());
  EXPECT_EQ(ui.tweens().activeCount(), 0);
}

TEST_F(SequenceTest, LoopsRestartFromTheStartValuesOrGoBackAndForth) {
  struct Row {
    LoopType type;
    float at9, at15;
  };
  // One 0.1 s move to 100, twice: frame 9 is half-way through the second pass.
  const Row rows[] = {{LoopType::Restart, 50, 100}, {LoopType::Yoyo, 50, 0}};
  for (const Row& r : rows) {
    obj->SetLocalPosition({0, 0, 0});
    const std::int64_t base = h.frame();
    int callbacks = 0, completions = 0;
    Sequence s = TweenSequence();
    s.Append(TweenLocalMoveX(obj, 100, 0.1).SetEase(Ease::Linear)).InsertCallback(0.05, [&] { ++callbacks; });
    s.SetLoops(2, r.type).OnComplete([&] { ++completions; });
    h.StepTo(base + 9);
    EXPECT_NEAR(x(), r.at9, 1e-3f);
    h.StepTo(base + 15);
    EXPECT_NEAR(x(), r.at15, 1e-3f);
    EXPECT_EQ(completions, 1);
    // Restart runs the callback on both passes; a yoyo pass back runs none.
    EXPECT_EQ(callbacks, r.type == LoopType::Restart ? 2 : 1);
  }
}

TEST_F(SequenceTest, KillingASequenceEndsItsTweensSilentlyOrAtTheirEnds) {
  for (bool complete : {false, true}) {
    obj->SetLocalPosition({0, 0, 0});
    obj->SetLocalScale({1, 1, 1});
    events.clear();
    Sequence s = TweenSequence();
    s.Append(TweenLocalMoveX(obj, 100, 0.2).OnComplete([&] { events.push_back("move"); }))
        .Append(TweenScale(obj, 3.0f, 0.2).OnComplete([&] { events.push_back("scale"); }))
        .OnComplete([&] { events.push_back("sequence"); });
    h.Steps(3);
    s.Kill(complete);
    const float killedAt = x();
    h.Steps(30);
    EXPECT_EQ(ui.tweens().activeCount(), 0);
    if (complete) {
      EXPECT_EQ(events, (std::vector<std::string>{"move", "scale", "sequence"}));
      EXPECT_EQ(x(), 100.0f);
      EXPECT_EQ(obj->localScale().x, 3.0f);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(x(), killedAt);
      EXPECT_EQ(obj->localScale().x, 1.0f);
    }
  }
}

TEST_F(SequenceTest, ABoundSequenceEndsWithItsOwnerAndADeadTweenKeepsTheTimeline) {
  GameObject* other = MakeImage(canvas, "Other", {0, 0}, {10, 10})->gameObject();
  Sequence s = TweenSequence();
  s.Append(TweenScale(other, 2.0f, 0.2)).AppendCallback([&] { events.push_back("after 0.2"); });
  h.Steps(3);
  engine().Destroy(other);  // its tween dies; the callback keeps its time
  h.StepTo(11);
  EXPECT_TRUE(events.empty());
  h.StepTo(12);
  EXPECT_EQ(events, (std::vector<std::string>{"after 0.2"}));

  Sequence bound = TweenSequence(obj);
  bound.Append(TweenLocalMoveX(obj, 100, 0.5)).OnComplete([&] { events.push_back("bound done"); });
  h.Steps(3);
  engine().Destroy(obj);
  h.Steps(60);
  EXPECT_FALSE(bound.alive());
  EXPECT_EQ(events.size(), 1u);
}

class TweenAnimationTest : public SequenceTest {};

TEST_F(TweenAnimationTest, AuthoredStepsPlayInOrderAndById) {
  auto* anim = obj->AddComponent<TweenAnimation>();
  anim->id = "out";
  TweenStep grow;
  grow.kind = TweenStep::Kind::Scale;
  grow.to = {2, 2, 2};
  grow.duration = 0.1;
  grow.ease = Ease::Linear;
  TweenStep fade;
  fade.kind = TweenStep::Kind::Fade;
  fade.to = {0, 0, 0};
  fade.duration = 0.1;
  fade.ease = Ease::Linear;
  TweenStep slide;
  slide.kind = TweenStep::Kind::AnchorPos;
  slide.to = {300, 0, 0};
  slide.duration = 0.1;
  slide.ease = Ease::Linear;
  slide.join = true;  // together with the fade
  anim->steps = {grow, fade, slide};
  int done = 0;
  anim->onComplete.AddListener([&] { ++done; });
  // A copy made from the template carries the steps and plays on its own object.
  GameObject* copy = engine().Instantiate(*obj, canvas);
  h.Step();
  EXPECT_EQ(obj->localScale().x, 1.0f);  // nothing plays until asked

  EXPECT_EQ(PlayAnimationsById("out", canvas), 2);
  Image* img = obj->GetComponent<Image>();
  RectTransform* rt = RectTransform::Of(obj);
  h.Steps(3);
  EXPECT_NEAR(obj->localScale().x, 1.5f, 1e-4f);
  EXPECT_EQ(img->color.a, 1.0f);
  h.Steps(6);  // 0.15 s: the fade and the slide half-way, together
  EXPECT_NEAR(obj->localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(img->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(rt->anchoredPosition().x, 150.0f, 1e-3f);
  h.Steps(3);
  EXPECT_EQ(done, 1);  // the copy's listener was run-time: not copied
  EXPECT_EQ(copy->GetComponent<Image>()->color.a, 0.0f);
  EXPECT_EQ(PlayAnimationsById("in", canvas), 0);
}

}  // namespace
}  // namespace pel::test
