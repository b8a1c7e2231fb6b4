// Animators: transitions on triggers, bools and floats; triggers kept until used; keyframe clips on
// positions, scales, turns, colours, group transparency and sprites; scaled time, speed, disable;
// restart on reactivation; animation events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "platform/base/log.h"

namespace pel::test {
namespace {

// The clip has a length but no curves, so a state using it takes time without moving anything. The
// event tests cast away the const of the returned pointer to add events, which is defined because
// the clip itself is created non-const.
ClipPtr Clip(const std::string& name, float length, bool loop = false) {
  auto c = std::make_shared<AnimationClip>(name, loop);
  c->SetLength(length);
  return c;
}

// Idle, with transitions to A on the trigger "go", to B on the bool "alert", to C when the float
// "level" is above 2; A back to Idle when "alert" is off... (only from A), B to Idle at its end.
ControllerPtr StateMachine() {
  // Idle is the state the machine starts in. A is left only through "stop", and Stopped has no way
  // out. Each call builds a new controller, so tests share no states or parameters.
  auto c = std::make_shared<AnimatorController>("Machine");
  c->Trigger("go").Bool("alert").Float("level", 0).Trigger("stop");
  c->State("Idle", Clip("idle", 1, true)).State("A", Clip("a", 1, true)).State("B", Clip("b", 0.5f));
  c->State("C", Clip("c", 1, true)).State("Stopped", Clip("stopped", 1));
  c->Transition("Idle", "A", {{"go", ConditionMode::If}});
  c->Transition("Idle", "B", {{"alert", ConditionMode::If}});
  c->Transition("Idle", "C", {{"level", ConditionMode::Greater, 2}});
  // Entering C needs a level above 2 and leaving it needs one below 1, so at 1.5 the machine stays
  // in whichever of the two it is in.
  c->Transition("C", "Idle", {{"level", ConditionMode::Less, 1}});
  // There is no condition here, only an exit time of 1.0, meaning the whole clip: B lasts its full
  // 0.5 s whatever "alert" does meanwhile.
  c->Transition("B", "Idle", {}, true, 1.0f);
  c->Transition("A", "Stopped", {{"stop", ConditionMode::If}});
  return c;
}

// One row: act changes parameters while the machine is in Idle, and expected is the state after
// exactly one more frame.
struct TransitionCase {
  const char* name;
  std::function<void(Animator&)> act;
  const char* expected;
};

TEST_F(AnimTest, TransitionsOnTriggersBoolsAndFloatsTable) {
  const TransitionCase cases[] = {
      {"nothing set", [](Animator&) {}, "Idle"},
      {"trigger", [](Animator& a) { a.SetTrigger("go"); }, "A"},
      {"bool on", [](Animator& a) { a.SetBool("alert", true); }, "B"},
      {"float above the threshold", [](Animator& a) { a.SetFloat("level", 2.5f); }, "C"},
      {"float at the threshold", [](Animator& a) { a.SetFloat("level", 2.0f); }, "Idle"},
      {"trigger reset before use", [](Animator& a) { a.SetTrigger("go"); a.ResetTrigger("go"); }, "Idle"},
      {"a trigger no transition of the state uses", [](Animator& a) { a.SetTrigger("stop"); }, "Idle"},
  };
  // Every row gets its own object and controller, so a trigger left unused by one row cannot reach
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Rect("Anim");
    auto* a = o->AddComponent<Animator>();
    a->controller = StateMachine();
    // This frame enters Idle before the parameters change, so the next step shows the transition
    // alone.
    h.Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    c.act(*a);
    h.Step();
    EXPECT_EQ(a->currentStateName(), c.expected);
    // The rows that stay in Idle are left out because Idle has by then advanced one frame and its
    // time is no longer 0.
    if (std::string(c.expected) != "Idle") {
      EXPECT_EQ(a->stateTime(), 0.0) << "a state entered this frame shows its frame 0";
    }
    engine().Destroy(o);
  }
}

// Both triggers are pending when "go" moves Idle to A. "stop" could then lead on from A at once,
// but it has to wait for the next frame, so the machine passes one state per step and each trigger
// is cleared only by the transition that uses it.
TEST_F(AnimTest, ATriggerStaysSetUntilATransitionUsesIt) {
  auto* a = Rect("Anim")->AddComponent<Animator>();
  a->controller = StateMachine();
  h.Step();
  a->SetTrigger("stop");  // Idle has no transition on "stop"
  h.Steps(10);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_TRUE(a->GetTrigger("stop"));
  a->SetTrigger("go");
  h.Step();
  EXPECT_EQ(a->currentStateName(), "A");
  EXPECT_FALSE(a->GetTrigger("go")) << "used by the transition";
  EXPECT_TRUE(a->GetTrigger("stop")) << "one transition per frame";
  h.Step();
  EXPECT_EQ(a->currentStateName(), "Stopped");
  EXPECT_FALSE(a->GetTrigger("stop"));
}

// B is entered on frame 1 at time 0, so on frame n its time is (n - 1) / 60 s: 29/60 on frame 30
// and 30/60 = 0.5 on frame 31, where it leaves.
TEST_F(AnimTest, ExitTimeAndLeavingOnAFloatBelow) {
  auto* a = Rect("Anim")->AddComponent<Animator>();
  a->controller = StateMachine();
  h.Step();  // frame 0: Idle at 0
  a->SetBool("alert", true);
  h.Step();  // frame 1: B at 0
  // Turning the bool off must not cut B short. Left on, it would also be there to send Idle back
  // into B once B has ended.
  a->SetBool("alert", false);
  h.Steps(29);  // frame 30: B at 29/60 s, under its 0.5 s
  EXPECT_EQ(a->currentStateName(), "B");
  h.Step();  // frame 31: B reaches 0.5 s, its exit time: Idle
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetFloat("level", 3);
  h.Step();
  EXPECT_EQ(a->currentStateName(), "C");
  a->SetFloat("level", 0.5f);
  h.Step();
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimTest, PlayJumpsToAStateAndAnUnknownOneIsLogged) {
  auto* a = Rect("Anim")->AddComponent<Animator>();
  a->controller = StateMachine();
  h.Steps(5);
  // The clip of A is 1 s long, so 0.25 is the same moment read as seconds or as a share of the
  // clip. The step that follows shows exactly that time, with no frame time added.
  a->Play("A", 0.25f);
  h.Step();
  EXPECT_EQ(a->currentStateName(), "A");
  EXPECT_DOUBLE_EQ(a->stateTime(), 0.25);
  // The capture starts before the call and lasts through the step, so the message is caught
  // whichever of the two writes it. The animator must keep its state A.
  LogCapture logs;
  a->Play("Nowhere");
  h.Step();
  EXPECT_EQ(a->currentStateName(), "A");
  EXPECT_TRUE(logs.Contains("Nowhere"));
}

// --- Clips

struct PoseCase {
  // Every reading is turned into a float so that positions, colours and sprites fit one table; the
  // sprite row stands for its picture as 0 or 1. The three numbers are the values expected at 0,
  // 0.5 and 1 s.
  const char* name;
  std::function<float(GameObject* root)> read;
  float at0, at05, at1;
};

TEST_F(AnimTest, KeyframeClipsOnTransformsColoursGroupsAndSpritesTable) {
  auto spriteA = std::make_shared<Sprite>(Sprite{"a"});
  auto spriteB = std::make_shared<Sprite>(Sprite{"b"});
  auto clip = std::make_shared<AnimationClip>("pose");
  // Paths start at the animator's own object: an empty path is the object itself and "Child/Deep"
  // its grandchild. At 0.5 s the linear curves are halfway, such as x at 50 and the turn at 45,
  // while the child's scale is on its middle key of 2. The group's transparency holds the key at
  // 0.25 s, which is 0.
  clip->Curve("", AnimProperty::PositionX, {{0, 0}, {1, 100}})
      .Curve("", AnimProperty::PositionY, {{0, 10}, {1, 10}})
      .Curve("Child", AnimProperty::ScaleX, {{0, 1}, {0.5f, 2}, {1, 1}})
      .Curve("Child", AnimProperty::RotationZ, {{0, 0}, {1, 90}})
      .Curve("Child/Deep", AnimProperty::PositionZ, {{0, 0}, {1, -4}})
      .Colors("Child", {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 0}}})
      .Curve("Glow", AnimProperty::GroupAlpha, {{0, 1}, {0.25f, 0}, {0.75f, 0}, {1, 1}}, Interpolation::Constant)
      .Sprites("Child", {{0, spriteA}, {0.5f, spriteB}});
  auto controller = std::make_shared<AnimatorController>();
  controller->State("Pose", clip);
  // The names and nesting must match the clip's paths, and the Image and CanvasGroup must be there
  // for the colour, sprite and transparency curves to have a target.
  GameObject* root = Rect("Root");
  GameObject* child = Rect("Child", root);
  child->AddComponent<Image>();
  Rect("Deep", child);
  Rect("Glow", root)->AddComponent<CanvasGroup>();
  root->AddComponent<Animator>()->controller = controller;

  auto image = [](GameObject* r) { return r->Find("Child")->GetComponent<Image>(); };
  const PoseCase cases[] = {
      {"anchored x", [](GameObject* r) { return RectTransform::Of(r)->anchoredPosition().x; }, 0, 50, 100},
      {"anchored y held", [](GameObject* r) { return RectTransform::Of(r)->anchoredPosition().y; }, 10, 10, 10},
      {"child scale x", [](GameObject* r) { return r->Find("Child")->localScale().x; }, 1, 2, 1},
      {"child turn", [](GameObject* r) { return r->Find("Child")->localRotationZ(); }, 0, 45, 90},
      {"grandchild depth", [](GameObject* r) { return RectTransform::Of(r->Find("Child/Deep"))->anchoredPosition3D().z; },
       0, -2, -4},
      {"red", [&](GameObject* r) { return image(r)->color.r; }, 1, 0.5f, 0},
      {"blue", [&](GameObject* r) { return image(r)->color.b; }, 0, 0.5f, 1},
      {"alpha", [&](GameObject* r) { return image(r)->color.a; }, 1, 0.5f, 0},
      {"group alpha held", [](GameObject* r) { return r->Find("Glow")->GetComponent<CanvasGroup>()->alpha; }, 1, 0, 1},
      {"sprite held (a = 0, b = 1)", [&](GameObject* r) { return image(r)->sprite == spriteB ? 1.0f : 0.0f; }, 0, 1, 1},
  };
  // The first index is the moment and the second the row. The clock only runs forward, so all rows
  // are read at each moment and compared afterwards.
  std::vector<std::vector<float>> seen(3);
  h.Step();  // frame 0 (t = 0)
  for (const auto& c : cases) seen[0].push_back(c.read(root));
  h.StepTo(30);  // t = 0.5
  for (const auto& c : cases) seen[1].push_back(c.read(root));
  h.StepTo(60);  // t = 1, held at the end
  // Five frames past the end show that the last pose is held; had the clip started over, x would
  // be back near 8 instead of 100.
  h.Steps(5);
  for (const auto& c : cases) seen[2].push_back(c.read(root));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(seen[0][i], cases[i].at0, 1e-4f);
    EXPECT_NEAR(seen[1][i], cases[i].at05, 1e-4f);
    EXPECT_NEAR(seen[2][i], cases[i].at1, 1e-4f);
  }
}

TEST_F(AnimTest, ScaledTimeSpeedAndDisable) {
  // The test adds up to 3 s of state time, so a 10 s clip never wraps and the sums stay plain.
  auto clip = Clip("loop", 10, true);
  auto controller = std::make_shared<AnimatorController>();
  // The state's own speed of 1 is multiplied by the parameter "animSpeed", which in turn combines
  // with the animator's speed.
  controller->Float("animSpeed", 1).State("Spin", clip, 1.0f, "animSpeed");
  auto* a = Rect("Anim")->AddComponent<Animator>();
  a->controller = controller;
  h.Step();  // frame 0 at 0
  h.Steps(60);
  EXPECT_NEAR(a->stateTime(), 1.0f, 1e-4f);
  engine().SetTimeScale(0);
  h.Steps(60);
  EXPECT_NEAR(a->stateTime(), 1.0f, 1e-4f) << "scaled time";
  engine().SetTimeScale(1);
  // Thirty frames are half a second, doubled to 1 s: the state time goes from 1 to 2.
  a->speed = 2;
  h.Steps(30);
  EXPECT_NEAR(a->stateTime(), 2.0f, 1e-4f) << "animator speed";
  a->speed = 1;
  // Sixty frames at half speed add 0.5 s, giving 2.5, and after the pause below the same again
  // gives 3.0.
  a->SetFloat("animSpeed", 0.5f);
  h.Steps(60);
  EXPECT_NEAR(a->stateTime(), 2.5f, 1e-4f) << "state speed parameter";
  // Disabling the component only pauses it: state time and parameters survive. Switching the whole
  // object off, tested next, resets both.
  a->SetEnabled(false);
  h.Steps(60);
  EXPECT_NEAR(a->stateTime(), 2.5f, 1e-4f) << "disabled";
  a->SetEnabled(true);
  h.Steps(60);
  EXPECT_NEAR(a->stateTime(), 3.0f, 1e-4f) << "re-enabled: resumes where it was";
  EXPECT_NEAR(a->GetFloat("animSpeed"), 0.5f, 1e-6f);
}

// The parent is switched instead of the object itself, so the restart has to follow from the
// object's activity in the hierarchy.
TEST_F(AnimTest, ReactivatingTheObjectRestartsFromFrameZero) {
  auto clip = std::make_shared<AnimationClip>("move");
  clip->Curve("", AnimProperty::PositionX, {{0, 0}, {2, 200}});
  auto controller = std::make_shared<AnimatorController>();
  controller->Bool("flag").State("Start", Clip("start", 1)).State("Move", clip);
  controller->Transition("Start", "Move", {{"flag", ConditionMode::If}});
  GameObject* parent = Rect("Parent");
  GameObject* o = Rect("Anim", parent);
  auto* a = o->AddComponent<Animator>();
  a->controller = controller;
  h.Step();
  a->SetBool("flag", true);
  // The first of the 31 steps enters Move at 0 and the other 30 bring it to 0.5 s; at 100 units a
  // second x is then 50.
  h.Steps(31);
  ASSERT_EQ(a->currentStateName(), "Move");
  EXPECT_NEAR(RectTransform::Of(o)->anchoredPosition().x, 50, 1e-3f);
  // Off and on (through the parent): the default state again at frame 0, parameters back at defaults.
  parent->SetActive(false);
  h.Steps(10);
  parent->SetActive(true);
  // With "flag" back at false, Start is not left again on this frame. Its clip has no curves, so x
  // keeps the last value Move wrote; had Move run on through the ten inactive frames, x would be
  // near 67.
  h.Step();
  EXPECT_EQ(a->currentStateName(), "Start");
  EXPECT_EQ(a->stateTime(), 0.0);
  EXPECT_FALSE(a->GetBool("flag"));
  // While inactive it did not move.
  EXPECT_NEAR(RectTransform::Of(o)->anchoredPosition().x, 50, 1e-3f);
}

// --- Events

class EventProbe : public ComponentT<EventProbe>, public AnimationEventReceiver {
 public:
  // Points to a vector owned by the test. It must be set before the first event fires, as the
  // handler uses it unchecked.
  std::vector<std::string>* log = nullptr;
  bool destroyOnDie = true;
  // The return value tells whether the event was handled. Names outside the known ones give false
  // and leave no entry in the log.
  bool OnAnimationEvent(std::string_view function) override {
    if (function == "die") {
      // The entry is written before the object is destroyed, so the log holds the frame of the
      // last event it took.
      log->push_back("die@" + std::to_string(engine()->frameCount()));
      if (destroyOnDie) engine()->Destroy(gameObject());
      return true;
    }
    if (function != "a" && function != "b" && function != "c" && function != "tick") return false;
    // An entry looks like "a@15", the name and the frame. An event delivered outside the Animators
    // stage gets a suffix, so the comparison with the expected list fails.
    log->push_back(std::string(function) + "@" + std::to_string(engine()->frameCount()) +
                   (engine()->stage() == FrameStage::Animators ? "" : "(wrong stage)"));
    return true;
  }
};

TEST_F(AnimTest, EventsFireOnceAtTheirTimeInClipOrder) {
  std::vector<std::string> log;
  auto once = Clip("once", 2);
  // The events are added out of time order on purpose. "a" at 0.25 s must still fire first, on
  // frame 15, while "b" and "c" share 0.5 s and keep the order they were added in.
  std::const_pointer_cast<AnimationClip>(once)->Event(0.5f, "b").Event(0.25f, "a").Event(0.5f, "c");
  auto loop = Clip("loop", 1, true);
  std::const_pointer_cast<AnimationClip>(loop)->Event(0.5f, "tick");
  struct Row {
    const char* name;
    ClipPtr clip;
    std::vector<std::string> expected;
  };
  // Running to frame 170 covers both ends: the single clip stops at frame 120 and must not fire
  // "a" again at 135, and the loop's fourth pass would only come at frame 210.
  const Row rows[] = {
      {"once, in clip order", once, {"a@15", "b@30", "c@30"}},
      {"looping: every pass", loop, {"tick@30", "tick@90", "tick@150"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    log.clear();
    // The expected frame numbers are absolute, so each row needs an engine of its own that counts
    // from 0; the fixture's engine is not stepped here.
    EngineHarness local;
    local.engine().SetScreenSize(1080, 1920);
    AnimSystem system(local.engine());
    GameObject* o = local.engine().CreateObject("Anim");
    o->AddComponent<EventProbe>()->log = &log;
    auto controller = std::make_shared<AnimatorController>();
    controller->State("S", r.clip);
    o->AddComponent<Animator>()->controller = controller;
    local.StepTo(170);
    EXPECT_EQ(log, r.expected);
  }
}

// Both objects have an event on frame 30. "die" destroys the first in the middle of its clip's
// events, so its "a" at the same moment must be dropped, while the second object still gets its
// "b" on that frame.
TEST_F(AnimTest, AnEventMayDestroyItsObjectAndTheRestGoOn) {
  std::vector<std::string> log;
  auto clip = Clip("dying", 2);
  std::const_pointer_cast<AnimationClip>(clip)->Event(0.5f, "die").Event(0.5f, "a");
  auto controller = std::make_shared<AnimatorController>();
  controller->State("S", clip);
  GameObject* dying = Rect("Dying");
  dying->AddComponent<EventProbe>()->log = &log;
  dying->AddComponent<Animator>()->controller = controller;
  auto tickClip = Clip("tick", 2);
  std::const_pointer_cast<AnimationClip>(tickClip)->Event(0.5f, "b");
  auto tickController = std::make_shared<AnimatorController>();
  tickController->State("S", tickClip);
  GameObject* other = Rect("Other");
  other->AddComponent<EventProbe>()->log = &log;
  other->AddComponent<Animator>()->controller = tickController;
  // Taken before the run because the plain pointer may not be used once the object is gone; the
  // handle can still be asked.
  const Handle<GameObject> handle(dying);
  h.StepTo(40);
  EXPECT_FALSE(handle.alive());
  EXPECT_EQ(log, (std::vector<std::string>{"die@30", "b@30"}));
}

// The object has no component that takes events. The clip passes 0.1 s about four times in 100
// frames, near frames 6, 36, 66 and 96, yet only one line may name the function.
TEST_F(AnimTest, AnEventWithoutAReceiverIsLoggedOnce) {
  LogCapture logs;
  auto clip = Clip("loop", 0.5f, true);
  std::const_pointer_cast<AnimationClip>(clip)->Event(0.1f, "onVS");
  auto controller = std::make_shared<AnimatorController>();
  controller->State("S", clip);
  Rect("Anim")->AddComponent<Animator>()->controller = controller;
  h.StepTo(100);
  int count = 0;
  // Each matching line adds 1, so the count shows repeats that a plain search for the text would
  // hide.
  for (const auto& l : logs.lines()) count += l.message.find("onVS") != std::string::npos;
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace pel::test
