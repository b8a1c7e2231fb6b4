// The contact stage for 300 moving boxes (each with a kinematic body, in groups under a drag layer)
// against 600 static board boxes (a 30 x 20 grid under a board), all under a canvas-like scaled root:
// every frame each moving group shifts, so pairs start and end all the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace pel {
namespace {

class Counter : public ComponentT<Counter>, public ContactHandler {
 public:
  long* count = nullptr;
  void OnContactBegin(BoxCollider& other) override {
    (void)other;
    ++*count;
  }
};

void BM_Contacts300MovingVs600Static(benchmark::State& state) {
  Engine engine;
  PhysicsSystem physics(engine);
  long reports = 0;
  GameObject* canvas = engine.CreateObject("Canvas");
  canvas->SetLocalScale({0.0088f, 0.0088f, 0.0088f});
  GameObject* board = engine.CreateObject("Board", canvas);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 30; ++c) {
      GameObject* cell = engine.CreateObject(std::to_string(r * 30 + c + 1), board);
      cell->SetLocalPosition({c * 100.0f - 1450.0f, 950.0f - r * 100.0f, 0});
      cell->AddComponent<BoxCollider>()->size = {90, 90, 5};
    }
  GameObject* drag = engine.CreateObject("Drag", canvas);
  std::vector<GameObject*> groups;
  for (int g = 0; g < 30; ++g) {
    GameObject* group = engine.CreateObject("Group_" + std::to_string(g), drag);
    group->SetLocalPosition({(g % 6) * 500.0f - 1250.0f, 800.0f - (g / 6) * 400.0f, 0});
    groups.push_back(group);
    for (int i = 0; i < 10; ++i) {
      GameObject* cell = engine.CreateObject(std::to_string(i), group);
      cell->SetLocalPosition({(i % 5) * 100.0f, -(i / 5) * 100.0f, 0});
      auto* box = cell->AddComponent<BoxCollider>();
      box->size = {48, 48, 5};
      box->center = i % 2 ? Vec3{25, -25, 0} : Vec3{-25, 25, 0};
      cell->AddComponent<KinematicBody>();
      cell->AddComponent<Counter>()->count = &reports;
    }
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const Vec3 p = groups[g]->localPosition();
      const float phase = static_cast<float>(frame) * 0.05f + static_cast<float>(g);
      groups[g]->SetLocalPosition({p.x + 12.0f * std::cos(phase), p.y + 12.0f * std::sin(phase), 0});
    }
    physics.RunContacts(engine);
  }
  benchmark::DoNotOptimize(reports);
  state.counters["reports/frame"] = benchmark::Counter(static_cast<double>(reports) / frame);
  state.counters["pairs"] = static_cast<double>(physics.pairCount());
}
BENCHMARK(BM_Contacts300MovingVs600Static)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
