// A frame of 100 animators (looping clips on position, scale, turn and colour of an image, a group
// transparency below it, an event per pass) and 500 live particles (five looping emitters of 100 each)
// on a 1080 x 1920 canvas: the animator stage alone, and the whole engine frame with the UI system's
// layout and draw passes.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

// Takes the clip's "onPass" event on each cell. The string must match the name given to Event in
// Scene's clip; for other names it returns false and the count stays as it was.
class Receiver : public ComponentT<Receiver>, public AnimationEventReceiver {
 public:
  int calls = 0;
  bool OnAnimationEvent(std::string_view function) override {
    if (function != "onPass") return false;
    ++calls;
    return true;
  }
};

struct Scene {
  // Declared before ui and anim because both are built from it; members are destroyed in reverse
  // order, so the two systems go while the engine still exists.
  Engine engine;
  UiSystem ui{engine};
  AnimSystem anim{engine};
  Scene() {
    engine.SetScreenSize(1080, 1920);
    GameObject* canvas = engine.CreateObject("Canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    auto clip = std::make_shared<AnimationClip>("pulse", true);
    // Keys are {time, value} pairs. The empty path addresses the animated cell itself, while
    // "Glow" has to match the name of the child object created under each cell below.
    clip->Curve("", AnimProperty::PositionX, {{0, 0}, {0.5f, 40}, {1, 0}})
        .Curve("", AnimProperty::ScaleX, {{0, 1}, {0.5f, 1.2f}, {1, 1}})
        .Curve("", AnimProperty::ScaleY, {{0, 1}, {0.5f, 1.2f}, {1, 1}})
        .Curve("", AnimProperty::RotationZ, {{0, 0}, {1, 360}})
        .Colors("", {{0, Color{1, 1, 1, 1}}, {0.5f, Color{1, 0.5f, 0.5f, 0.5f}}, {1, Color{1, 1, 1, 1}}})
        .Curve("Glow", AnimProperty::GroupAlpha, {{0, 0}, {0.5f, 1}, {1, 0}})
        .Event(0.5f, "onPass");
    // One controller and one clip serve all 100 animators through shared pointers, so an edit to
    // either changes the load of every cell.
    auto controller = std::make_shared<AnimatorController>("Cell");
    controller->Trigger("hit").State("Idle", clip).State("Hit", clip, 2.0f);
    controller->Transition("Idle", "Hit", {{"hit", ConditionMode::If}});
    // The empty condition list lets a cell leave Hit without a second trigger, so later rounds of
    // SetTrigger can find it back in Idle.
    controller->Transition("Hit", "Idle", {}, true, 1.0f);
    for (int i = 0; i < 100; ++i) {
      GameObject* cell = engine.CreateObject("Cell" + std::to_string(i), canvas);
      RectTransform* rt = RectTransform::Ensure(cell);
      rt->SetSizeDelta({80, 80});
      // Ten columns by ten rows at a pitch of 100, centred on zero. The integer division picks the
      // row: i = 37 gives column 7, row 3, so (250, -150); i = 99 gives (450, 450).
      rt->SetAnchoredPosition({(i % 10) * 100.0f - 450.0f, (i / 10) * 100.0f - 450.0f});
      cell->AddComponent<Image>();
      GameObject* glow = engine.CreateObject("Glow", cell);
      RectTransform::Ensure(glow)->SetSizeDelta({90, 90});
      glow->AddComponent<CanvasGroup>();
      glow->AddComponent<Image>();
      cell->AddComponent<Receiver>();
      auto* a = cell->AddComponent<Animator>();
      a->controller = controller;
      animators.push_back(a);
    }
    for (int e = 0; e < 5; ++e) {
      GameObject* o = engine.CreateObject("Sparks" + std::to_string(e), canvas);
      RectTransform::Ensure(o)->SetAnchoredPosition({e * 150.0f - 300.0f, 700});
      auto* p = o->AddComponent<ParticleSystem>();
      p->loop = true;
      p->duration = 1;
      // 100 particles a second, each living 1 second, settle at 100 alive, which is also
      // maxParticles. Change rate, lifetime or cap together, or the 500 in the benchmark names no
      // longer holds.
      p->rateOverTime = 100;
      p->startLifetimeMin = p->startLifetimeMax = 1;
      p->startSpeedMin = 50;
      p->startSpeedMax = 150;
      p->gravity = {0, -200};
      p->colorOverLifetime = {{0, Color{1, 1, 0, 1}}, {1, Color{1, 0, 0, 0}}};
      p->maxParticles = 100;
      particles.push_back(p);
    }
    // Two seconds in: every emitter at its 100 live particles.
    for (int f = 0; f < 120; ++f) engine.Step(16'667);
  }
  // Plain pointers to components created through the engine; they are for reaching the objects,
  // not for owning them.
  std::vector<Animator*> animators;
  std::vector<ParticleSystem*> particles;
};

void BM_AnimatorStage100Animators500Particles(benchmark::State& state) {
  Scene s;
  int frame = 0;
  for (auto _ : state) {
    // One animator is triggered per iteration, in turn: iterations 0 to 99 reach each cell once
    // and iteration 100 starts again at cell 0.
    s.animators[static_cast<std::size_t>(frame++ % 100)]->SetTrigger("hit");
    s.anim.RunAnimators(s.engine);
  }
  std::size_t live = 0;
  for (auto* p : s.particles) live += p->particleCount();
  // Reported as a check on the load: five full emitters give 500, and a lower figure means the
  // timing covers less work than the name says.
  state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_AnimatorStage100Animators500Particles)->Unit(benchmark::kMillisecond);

void BM_Frame100Animators500Particles(benchmark::State& state) {
  Scene s;
  int frame = 0;
  for (auto _ : state) {
    s.animators[static_cast<std::size_t>(frame++ % 100)]->SetTrigger("hit");
    // The step is in microseconds, about a sixtieth of a second, the same as in the warm-up, where
    // 120 steps make 2,000,040 µs.
    s.engine.Step(16'667);
  }
  std::size_t live = 0;
  for (auto* p : s.particles) live += p->particleCount();
  state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_Frame100Animators500Particles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
