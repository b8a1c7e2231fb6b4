// Lifecycle order: creation/enable inside instantiate, add and activation; start in the next frame;
// disable/destroy pairing; destruction at once for liveness and at frame end for callbacks.
#include <gtest/gtest.h>

#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

using Lines = std::vector<std::string>;

// The log without per-frame calls.
Lines Events(const CallLog& log) {
  // Lines have the form "Name:Callback". The colon is part of the search, so ":Update" does not
  // match a LateUpdate line, and that one needs a test of its own.
  Lines out;
  for (const auto& l : log.lines)
    if (l.find(":Update") == std::string::npos && l.find(":LateUpdate") == std::string::npos) out.push_back(l);
  return out;
}

Probe* AddProbe(GameObject* o, CallLog& log) {
  return o->AddComponent<Probe>(&log);
}

// The caller owns the template and has to keep it until it has been instantiated. With active
// false only the root is switched off; the child stays active by itself and is held back by its
// parent. Copies of the probes write into the same log.
std::unique_ptr<GameObject> WindowTemplate(CallLog& log, bool active = true) {
  auto t = GameObject::MakeTemplate("Win");
  t->SetActive(active);
  AddProbe(t.get(), log);
  AddProbe(t->CreateChild("Child"), log);
  return t;
}

TEST(Lifecycle, InstantiateRunsAwakeAndEnablePreOrderBeforeReturning) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  auto tmpl = WindowTemplate(log);
  EXPECT_TRUE(log.lines.empty()) << "templates never run";
  GameObject* w = h.engine().Instantiate(*tmpl);
  // An object is awakened and enabled before its child is touched. Only the root of the copy gets
  // the "(Clone)" suffix.
  EXPECT_EQ(Events(log), (Lines{"Win(Clone):Awake", "Win(Clone):OnEnable", "Child:Awake", "Child:OnEnable"}));
  log.Clear();
  h.Step();
  // Each stage covers all components before the next begins: both starts, then both updates, then
  // both late updates, parent before child.
  EXPECT_EQ(log.lines, (Lines{"Win(Clone):Start", "Child:Start", "Win(Clone):Update", "Child:Update",
                              "Win(Clone):LateUpdate", "Child:LateUpdate"}));
  EXPECT_EQ(w->GetComponent<Probe>()->starts, 1);
}

TEST(Lifecycle, InactiveCopyWaitsForActivationThenStartsNextFrame) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  auto tmpl = WindowTemplate(log, false);
  GameObject* w = h.engine().Instantiate(*tmpl);
  h.Steps(3);
  EXPECT_TRUE(log.lines.empty());
  // Activation runs Awake and OnEnable inside this call. Start alone is left for the next frame,
  // where the first Update follows it.
  w->SetActive(true);
  EXPECT_EQ(Events(log), (Lines{"Win(Clone):Awake", "Win(Clone):OnEnable", "Child:Awake", "Child:OnEnable"}));
  EXPECT_EQ(w->GetComponent<Probe>()->starts, 0);
  h.Step();
  EXPECT_EQ(w->GetComponent<Probe>()->starts, 1);
  EXPECT_EQ(w->GetComponent<Probe>()->updates, 1);
}

// A spawner's update opens a window and sets a field; the window reads it when it starts.
class Popup : public ComponentT<Popup> {
 public:
  int closeBtnShow = 0;
  // -1 tells a Start that never ran from one that read the default of 0.
  int seenAtStart = -1;
  int starts = 0, updates = 0;
  std::int64_t startFrame = -1;
  void Start() override {
    ++starts;
    seenAtStart = closeBtnShow;
    startFrame = engine()->frameCount();
  }
  void Update() override { ++updates; }
};

class Spawner : public ComponentT<Spawner> {
 public:
  const GameObject* tmpl = nullptr;
  Handle<Popup> spawned;
  std::int64_t spawnFrame = -1;
  void Update() override {
    // The handle alone would not be enough: it turns false once the popup dies, and a second one
    // would be spawned. The recorded frame keeps this to a single spawn.
    if (spawned || spawnFrame >= 0) return;
    spawnFrame = engine()->frameCount();
    GameObject* w = engine()->Instantiate(*tmpl);
    Popup* p = w->GetComponent<Popup>();
    // Awake and OnEnable have already run inside Instantiate, so they cannot see this value. Start
    // can, as it runs in the next frame.
    p->closeBtnShow = 2;
    spawned = p;
  }
};

TEST(Lifecycle, StartRunsInTheNextFrameSoCallersCanSetFieldsFirst) {
  EngineHarness h;
  auto tmpl = GameObject::MakeTemplate("Popup");
  tmpl->AddComponent<Popup>();
  auto* spawner = h.engine().CreateObject("Spawner")->AddComponent<Spawner>();
  // Has to be set before the first step, because Update dereferences it in frame 0.
  spawner->tmpl = tmpl.get();
  h.Step();  // frame 0: Spawner starts and updates, spawns
  ASSERT_TRUE(spawner->spawned);
  Popup* p = spawner->spawned.Get();
  // The popup was made during the update pass of frame 0, when the start stage was over, and it
  // does not join the pass that is running.
  EXPECT_EQ(p->starts, 0);
  EXPECT_EQ(p->updates, 0);
  h.Step();
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->seenAtStart, 2);
  EXPECT_EQ(p->startFrame, spawner->spawnFrame + 1);
  EXPECT_EQ(p->updates, 1);
}

TEST(Lifecycle, StartWaitsWhileInactiveAndADisabledComponentIsCreatedButNotEnabled) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  auto tmpl = GameObject::MakeTemplate("Row");
  // The disabled state belongs to the template's component and is carried over to the copy.
  tmpl->AddComponent<Probe>(&log)->SetEnabled(false);
  h.Step();
  GameObject* row = h.engine().Instantiate(*tmpl);
  Probe* p = row->GetComponent<Probe>();
  EXPECT_EQ(p->awakes, 1) << "creation runs for a disabled component";
  EXPECT_EQ(p->enables, 0);
  p->SetEnabled(true);
  EXPECT_EQ(p->enables, 1);
  row->SetActive(false);  // before its first frame: Start stays pending
  h.Steps(3);
  EXPECT_EQ(p->starts, 0);
  row->SetActive(true);
  // Activating again does not run the pending Start at once; it still waits for the next frame.
  EXPECT_EQ(p->starts, 0);
  h.Step();
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 1);
}

class Painter : public ComponentT<Painter> {
 public:
  std::string id;
  // Begins with a value that id does not have, so a missing OnEnable can be told from one that ran
  // before the caller set id.
  std::string idSeenInEnable = "unset";
  void OnEnable() override { idSeenInEnable = id; }
};

TEST(Lifecycle, AddComponentRunsAwakeAndEnableBeforeTheCallerSetsFields) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  h.Step();
  GameObject* o = h.engine().CreateObject("Cell");
  auto* painter = o->AddComponent<Painter>();
  // Too late for OnEnable, which ran inside AddComponent. Data needed there cannot be handed over
  // this way; Start is the first callback that would see it.
  painter->id = "7";
  EXPECT_EQ(painter->idSeenInEnable, "");

  Probe* p = AddProbe(o, log);
  EXPECT_EQ(Events(log), (Lines{"Cell:Awake", "Cell:OnEnable"}));
  EXPECT_EQ(p->starts, 0);
  h.Step();
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 1);

  // On an inactive object the component waits for activation.
  GameObject* hidden = h.engine().CreateObject("Hidden");
  // Switched off before the probe is added, so the addition itself must run neither Awake nor
  // OnEnable.
  hidden->SetActive(false);
  Probe* q = AddProbe(hidden, log);
  EXPECT_EQ(q->awakes, 0);
  hidden->SetActive(true);
  EXPECT_EQ(q->awakes, 1);
  EXPECT_EQ(q->enables, 1);
}

TEST(Lifecycle, DestroyParentIsImmediateForLivenessAndDeferredForCallbacks) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  GameObject* holder = h.engine().CreateObject("Holder");
  GameObject* parent = holder->CreateChild("Parent");
  AddProbe(parent, log);
  GameObject* child = parent->CreateChild("Kid");
  AddProbe(child, log);
  holder->CreateChild("Other");
  h.Step();
  log.Clear();

  // Handles to the object, to its child and to a component are taken before the destroy, to show
  // that all of them turn empty together.
  Handle<GameObject> hp = parent, hc = child;
  Handle<Probe> probe = parent->GetComponent<Probe>();
  h.engine().Destroy(parent);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(probe);
  // The dead child leaves the list at once and the rest close up, so "Other" moves from index 1 to
  // index 0. Code that walks the children while destroying them has to allow for this.
  EXPECT_EQ(holder->childCount(), 1u);
  EXPECT_EQ(holder->GetChild(0)->name(), "Other");
  EXPECT_EQ(holder->Find("Parent"), nullptr);
  EXPECT_EQ(h.engine().FindObject("Kid"), nullptr);
  EXPECT_EQ(parent->name(), "Parent") << "the memory stays valid until the end of the frame";
  EXPECT_TRUE(log.lines.empty()) << "callbacks wait for the end of the frame";

  h.Step();
  // Teardown goes from child to parent, the reverse of creation, and each component gets OnDisable
  // right before its OnDestroy.
  EXPECT_EQ(Events(log), (Lines{"Kid:OnDisable", "Kid:OnDestroy", "Parent:OnDisable", "Parent:OnDestroy"}));
  // A whole frame was stepped after the destroy, and a dead object takes no part in its update
  // pass.
  EXPECT_EQ(log.Count("Kid:Update"), 0u);
}

class SelfDestroyingUpdate : public ComponentT<SelfDestroyingUpdate> {
 public:
  bool flagAfterDestroy = false;
  void Update() override {
    engine()->Destroy(gameObject());
    flagAfterDestroy = gameObject()->name() == "Self";  // `this` and the object stay valid
  }
};

TEST(Lifecycle, CodeThatDestroysItsOwnObjectRunsOn) {
  EngineHarness h;
  auto* c = h.engine().CreateObject("Self")->AddComponent<SelfDestroyingUpdate>();
  bool flag = false;
  auto* watcher = h.engine().CreateObject("W")->AddComponent<Probe>();
  // The watcher was created second, so it updates after the destroy but before the end of the same
  // frame, while c is still valid. It copies the flag because c may not be read once the step
  // returns.
  watcher->onUpdate = [&](Probe&) { flag = c->flagAfterDestroy; };
  h.Step();
  EXPECT_TRUE(flag);
}

TEST(Lifecycle, DestroysMadeByDestroyCallbacksFinishInTheSameFrame) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  Probe* a = AddProbe(h.engine().CreateObject("A"), log);
  GameObject* b = h.engine().CreateObject("B");
  AddProbe(b, log);
  Handle<GameObject> hb = b;
  // Captures a handle, not the raw pointer, so the callback does not depend on a bare address. B
  // is alive when it runs.
  a->onDestroy = [hb](Probe& self) { self.engine()->Destroy(hb.Get()); };
  h.Step();
  log.Clear();
  h.engine().Destroy(a->gameObject());
  h.Step();
  // B is destroyed while the end-of-frame teardown is already working on A. The teardown has to go
  // on until no destroyed object is left, or B's callbacks would slip into the next frame.
  EXPECT_EQ(Events(log), (Lines{"A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy"}));
  EXPECT_EQ(h.engine().objectCount(), 0u);
}

TEST(Lifecycle, AComponentRemovingItselfInItsUpdateIsNotUpdatedAgain) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  GameObject* o = h.engine().CreateObject("O");
  Probe* p = AddProbe(o, log);
  Probe* next = AddProbe(o, log);
  p->onUpdate = [](Probe& self) { self.gameObject()->RemoveComponent(&self); };
  h.Steps(3);
  EXPECT_EQ(log.Count("O:Update"), 1u + 3u) << "one update of the remover, three of its sibling";
  // The removal happens in the middle of the pass, and the sibling right behind the removed
  // component must not be skipped in that frame.
  EXPECT_EQ(next->updates, 3);
  EXPECT_EQ(o->componentCount(), 1u);
}

TEST(Lifecycle, EnableAndDisableAlwaysPair) {
  // Each step: 'a' activate, 'd' deactivate, 'e' enable comp, 'x' disable comp, 'p' parent off,
  // 'q' parent on, 'k' destroy (last).
  const std::vector<std::string> scripts = {"dadak", "xeexk", "pqdqak", "xdaek", "pdxqaek", "k", "dk", "xk"};
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    CallLog log;
    EngineHarness h;
    GameObject* parent = h.engine().CreateObject("P");
    GameObject* o = parent->CreateChild("O");
    Probe* p = AddProbe(o, log);
    h.Step();
    for (char ch : script) {
      switch (ch) {
        case 'a': o->SetActive(true); break;
        case 'd': o->SetActive(false); break;
        case 'e': p->SetEnabled(true); break;
        case 'x': p->SetEnabled(false); break;
        case 'p': parent->SetActive(false); break;
        case 'q': parent->SetActive(true); break;
        case 'k': h.engine().Destroy(o); break;
      }
      // Steps after the last action too, so the callbacks of the final destroy are in the log
      // before the counts are compared.
      h.Step();
    }
    // `p` is freed now; the log tells what ran.
    EXPECT_EQ(log.Count("O:OnEnable"), log.Count("O:OnDisable"));
    // Start ran in the step before the script, and no later activation or enabling may repeat it.
    EXPECT_EQ(log.Count("O:Start"), 1u);
    EXPECT_EQ(log.Count("O:OnDestroy"), 1u);
  }
}

// The first instance is the one; a second destroys itself in its creation step.
class Manager : public ComponentT<Manager> {
 public:
  // Static, so it lasts from one test to the next. The tests using it clear it at the start and at
  // the end.
  static inline Handle<Manager> instance;
  int enables = 0, starts = 0, updates = 0, disables = 0;
  void Awake() override {
    // The handle is empty once the earlier instance has died, so a later one can then take its
    // place.
    if (instance && instance.Get() != this) {
      engine()->Destroy(gameObject());
      // Without the return the rejected instance would go on and store itself as the instance.
      return;
    }
    instance = this;
  }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void OnDisable() override { ++disables; }
};

TEST(Lifecycle, CreationStepMayDestroyItsOwnObject) {
  EngineHarness h;
  Manager::instance = nullptr;
  auto* first = h.engine().CreateObject("StackManager")->AddComponent<Manager>();
  GameObject* secondObj = h.engine().CreateObject("StackManager");
  secondObj->AddComponent<Manager>();
  // The object already died inside AddComponent. The caller still gets pointers back, valid until
  // the end of the frame, and has to check the handle to notice.
  EXPECT_FALSE(secondObj->handle());
  EXPECT_EQ(Manager::instance.Get(), first);
  // The search must pass over the dead second component, whose memory has not been freed yet.
  EXPECT_EQ(h.engine().FindComponent<Manager>(), first);
  h.Steps(2);
  EXPECT_EQ(first->enables, 1);
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(first->updates, 2);
  Manager::instance = nullptr;
}

TEST(Lifecycle, SecondInstanceCountsBeforeItsFree) {
  EngineHarness h;
  Manager::instance = nullptr;
  h.engine().CreateObject("A")->AddComponent<Manager>();
  auto* second = h.engine().CreateObject("B")->AddComponent<Manager>();
  // Still inside the creation frame: the memory is valid and nothing but Awake ran.
  EXPECT_EQ(second->enables, 0);
  EXPECT_EQ(second->starts, 0);
  EXPECT_EQ(second->disables, 0);
  h.Step();
  Manager::instance = nullptr;
}

TEST(Lifecycle, UpdatePassSkipsWhatWentInactiveAndNewObjectsJoinNextFrame) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  Probe* first = AddProbe(h.engine().CreateObject("First"), log);
  Probe* later = AddProbe(h.engine().CreateObject("Later"), log);
  h.Step();
  Probe* spawned = nullptr;
  first->onUpdate = [&](Probe& self) {
    // The first component updates before this one, so the change comes before its turn and must
    // count in the pass already under way.
    later->gameObject()->SetActive(false);
    if (!spawned) spawned = AddProbe(self.engine()->CreateObject("New"), log);
    // Makes the hook run once. It stays last because clearing the function may destroy the lambda
    // together with its captures.
    self.onUpdate = nullptr;
  };
  const int laterUpdates = later->updates;
  h.Step();
  EXPECT_EQ(later->updates, laterUpdates);
  ASSERT_NE(spawned, nullptr);
  // Although created during the pass, the new component is not updated in it; its first Update
  // comes after its Start in the next frame.
  EXPECT_EQ(spawned->updates, 0);
  h.Step();
  EXPECT_EQ(spawned->starts, 1);
  EXPECT_EQ(spawned->updates, 1);
}

TEST(Lifecycle, AComponentDisabledAndEnabledAgainWithinThePassStillUpdatesInIt) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // target as their argument.
    void (*act)(Probe& target);  // run by the first component's update, on the target
    bool targetFirst;            // the target comes before the acting component (already updated)
    int updates, lateUpdates;    // the target's in that frame
  };
  // What counts is the state when the target's turn comes: off and on again still gives one
  // update, off, on and off gives none. In the last case the target has had its turn already, and
  // enabling it again must not give it a second one in that frame.
  const Case cases[] = {
      {"component off and on", [](Probe& t) { t.SetEnabled(false), t.SetEnabled(true); }, false, 1, 1},
      {"object off and on", [](Probe& t) { t.gameObject()->SetActive(false), t.gameObject()->SetActive(true); }, false,
       1, 1},
      {"component off", [](Probe& t) { t.SetEnabled(false); }, false, 0, 0},
      {"off, on, off", [](Probe& t) { t.SetEnabled(false), t.SetEnabled(true), t.SetEnabled(false); }, false, 0, 0},
      {"off and on after its own update", [](Probe& t) { t.SetEnabled(false), t.SetEnabled(true); }, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallLog log;
    EngineHarness h;
    Probe* target = nullptr;
    Probe* actor = nullptr;
    // Creation order sets the update order, so creating the target before or after the actor
    // decides whether its turn is over when the actor runs.
    if (c.targetFirst) target = AddProbe(h.engine().CreateObject("Target"), log);
    actor = AddProbe(h.engine().CreateObject("Actor"), log);
    if (!c.targetFirst) target = AddProbe(h.engine().CreateObject("Target"), log);
    h.Step();
    // Counts taken after frame 0, so the differences below cover only the frame in which the
    // action happens.
    const int updates = target->updates, lateUpdates = target->lateUpdates;
    auto act = c.act;
    actor->onUpdate = [target, act](Probe& self) {
      act(*target);
      self.onUpdate = nullptr;
    };
    h.Step();
    EXPECT_EQ(target->updates - updates, c.updates);
    EXPECT_EQ(target->lateUpdates - lateUpdates, c.lateUpdates);
    // Later frames: updated once each while enabled.
    target->SetEnabled(true);
    // The cases that end with the target off need the enabling above. Two frames must then give
    // exactly 2 updates; a component listed twice would give 4.
    const int before = target->updates;
    h.Steps(2);
    EXPECT_EQ(target->updates - before, 2);
  }
}

TEST(Lifecycle, DisablingAComponentKeepsItsStartRoutineAndCalls) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  Probe* p = AddProbe(h.engine().CreateObject("O"), log);
  h.Step();
  int calls = 0;
  p->Invoke("Tick", 0.1, [&] { ++calls; });
  p->SetEnabled(false);
  EXPECT_EQ(p->disables, 1);
  // 12 frames pass and the call is due after 6, all while the component is disabled.
  h.Advance(0.2);
  EXPECT_EQ(p->updates, 1) << "no update while disabled";
  EXPECT_EQ(calls, 1) << "delayed calls go on while disabled";
  p->SetEnabled(true);
  EXPECT_EQ(p->enables, 2);
  h.Step();
  // Enabling again runs OnEnable a second time but not Start. The update count goes from 1 to 2
  // with the one frame stepped.
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 2);
}

TEST(Lifecycle, InactiveObjectsTakeNoUpdateButTheirDelayedCallsRun) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  GameObject* parent = h.engine().CreateObject("P");
  Probe* p = AddProbe(parent->CreateChild("C"), log);
  h.Step();
  int calls = 0;
  p->Invoke("Later", 0.05, [&] { ++calls; });
  parent->SetActive(false);
  // The child and its component were not switched off themselves; the inactive parent is enough to
  // make this false.
  EXPECT_FALSE(p->isActiveAndEnabled());
  // The call is due after 3 of these 6 frames and runs although its object is inactive, while the
  // update count stays at the 1 from frame 0.
  h.Advance(0.1);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(calls, 1);
}

TEST(Lifecycle, DestroyThenRebuildInOneFrameIsSeenAtOnce) {
  EngineHarness h;
  GameObject* board = h.engine().CreateObject("Board");
  // Names run from Group_1 while child indexes run from 0, so Group_n sits at index n - 1 as long
  // as the board was empty before.
  auto build = [&](int n) {
    for (int i = 1; i <= n; ++i) board->CreateChild("Group_" + std::to_string(i));
  };
  build(5);
  h.Step();
  std::vector<Handle<GameObject>> old;
  // The rebuilt children reuse the names of the old ones, so only handles taken now can show later
  // that the old objects are dead.
  for (std::size_t i = 0; i < board->childCount(); ++i) old.emplace_back(board->GetChild(i));
  // Destroy every child, then rebuild, then count and index in the same frame.
  while (board->childCount() > 0) h.engine().Destroy(board->GetChild(0));
  EXPECT_EQ(board->childCount(), 0u);
  build(3);
  EXPECT_EQ(board->childCount(), 3u);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(board->GetChild(static_cast<std::size_t>(id - 1))->name(), "Group_" + std::to_string(id));
  // A dead and a live Group_2 exist in memory at this moment, and the search has to return the
  // live one.
  GameObject* found = h.engine().FindObject("Group_2");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, board->GetChild(1));
  // Only the first build had a fourth group. It is dead but not freed yet, and must not be found.
  EXPECT_EQ(board->Find("Group_4"), nullptr);
  for (auto& o : old) EXPECT_FALSE(o);
  // The five old objects are freed in this step, which must leave the three new children in place.
  h.Step();
  EXPECT_EQ(board->childCount(), 3u);
}

}  // namespace
}  // namespace pel::test
