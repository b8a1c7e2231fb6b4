// Copies of templates and live subtrees: every component with its state, references into the copy
// remapped, outside references shared, "(Clone)" on the root, nothing running copied along.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/log.h"
#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

struct Material {
  float outlineWidth = 1.0f;
};

// A tray group: points at its own slot and at a shared material; subscribes when enabled.
class TrayGroup : public ComponentT<TrayGroup> {
 public:
  static inline Event<int> changed;
  int pieces = 0;
  std::string colour;
  Handle<GameObject> slot;           // inside the subtree
  Handle<GameObject> board;          // outside the subtree
  std::vector<Handle<Component>> parts;  // inside
  std::shared_ptr<Material> material;    // shared asset
  std::string nameSeenInEnable;
  SubscriptionId sub = 0;

  void OnEnable() override {
    nameSeenInEnable = gameObject()->name();
    sub = changed.Subscribe(this, [this](int n) { pieces = n; });
  }
  void OnDisable() override { changed.Unsubscribe(sub); }
  void RemapReferences(const CloneMap& map) override {
    map.Remap(slot);
    map.Remap(board);
    map.Remap(parts);
  }
};

Routine Forever() {
  for (;;) co_await WaitNextFrame{};
}

class Part : public ComponentT<Part> {
 public:
  int index = 0;
};

TEST(Clone, CopiesStateRemapsInsideReferencesAndSharesOutsideOnes) {
  EngineHarness h;
  GameObject* board = h.engine().CreateObject("Board");
  GameObject* group = h.engine().CreateObject("Group_1");
  group->SetLocalPosition({5, 6, -2});
  group->SetLayer(8);
  group->SetTag("piece");
  GameObject* slot = group->CreateChild("Slot");
  slot->SetActive(false);
  auto* part = slot->AddComponent<Part>();
  part->index = 4;
  part->SetEnabled(false);
  auto* tg = group->AddComponent<TrayGroup>();
  tg->pieces = 3;
  tg->colour = "red";
  tg->slot = slot;
  tg->board = board;
  tg->parts = {part};
  tg->material = std::make_shared<Material>();
  tg->StartRoutine(Forever());
  tg->Invoke("Later", 1.0, [] {});
  h.Step();
  ASSERT_EQ(TrayGroup::changed.listenerCount(), 1u);

  const std::size_t routinesBefore = h.engine().runningRoutineCount();
  GameObject* copy = h.engine().Instantiate(*group);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(h.engine().runningRoutineCount(), routinesBefore) << "routines are not copied";
  EXPECT_EQ(copy->name(), "Group_1(Clone)");
  EXPECT_EQ(copy->Find("Slot")->name(), "Slot") << "descendants keep their names";
  EXPECT_EQ(copy->layer(), 8);
  EXPECT_EQ(copy->tag(), "piece");
  EXPECT_EQ(copy->localPosition(), (Vec3{5, 6, -2}));
  EXPECT_FALSE(copy->Find("Slot")->activeSelf());

  auto* ctg = copy->GetComponent<TrayGroup>();
  ASSERT_NE(ctg, nullptr);
  EXPECT_NE(ctg, tg);
  EXPECT_EQ(ctg->pieces, 3);
  EXPECT_EQ(ctg->colour, "red");
  EXPECT_EQ(ctg->slot.Get(), copy->Find("Slot")) << "inside reference points at the copy";
  EXPECT_EQ(ctg->board.Get(), board) << "outside reference is shared";
  ASSERT_EQ(ctg->parts.size(), 1u);
  EXPECT_EQ(ctg->parts[0].Get(), copy->Find("Slot")->GetComponent<Part>());
  EXPECT_EQ(ctg->material, tg->material) << "assets are shared";
  auto* cpart = copy->Find("Slot")->GetComponent<Part>();
  EXPECT_EQ(cpart->index, 4);
  EXPECT_FALSE(cpart->enabled());

  EXPECT_EQ(ctg->nameSeenInEnable, "Group_1(Clone)");
  EXPECT_FALSE(ctg->IsInvoking("Later")) << "pending calls are not copied";
  EXPECT_EQ(TrayGroup::changed.listenerCount(), 2u) << "its own enable made its own subscription";
  TrayGroup::changed.Raise(9);
  EXPECT_EQ(ctg->pieces, 9);
  h.engine().Destroy(copy);
  h.engine().Destroy(group);
  h.Step();
  EXPECT_EQ(TrayGroup::changed.listenerCount(), 0u);
}

TEST(Clone, CopyOfACopyAndTemplates) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  auto tmpl = GameObject::MakeTemplate("ModeSelection");
  tmpl->CreateChild("SafeArea")->CreateChild("MainContent");
  tmpl->AddComponent<Probe>(&log);
  GameObject* a = h.engine().Instantiate(*tmpl);
  EXPECT_EQ(a->name(), "ModeSelection(Clone)");
  EXPECT_EQ(log.lines.front(), "ModeSelection(Clone):Awake") << "the copy's creation step sees the copy's name";
  GameObject* b = h.engine().Instantiate(*a);
  EXPECT_EQ(b->name(), "ModeSelection(Clone)(Clone)");
  ASSERT_NE(a->Find("SafeArea/MainContent"), nullptr);
  EXPECT_TRUE(tmpl->isTemplate());
  EXPECT_FALSE(a->isTemplate());
  EXPECT_EQ(tmpl->GetComponent<Probe>()->awakes, 0);
}

TEST(Clone, PlacementUnderAParentKeepsLocalsOrWorld) {
  EngineHarness h;
  GameObject* src = h.engine().CreateObject("Src");
  GameObject* piece = src->CreateChild("Piece");
  src->SetLocalPosition({100, 0, 0});
  piece->SetLocalPosition({1, 2, 0});
  GameObject* layer = h.engine().CreateObject("DragLayer");
  layer->SetLocalPosition({0, 50, 0});

  GameObject* loose = h.engine().Instantiate(*piece);
  EXPECT_EQ(loose->parent(), nullptr);
  EXPECT_EQ(loose->position(), (Vec3{101, 2, 0})) << "a root copy sits where the original is";
  GameObject* local = h.engine().Instantiate(*piece, layer, false);
  EXPECT_EQ(local->localPosition(), (Vec3{1, 2, 0}));
  GameObject* world = h.engine().Instantiate(*piece, layer, true);
  EXPECT_EQ(world->position(), (Vec3{101, 2, 0}));
  EXPECT_EQ(layer->childCount(), 2u);
}

TEST(Clone, InstantiateByComponentReturnsTheCopysComponent) {
  EngineHarness h;
  auto tmpl = GameObject::MakeTemplate("Row");
  tmpl->AddComponent<Part>();
  auto* p = tmpl->CreateChild("Cell")->AddComponent<Part>();
  p->index = 7;
  Part* copy = h.engine().Instantiate(*p);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->index, 7);
  EXPECT_EQ(copy->gameObject()->name(), "Cell(Clone)");
}

class Unique : public ComponentT<Unique> {
 public:
  std::unique_ptr<int> value = std::make_unique<int>(1);
};

TEST(Clone, ANonCopyableComponentIsLeftOutAndLogged) {
  EngineHarness h;
  GameObject* o = h.engine().CreateObject("O");
  o->AddComponent<Unique>();
  o->AddComponent<Part>();
  LogCapture capture;
  GameObject* c = h.engine().Instantiate(*o);
  EXPECT_EQ(c->GetComponent<Unique>(), nullptr);
  EXPECT_NE(c->GetComponent<Part>(), nullptr);
  EXPECT_TRUE(capture.Contains("Unique"));
}

}  // namespace
}  // namespace pel::test
