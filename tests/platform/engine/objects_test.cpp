// Scene objects: exact names, slash paths, sibling order, re-parenting with and without keeping the
// world placement, lookups by type, global finds, layers and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Checks the scene-object API by building small object trees on a fresh EngineHarness in each test
// and reading them back through lookups, transforms and handles. Names turns a parent's child list
// into strings so sibling order can be compared in one go, and ExpectNear does the same job for
// vectors with a tolerance. Small component types declared between the tests give lookups
// something to find, refuse a removal or react to being attached. Several tests check the state
// straight after Destroy or a removal and again after h.Step(), because some effects are immediate
// while others wait for the next frame.
std::vector<std::string> Names(const GameObject* o) {
  std::vector<std::string> out;
  for (const auto& c : o->children()) out.push_back(c->name());
  return out;
}

TEST(Objects, NamesCompareExactly) {
  EngineHarness h;
  h.engine().CreateObject("ModeSelection");
  // The trailing space is deliberate: the lookup must not trim it, so "Gameplay" misses while
  // "Gameplay " hits.
  h.engine().CreateObject("Gameplay ");
  EXPECT_EQ(h.engine().FindObject("modeselection"), nullptr);
  EXPECT_NE(h.engine().FindObject("ModeSelection"), nullptr);
  EXPECT_EQ(h.engine().FindObject("Gameplay"), nullptr);
  GameObject* g = h.engine().FindObject("Gameplay ");
  ASSERT_NE(g, nullptr);
  g->SetName("Gameplay");
  EXPECT_EQ(h.engine().FindObject("Gameplay"), g) << "renames apply at once";
}

TEST(Objects, SlashPathTakesFirstLiveChildPerSegmentAndFindsInactive) {
  EngineHarness h;
  GameObject* root = h.engine().CreateObject("Window");
  GameObject* safe = root->CreateChild("SafeArea");
  GameObject* main1 = safe->CreateChild("MainContent");
  GameObject* main2 = safe->CreateChild("MainContent");
  GameObject* hidden = main1->CreateChild("Back");
  hidden->SetActive(false);
  // Both the target Back and its ancestor SafeArea are now inactive, so the path cases cover an
  // inactive segment along the way as well as an inactive result.
  safe->SetActive(false);

  struct Case {
    const char* path;
    GameObject* expected;
  };
  const Case cases[] = {
      {"SafeArea/MainContent", main1},        // duplicates: the first in sibling order
      {"SafeArea/MainContent/Back", hidden},  // inactive objects are found
      {"SafeArea/Missing", nullptr},
      {"Nope/MainContent", nullptr},
      {"", root},
  };
  for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;

  // No Step follows, so the object is only marked for destruction when the path is walked again.
  // The search must then pass over main1 and settle on main2, the next sibling of the same name.
  h.engine().Destroy(main1);
  EXPECT_EQ(root->Find("SafeArea/MainContent"), main2) << "a destroyed child is skipped at once";
}

TEST(Objects, SiblingIndexInsertsShiftsAndClamps) {
  EngineHarness h;
  GameObject* p = h.engine().CreateObject("P");
  GameObject* a = p->CreateChild("A");
  p->CreateChild("B");
  GameObject* c = p->CreateChild("C");
  // Moving C from index 2 to 0 shifts A and B up by one instead of swapping C with A.
  c->SetSiblingIndex(0);
  EXPECT_EQ(Names(p), (std::vector<std::string>{"C", "A", "B"}));
  // An index past the end is clamped: with three children, 99 lands on 2, the last place.
  c->SetSiblingIndex(99);
  EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B", "C"}));
  a->SetAsLastSibling();
  EXPECT_EQ(Names(p), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(a->siblingIndex(), 2);
  EXPECT_EQ(p->firstChild()->name(), "B");
  EXPECT_EQ(p->lastChild(), a);
  a->SetAsFirstSibling();
  EXPECT_EQ(p->firstChild(), a);
}

// Compares each axis on its own with a tolerance of 1e-4, because positions that pass through
// rotation and scale carry floating-point rounding and would fail an exact comparison.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Objects, SetParentKeepsWorldOrLocals) {
  EngineHarness h;
  GameObject* parent = h.engine().CreateObject("Parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 2, 1});
  // Each pass makes its own O with the same starting values, so the second pass is not affected by
  // the re-parenting done in the first.
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld);
    GameObject* o = h.engine().CreateObject("O");
    o->SetLocalPosition({4, 6, -1});
    o->SetLocalScale({1, 1, 1});
    o->SetLocalRotationZ(30);
    // Must be read before SetParent, as it is the reference for the placement that has to be kept.
    const Vec3 world = o->position();
    o->SetParent(parent, keepWorld);
    EXPECT_EQ(o->parent(), parent);
    if (keepWorld) {
      ExpectNear(o->position(), world);
      ExpectNear(o->lossyScale(), {1, 1, 1});
      EXPECT_NEAR(o->rotationZ(), 30.0f, 1e-4f);
      // The new locals undo the parent's offset and scale: x is (4 - 10) / 2 = -3, y is 6 / 2 = 3
      // and z stays -1. The scale becomes 1 / 2 = 0.5 on x and y for the same reason.
      ExpectNear(o->localPosition(), {-3, 3, -1});
      ExpectNear(o->localScale(), {0.5f, 0.5f, 1});
    } else {
      ExpectNear(o->localPosition(), {4, 6, -1});
      // With the locals kept, the world position moves instead: 10 + 2 * 4 = 18 on x and 2 * 6 =
      // 12 on y.
      ExpectNear(o->position(), {18, 12, -1});
    }
  }
}

TEST(Objects, WorldPointsComposeRotationAndScale) {
  EngineHarness h;
  GameObject* p = h.engine().CreateObject("P");
  p->SetLocalRotationZ(90);
  p->SetLocalScale({2, 2, 1});
  GameObject* c = p->CreateChild("C");
  c->SetLocalPosition({1, 0, 0});
  // Scale applies before rotation: (1, 0, 0) doubles to (2, 0, 0), then a quarter turn takes it to
  // (0, 2, 0). InverseTransformPoint undoes the two steps in reverse.
  ExpectNear(c->position(), {0, 2, 0});
  ExpectNear(p->InverseTransformPoint(c->position()), {1, 0, 0});
  c->SetPosition({-4, 0, 0});
  // Setting a world position solves for the local one: (-4, 0, 0) turned back by 90 degrees is (0,
  // 4, 0), and halving it gives (0, 2, 0).
  ExpectNear(c->localPosition(), {0, 2, 0});
}

class Marker : public ComponentT<Marker> {
 public:
  int id = 0;
};
class Other : public ComponentT<Other> {};

TEST(Objects, GetComponentInChildrenIsSelfThenPreOrderSkippingInactive) {
  EngineHarness h;
  GameObject* r = h.engine().CreateObject("R");
  GameObject* a = r->CreateChild("A");
  GameObject* a1 = a->CreateChild("A1");
  GameObject* b = r->CreateChild("B");
  a1->AddComponent<Marker>()->id = 2;
  b->AddComponent<Marker>()->id = 3;
  // R has no Marker yet, so the search goes down. A1 sits deeper than B but wins, which tells a
  // depth-first walk from a level-by-level one.
  EXPECT_EQ(r->GetComponentInChildren<Marker>()->id, 2);
  r->AddComponent<Marker>()->id = 1;
  EXPECT_EQ(r->GetComponentInChildren<Marker>()->id, 1);
  // Switching off A also hides its active child A1, so id 2 drops out of the default list and
  // returns only when inactive objects are asked for.
  a->SetActive(false);
  std::vector<int> ids;
  for (Marker* m : r->GetComponentsInChildren<Marker>()) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
  ids.clear();
  for (Marker* m : r->GetComponentsInChildren<Marker>(true)) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 2) << "itself first";
  // A has no Marker of its own, so the search climbs to R. It works although A is inactive at this
  // point.
  EXPECT_EQ(a->GetComponentInParent<Marker>()->id, 1);
  EXPECT_EQ(r->GetComponentInChildren<Other>(true), nullptr);
}

TEST(Objects, RemoveComponentIsImmediateForLookupsAndDeferredForCallbacks) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  GameObject* o = h.engine().CreateObject("O");
  auto* p = o->AddComponent<Probe>(&log);
  o->AddComponent<Marker>();
  h.Step();
  Handle<Probe> hp = p;
  EXPECT_TRUE(o->RemoveComponent<Probe>());
  // The handle goes empty with the removal itself, before any frame has run, so holders cannot
  // reach a component that is only waiting for its last callbacks.
  EXPECT_FALSE(hp);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(o->componentCount(), 1u);
  EXPECT_EQ(log.Count("O:OnDisable"), 0u);
  h.Step();
  EXPECT_EQ(log.Count("O:OnDisable"), 1u);
  EXPECT_EQ(log.Count("O:OnDestroy"), 1u);
  EXPECT_EQ(log.Count("O:Update"), 1u) << "only frame 0's update";
}

// A component that needs the object's Marker (as a hit-tester needs its canvas).
class NeedsMarker : public ComponentT<NeedsMarker> {
 public:
  // Compares addresses, so only the Marker that the lookup returns for this same object counts as
  // required. Without a Marker the lookup gives null, which equals no component.
  bool Requires(const Component& other) const override { return &other == gameObject()->GetComponent<Marker>(); }
};

TEST(Objects, AComponentAnotherRequiresCannotBeRemovedUntilThatOneIsGone) {
  EngineHarness h;
  GameObject* live = h.engine().CreateObject("Live");
  auto tmpl = GameObject::MakeTemplate("Template");
  // Runs the same steps on a live scene object and on a template, so the refusal has to hold for
  // both.
  for (GameObject* o : {live, tmpl.get()}) {
    SCOPED_TRACE(o->name());
    o->AddComponent<Marker>();
    o->AddComponent<NeedsMarker>();
    EXPECT_FALSE(o->RemoveComponent<Marker>()) << "refused while its dependant stays";
    // Destroying the component through the engine is the other way to remove it, and it must be
    // refused too, leaving the Marker in place.
    h.engine().Destroy(o->GetComponent<Marker>());
    ASSERT_NE(o->GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(o->RemoveComponent<NeedsMarker>());
    EXPECT_TRUE(o->RemoveComponent<Marker>()) << "the dependant went first";
    EXPECT_EQ(o->componentCount(), 0u);
  }
  // Destroying the whole object is never refused.
  live->AddComponent<Marker>();
  live->AddComponent<NeedsMarker>();
  Handle<GameObject> handle(live);
  // NeedsMarker still requires the Marker here, yet both go together with their object.
  h.engine().Destroy(live);
  h.Step();
  EXPECT_FALSE(handle);
}

TEST(Objects, GlobalFindsSeeOnlyActiveAndLiveObjects) {
  EngineHarness h;
  GameObject* hidden = h.engine().CreateObject("HandContent");
  hidden->AddComponent<Marker>()->id = 1;
  hidden->SetActive(false);
  EXPECT_EQ(h.engine().FindObject("HandContent"), nullptr);
  EXPECT_EQ(h.engine().FindComponent<Marker>(), nullptr);
  // Shares its name with the hidden object created earlier, so finding this one shows that the
  // search continues past an inactive match.
  GameObject* shown = h.engine().CreateObject("Holder")->CreateChild("HandContent");
  shown->AddComponent<Marker>()->id = 2;
  EXPECT_EQ(h.engine().FindObject("HandContent"), shown);
  EXPECT_EQ(h.engine().FindComponent<Marker>()->id, 2);
  // A disabled component on an active object is still found.
  shown->GetComponent<Marker>()->SetEnabled(false);
  EXPECT_EQ(h.engine().FindComponent<Marker>()->id, 2);
  // Without a Step in between, both finds already come back empty: shown is skipped as destroyed,
  // and the older HandContent is still inactive.
  h.engine().Destroy(shown);
  EXPECT_EQ(h.engine().FindObject("HandContent"), nullptr);
  EXPECT_EQ(h.engine().FindComponent<Marker>(), nullptr);
  EXPECT_EQ(FindObject("Holder"), h.engine().FindObject("Holder")) << "shorthand on the current engine";
}

// Adds its companion when attached, also to an inactive object.
class HitTester : public ComponentT<HitTester> {
 public:
  void OnAttached() override {
    // The check keeps the companion unique: a second HitTester finds the Other added by the first
    // and adds nothing.
    if (!gameObject()->GetComponent<Other>()) gameObject()->AddComponent<Other>();
  }
};

TEST(Objects, AttachingAComponentCanBringItsCompanion) {
  EngineHarness h;
  GameObject* o = h.engine().CreateObject("Window");
  o->SetActive(false);
  o->AddComponent<HitTester>();
  EXPECT_EQ(o->GetComponents<Other>().size(), 1u);
  o->AddComponent<HitTester>();
  EXPECT_EQ(o->GetComponents<Other>().size(), 1u);
  // The source holds two HitTesters and one Other, so a count of 1 in the copy shows that copying
  // neither lost the companion nor doubled it.
  GameObject* copy = h.engine().Instantiate(*o);
  EXPECT_EQ(copy->GetComponents<Other>().size(), 1u) << "a copy brings the companion it had";
}

TEST(Objects, MainThreadOnly) {
#ifdef NDEBUG
  GTEST_SKIP() << "the main-thread check aborts in debug builds only";
#endif
  // This style runs the death test in a freshly started process instead of a plain fork, which
  // suits a statement that starts a thread. The engine is built inside the statement, so it lives
  // in that process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        EngineHarness h;
        GameObject* o = h.engine().CreateObject("O");
        std::thread t([o] { o->SetActive(false); });
        t.join();
      },
      "off the main thread");
}

TEST(Objects, LayersAndTags) {
  EngineHarness h;
  GameObject* r = h.engine().CreateObject("R");
  // c holds D, the grandchild, so the layer check proves that the recursion goes below direct
  // children.
  GameObject* c = r->CreateChild("C")->CreateChild("D");
  r->SetLayerRecursively(8);
  EXPECT_EQ(r->layer(), 8);
  EXPECT_EQ(c->layer(), 8);
  c->SetTag("piece");
  EXPECT_TRUE(c->CompareTag("piece"));
  EXPECT_FALSE(r->CompareTag("piece"));
  EXPECT_EQ(r->tag(), "Untagged");
}

TEST(Objects, HandleListsSkipTheDestroyed) {
  EngineHarness h;
  std::vector<Handle<GameObject>> stack;
  for (const char* n : {"Bottom", "Middle", "Top"}) stack.emplace_back(h.engine().CreateObject(n));
  // The list itself is not changed: the emptied handle keeps its place in the middle, and the walk
  // has to test each Get() before using it.
  h.engine().Destroy(stack[1].Get());
  h.Step();  // freed now: the handle must still answer safely
  std::vector<std::string> walk;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (GameObject* o = it->Get()) walk.push_back(o->name());
  EXPECT_EQ(walk, (std::vector<std::string>{"Top", "Bottom"}));
  // A new object reusing the slot is not mistaken for the old one.
  GameObject* fresh = h.engine().CreateObject("Fresh");
  EXPECT_FALSE(stack[1]);
  EXPECT_NE(Handle<GameObject>(fresh), stack[1]);
}

}  // namespace
}  // namespace pel::test
