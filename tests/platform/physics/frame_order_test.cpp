// Contacts use the positions of their own frame: whatever moved a collider before the contact stage
// (an update, a tween, a delayed call, an animator) is reported in that frame; a late update's move
// is seen by the next frame's contact stage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/anim/anim_system.h"
#include "platform/anim/animator.h"
#include "platform/ui/tween/tween.h"

namespace pel::test {
namespace {

// Runs `act` in its update (or late update) of frame `frame`.
class Driver : public ComponentT<Driver> {
 public:
  std::int64_t frame = 0;
  bool late = false;
  std::function<void(GameObject*)> act;
  void Update() override {
    if (!late && engine()->frameCount() == frame) act(gameObject());
  }
  void LateUpdate() override {
    if (late && engine()->frameCount() == frame) act(gameObject());
  }
};

struct MoveCase {
  const char* name;
  std::int64_t actFrame;
  bool late;
  std::function<void(GameObject*)> act;
  std::int64_t reportFrame;
};

TEST_F(PhysicsTest, MovesBeforeTheContactStageAreReportedInTheirFrameTable) {
  auto clip = std::make_shared<AnimationClip>("onto the board");
  clip->Curve("", AnimProperty::PositionX, {{0, 0.3f}});
  auto controller = std::make_shared<AnimatorController>();
  controller->State("Onto", clip);
  const MoveCase cases[] = {
      {"update", 2, false, [](GameObject* o) { o->SetLocalPosition({0.3f, 0, 0}); }, 2},
      {"tween made the frame before", 1, false, [](GameObject* o) { TweenLocalMove(o, {0.3f, 0, 0}, 0.001); }, 2},
      {"delayed call made the frame before", 1, false,
       [](GameObject* o) {
         o->GetComponent<Driver>()->Invoke("Move", 0, [o] { o->SetLocalPosition({0.3f, 0, 0}); });
       },
       2},
      {"animator added in an update", 2, false,
       [controller](GameObject* o) { o->AddComponent<Animator>()->controller = controller; }, 2},
      {"late update", 2, true, [](GameObject* o) { o->SetLocalPosition({0.3f, 0, 0}); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness local;  // frames count from 0 for every case
    local.engine().SetScreenSize(1080, 1920);
    UiSystem localUi(local.engine());
    AnimSystem localAnim(local.engine());
    PhysicsSystem localPhysics(local.engine());
    std::vector<std::int64_t> seen;
    auto make = [&](const char* name, Vec3 pos, bool body) {
      GameObject* o = local.engine().CreateObject(name);
      o->SetLocalPosition(pos);
      o->AddComponent<BoxCollider>();
      if (body) o->AddComponent<KinematicBody>();
      auto* p = o->AddComponent<ContactProbe>();
      p->frames = &seen;
      return o;
    };
    GameObject* held = make("Held", {5, 0, 0}, true);
    make("Board", {0, 0, 0}, false);
    auto* d = held->AddComponent<Driver>();
    d->frame = c.actFrame;
    d->late = c.late;
    d->act = c.act;
    local.StepTo(5);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{c.reportFrame, c.reportFrame}));
  }
}

}  // namespace
}  // namespace pel::test
