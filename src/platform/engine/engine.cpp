// The frame loop and the engine's lifecycle machinery: activation, start/update passes, destruction
// at the end of the frame, the timer queue (delayed calls, delayed destroys, routine waits), the
// end-of-frame FIFO, scene loading and the settings commit. Scene-object operations that need no
// scheduling live in game_object.cpp; routine plumbing in routine.cpp.
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/base/log.h"
#include "platform/engine/engine_internals.h"
#include "platform/storage/settings_store.h"

namespace pel {
namespace {
// Drives the frame and the life of objects. Step advances a real and a scaled clock and then runs
// the stages in a fixed order. RefreshActive sets the active flags of whole subtrees before
// running hooks; a newly enabled component passes through startQueue into the updaters list.
// Destroy detaches and marks at once, while the dying lists keep the memory until RunDestroys has
// run the last hooks. Hooks can create, destroy, cancel or disable things in the middle of a pass,
// so passes work on swapped batches, handles, copies or indices.
Engine* g_current = nullptr;
std::uint64_t g_nextSerial = 0;
std::vector<Engine*>& LiveEngines() {
  // Allocated once and not freed, so the list still exists when an engine with static lifetime
  // removes itself at process exit.
  static auto* live = new std::vector<Engine*>();
  return *live;
}

std::string Describe(const Component* c) {
  if (!c) return "(none)";
  std::string where = c->gameObject() ? c->gameObject()->Path() : std::string("?");
  return where + "<" + c->TypeName() + ">";
}
}  // namespace

Engine::Engine() : queue_(std::make_shared<MainThreadQueue>()), in_(std::make_unique<Internals>()) {
  SetMainThread();
  survivors_ = std::make_unique<Scene>("(survivors)");
  scenes_.push_back(std::make_unique<Scene>("Startup"));
  activeScene_ = scenes_.front().get();
  // Engines can nest: the one that was current is remembered here and put back by the destructor.
  previousCurrent_ = g_current;
  g_current = this;
  // Serials start at 1 and are not reused when an engine goes away, so an old serial finds nothing
  // in FromSerial instead of a newer engine.
  serial_ = ++g_nextSerial;
  LiveEngines().push_back(this);
}

Engine::~Engine() {
  stage_ = FrameStage::Destroy;
  // The roots are copied first because Destroy takes each one out of the list being walked.
  std::vector<GameObject*> roots;
  ForEachRoot([&](const GameObject& r) {
    roots.push_back(const_cast<GameObject*>(&r));
    return true;
  });
  for (GameObject* r : roots) Destroy(r);
  // Runs OnDisable and OnDestroy while scenes, routines and settings still exist. The commit
  // further down comes after these hooks, so settings they write are included.
  RunDestroys();
  for (std::size_t i = 0; i < in_->routines.size(); ++i)  // by index: a frame's destructor may start one
    if (in_->routines[i]->inUse) FinishRoutine(in_->routines[i].get());
  in_->timers.clear();
  in_->endOfFrame.clear();
  CommitSettings();
  scenes_.clear();
  survivors_.reset();
  if (g_current == this) g_current = previousCurrent_;
  std::erase(LiveEngines(), this);
}

Engine* Engine::Current() { return g_current; }

Engine* Engine::FromSerial(std::uint64_t serial) {
  for (Engine* e : LiveEngines())
    if (e->serial_ == serial) return e;
  return nullptr;
}

// A scale of 0 stops scaledNow_, and with it delayed calls and delayed destroys, while realNow_
// goes on.
void Engine::SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

void Engine::SetScreenSize(int width, int height) {
  if (width == screenWidth_ && height == screenHeight_) return;
  screenWidth_ = width;
  screenHeight_ = height;
  screenResized.Raise(width, height);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Step(Micros dt, std::span<const InputEvent> events) {
  AssertMainThread("Engine::Step");
  // A hook that called Step would move the clocks and start a second set of passes over lists the
  // outer frame is still walking.
  if (stage_ != FrameStage::Idle) {
    LogError("Engine", std::string("Step called from inside a frame (stage ") + FrameStageName(stage_) + "); ignored");
    return;
  }
  // A negative step counts as no time, but the frame still runs and frame_ still goes up.
  if (dt < 0) dt = 0;
  ++frame_;
  realDelta_ = dt;
  realNow_ += dt;
  // Only scaled time is capped. With a time scale of 0.5, a dt of 16667 below the cap gives
  // 8333.5, rounded to 8334; realNow_ gets the full 16667.
  scaledDelta_ = static_cast<Micros>(std::llround(static_cast<double>(std::min(dt, kMaxScaledDelta)) * timeScale_));
  scaledNow_ += scaledDelta_;

  stage_ = FrameStage::Start;
  RunStartPass();

  stage_ = FrameStage::Input;
  frameEvents_.assign(events.begin(), events.end());
  backPressed_ = false;
  for (const InputEvent& e : frameEvents_)
    if (e.type == InputEventType::BackKey) backPressed_ = true;
  {
    // The copy lets a system add or remove systems during the call. One removed here is still
    // called in this loop, so it must stay alive until the loop ends.
    std::vector<EngineSystem*> systems = systems_;
    for (EngineSystem* s : systems) s->RouteInput(*this, frameEvents_);
  }
  HandleInput(frameEvents_);
  queue_->Drain();
  // The start pass of this frame is already over, so components of a scene loaded here get Start
  // in the next frame, before their first Update.
  AdvanceSceneLoads();

  stage_ = FrameStage::Update;
  RunUpdatePass(false);

  // Takes a fresh copy of the list for each stage, so a system added or removed in one stage
  // counts from the next.
  auto runSystems = [this](FrameStage st, void (EngineSystem::*fn)(Engine&)) {
    stage_ = st;
    std::vector<EngineSystem*> systems = systems_;
    for (EngineSystem* s : systems) (s->*fn)(*this);
  };
  runSystems(FrameStage::Tweens, &EngineSystem::RunTweens);

  stage_ = FrameStage::Timers;
  RunTimers();

  runSystems(FrameStage::Animators, &EngineSystem::RunAnimators);
  runSystems(FrameStage::Contacts, &EngineSystem::RunContacts);

  stage_ = FrameStage::LateUpdate;
  RunUpdatePass(true);

  runSystems(FrameStage::Layout, &EngineSystem::RunLayout);
  runSystems(FrameStage::Draw, &EngineSystem::RunDraw);

  stage_ = FrameStage::EndOfFrame;
  RunEndOfFrame();

  stage_ = FrameStage::Destroy;
  // Freeing waits until here so that pointers taken earlier in the frame stay usable even if a
  // later hook destroys their objects.
  RunDestroys();

  stage_ = FrameStage::Commit;
  // Comes after the destroys, so settings written in OnDestroy are committed in the same frame.
  CommitSettings();
  stage_ = FrameStage::Idle;
}

void Engine::HandleInput(std::span<const InputEvent> events) {
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEventType::Pause:
        // A repeated Pause is dropped, so components see pauses and resumes strictly in turn.
        if (paused_) break;
        paused_ = true;
        // Commits what is pending before the hooks run; whatever the hooks write waits for the
        // Commit stage at the end of this frame.
        CommitSettings();
        SendToActiveComponents([](Component& c) { c.OnApplicationPause(true); });
        applicationPause.Raise(true);
        break;
      case InputEventType::Resume:
        if (!paused_) break;
        paused_ = false;
        SendToActiveComponents([](Component& c) { c.OnApplicationPause(false); });
        applicationPause.Raise(false);
        break;
      case InputEventType::FocusGained:
      case InputEventType::FocusLost: {
        const bool f = e.type == InputEventType::FocusGained;
        if (focused_ == f) break;
        focused_ = f;
        SendToActiveComponents([f](Component& c) { c.OnApplicationFocus(f); });
        applicationFocus.Raise(f);
        break;
      }
      case InputEventType::Resize:
        SetScreenSize(e.width, e.height);
        break;
      case InputEventType::Quit:
        if (quitRequested_) break;
        quitRequested_ = true;
        SendToActiveComponents([](Component& c) { c.OnApplicationQuit(); });
        applicationQuit.Raise();
        // Unlike for Pause, the commit follows the hooks, so what OnApplicationQuit writes is
        // included.
        CommitSettings();
        break;
      default:
        break;
    }
  }
}

// Collects handles before calling anything, because a callback may change the tree. The second
// enableCalled_ test skips components that an earlier callback disabled, and the handle gives null
// for destroyed ones.
void Engine::SendToActiveComponents(const std::function<void(Component&)>& fn) {
  std::vector<Handle<Component>> targets;
  ForEachRoot([&](const GameObject& root) {
    root.WalkPreOrder(false, [&](const GameObject& o) {
      for (const auto& c : o.components_)
        if (c->enableCalled_) targets.emplace_back(c.get());
      return true;
    });
    return true;
  });
  for (auto& h : targets)
    if (Component* c = h.Get())
      if (c->enableCalled_) fn(*c);
}

void Engine::CommitSettings() {
  if (settings_) settings_->CommitPending();
  if (commitHook_) commitHook_();
}

void Engine::AddSystem(EngineSystem* system) {
  // Null and repeated systems are ignored; within a stage, systems run in the order they were
  // added.
  if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::QueueStart(Component* c) {
  // startQueued_ keeps a component that is switched off and on several times before the start pass
  // from being queued twice.
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  in_->startQueue.emplace_back(c);
}

void Engine::AddUpdater(Component* c) {
  if (c->updateIndex_ >= 0) return;  // still in its slot (disabled and enabled again before the list was tidied)
  if (!c->HasFrameUpdates()) return;  // nothing to call each frame
  // Holds from here on: updaters[updateIndex_] is this component, until RemoveUpdater empties the
  // slot or a pass moves or drops it.
  c->updateIndex_ = static_cast<std::int32_t>(in_->updaters.size());
  in_->updaters.push_back(c);
}

void Engine::PauseUpdater(Component* c) {
  // The slot stays until the next pass tidies the list, so a component disabled and enabled again within a
  // pass keeps its place and is still updated in that pass when its turn comes.
  if (c->updateIndex_ >= 0) ++in_->updaterHoles;
}

void Engine::RemoveUpdater(Component* c) {
  if (c->updateIndex_ < 0) return;
  // The slot is emptied rather than erased: an update pass may be walking the list by index, and
  // erasing would shift the later components under it.
  in_->updaters[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
  c->updateIndex_ = -1;
  ++in_->updaterHoles;
}

void Engine::AwakeComponent(Component* c) {
  if (c->awoken_ || !c->alive()) return;
  // Set before the call, so an Awake that switches its own object off and on does not run a second
  // time.
  c->awoken_ = true;
  c->Awake();
}

void Engine::EnableComponent(Component* c) {
  if (c->enableCalled_ || !c->alive() || !c->enabled_) return;
  // Set before OnEnable, so a component that disables itself in there gets a matching OnDisable.
  c->enableCalled_ = true;
  // A component that was started before goes straight back to updates; a new one must have Start
  // first and joins the list in RunStartPass.
  if (c->started_)
    AddUpdater(c);
  else
    QueueStart(c);
  c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
  if (!c->enableCalled_) return;
  // Cleared before the hook, so disabling again from inside OnDisable does nothing.
  c->enableCalled_ = false;
  PauseUpdater(c);
  c->OnDisable();
}

void Engine::RefreshActive(GameObject* obj) {
  GameObject* one[] = {obj};
  RefreshActive(std::span<GameObject* const>(one));
}

void Engine::RefreshActive(std::span<GameObject* const> objs) {
  // First every flag of the subtrees, then the callbacks (pre-order), so a callback sees the whole
  // new state (a creation step finds components of later objects not yet created).
  struct Collect {
    static void Run(GameObject* o, bool parentOn, std::vector<GameObject*>& out) {
      const bool want = !o->destroyed_ && o->activeSelf_ && parentOn;
      // An object whose state does not change ends the walk, since its descendants depend on that
      // same state. Switching on a root whose child has activeSelf_ false changes the root but
      // leaves the child and everything below it alone.
      if (want == o->activeInHierarchy_) return;
      o->activeInHierarchy_ = want;
      out.push_back(o);
      for (const auto& c : o->children_) Run(c.get(), want, out);
    }
  };
  std::vector<GameObject*> changed;
  for (GameObject* obj : objs) {
    if (!obj || obj->isTemplate()) continue;
    obj->MarkChanged();  // made, moved to a new parent or switched on or off
    // A root counts as having an active parent once its scene is live; while LoadScene builds a
    // scene, its objects therefore stay inactive.
    const bool parentActive =
        obj->parent_ ? obj->parent_->activeInHierarchy_ : (obj->scene_ != nullptr && obj->scene_->live_);
    Collect::Run(obj, parentActive, changed);
  }
  if (changed.empty()) return;
  // Handles, because callbacks may destroy later objects of the list.
  std::vector<Handle<GameObject>> list(changed.begin(), changed.end());
  std::vector<bool> activated;
  activated.reserve(changed.size());
  for (GameObject* o : changed) activated.push_back(o->activeInHierarchy_);
  for (std::size_t i = 0; i < list.size(); ++i) {
    GameObject* o = list[i].Get();
    // An earlier callback may have flipped this object again. The nested refresh has then run the
    // right hooks, and this entry is out of date.
    if (!o || o->activeInHierarchy_ != activated[i]) continue;
    if (activated[i])
      RunEnableFor(o);
    else
      RunDisableFor(o);
  }
}

// The raw pointers stay valid while hooks run, because a component destroyed on the way is kept in
// dyingComponents until RunDestroys. The active state is checked again for each component, as one
// Awake may switch off or destroy the whole object.
void Engine::RunEnableFor(GameObject* o) {
  std::vector<Component*> comps;
  comps.reserve(o->components_.size());
  for (auto& c : o->components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!o->activeInHierarchy_ || !o->alive()) return;
    if (!c->alive()) continue;
    AwakeComponent(c);
    if (o->activeInHierarchy_ && c->alive() && c->enabled_) EnableComponent(c);
  }
}

void Engine::RunDisableFor(GameObject* o) {
  std::vector<Component*> comps;
  comps.reserve(o->components_.size());
  for (auto& c : o->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->alive() && !o->activeInHierarchy_) DisableComponent(c);
  // Routines stop only after the OnDisable calls of the whole object, so those hooks still find
  // them running. Delayed calls are not touched.
  for (Component* c : comps)
    if (c->alive() && !o->activeInHierarchy_) StopAllRoutines(*c);
}

void Engine::RunStartPass() {
  std::vector<Handle<Component>> batch;
  // Swapping leaves an empty queue behind: components enabled by a Start in this batch are started
  // in the next frame.
  batch.swap(in_->startQueue);
  for (auto& h : batch) {
    Component* c = h.Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->enableCalled_) continue;  // disabled meanwhile: queued again on its next enable
    // Set before Start, so a component that disables and enables itself in there goes to the
    // updaters instead of being queued again; the AddUpdater below then finds it in place.
    c->started_ = true;
    c->Start();
    if (c->alive() && c->enableCalled_) AddUpdater(c);
  }
}

void Engine::RunUpdatePass(bool late) {
  auto& list = in_->updaters;
  // updaterHoles only tells that tidying is due. Of [A, null, B disabled, C] the list keeps [A,
  // C]: C moves from slot 3 to 1 and B gets -1. Order is kept, and slots move only here, before
  // the walk.
  if (in_->updaterHoles > 0) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      if (!list[r]->enableCalled_) {  // disabled: out until enabled again
        list[r]->updateIndex_ = -1;
        continue;
      }
      list[r]->updateIndex_ = static_cast<std::int32_t>(w);
      list[w++] = list[r];
    }
    list.resize(w);
    in_->updaterHoles = 0;
  }
  const std::size_t n = list.size();  // components added during the pass wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Read by index each time, because an update may grow the vector or empty a slot further on.
    if (!c || !c->enableCalled_) continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  AssertMainThread("Engine::CreateObject");
  // Children of a template are plain data: no activation and no hooks.
  if (parent && parent->isTemplate()) return parent->CreateChild(std::move(name));
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  obj->engine_ = this;
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    // During a scene build new roots go to the scene being built, even when another scene is the
    // active one.
    AttachRoot(std::move(obj), in_->buildTarget ? in_->buildTarget : activeScene_);
  }
  RefreshActive(raw);
  if (parent && parent->destroyed_) KillTree(raw);  // made from a dying object's callback: dies with it
  return raw;
}

void Engine::AttachRoot(std::unique_ptr<GameObject> obj, Scene* scene) {
  obj->parent_ = nullptr;
  obj->scene_ = scene;
  scene->roots_.push_back(std::move(obj));
}

// Hands the object's ownership to the caller and clears its parent and scene. The result is null
// when neither list holds the object, which callers check.
std::unique_ptr<GameObject> Engine::Detach(GameObject* obj) {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (obj->parent_)
    list = &obj->parent_->children_;
  else if (obj->scene_)
    list = &obj->scene_->roots_;
  std::unique_ptr<GameObject> out;
  if (obj->parent_) obj->parent_->MarkChanged();  // one child fewer
  if (list) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == obj; });
    if (it != list->end()) {
      out = std::move(*it);
      list->erase(it);
    }
  }
  obj->parent_ = nullptr;
  obj->scene_ = nullptr;
  return out;
}

std::unique_ptr<GameObject> Engine::CopyTree(const GameObject& src, CloneMap& map, std::vector<Component*>& copies) {
  std::unique_ptr<GameObject> o(new GameObject(src.name_));
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->localPosition_ = src.localPosition_;
  o->localRotationZ_ = src.localRotationZ_;
  o->localScale_ = src.localScale_;
  o->engine_ = this;
  // Recorded for objects and components alike, so that handles to either can be pointed at the
  // copies.
  map.Add(&src, o.get());
  for (const auto& c : src.components_) {
    if (!c->alive()) continue;
    std::unique_ptr<Component> copy = c->Clone();
    if (!copy) {
      LogError("Engine", "component " + Describe(c.get()) + " cannot be copied; the copy goes without it");
      continue;
    }
    copy->object_ = o.get();
    map.Add(c.get(), copy.get());
    copies.push_back(copy.get());
    o->components_.push_back(std::move(copy));
  }
  // Has to follow the component loop, which fills the map. If that component could not be copied,
  // the result is null.
  if (src.transformExtension_) o->transformExtension_ = static_cast<Component*>(map.Find(src.transformExtension_));
  for (const auto& child : src.children_) {
    if (!child->alive()) continue;
    auto c = CopyTree(*child, map, copies);
    c->parent_ = o.get();
    o->children_.push_back(std::move(c));
  }
  return o;
}

namespace {
struct WorldPlacement {
  Vec3 position;
  float rotation;
  Vec3 scale;
};
WorldPlacement WorldOf(const GameObject& o) { return {o.position(), o.rotationZ(), o.lossyScale()}; }
void ApplyWorld(GameObject& o, const WorldPlacement& w) {
  const Vec3 ps = o.parent() ? o.parent()->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
  // World scale 4 under a parent with scale 2 needs local scale 2. Under a parent with scale 0 no
  // local value can give it, so the wanted value is stored unchanged.
  auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
  o.SetLocalScale({div(w.scale.x, ps.x), div(w.scale.y, ps.y), div(w.scale.z, ps.z)});
  o.SetRotationZ(w.rotation);
  o.SetPosition(w.position);
}
}  // namespace

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
  CloneMap map;
  return InstantiateImpl(original, parent, worldPositionStays, map);
}

GameObject* Engine::InstantiateImpl(const GameObject& original, GameObject* parent, bool worldPositionStays,
                                    CloneMap& map) {
  AssertMainThread("Engine::Instantiate");
  if (!original.alive()) {
    LogError("Engine", "Instantiate of a destroyed object (" + original.name_ + ") refused");
    return nullptr;
  }
  std::vector<Component*> copies;
  auto copy = CopyTree(original, map, copies);
  copy->name_ += "(Clone)";
  // Runs once the whole tree is copied, because a handle may point to an object that comes later
  // in the walk, and before activation, so Awake already sees the new references.
  for (Component* c : copies) c->RemapReferences(map);
  GameObject* raw = copy.get();
  if (parent && parent->isTemplate()) {
    LogError("Engine", "Instantiate under a template is not supported; the copy becomes a root");
    parent = nullptr;
  }
  // Without a new parent, a copied child would lose the influence of its old parent, so it is
  // placed by its world values. A copied root already has the right local values.
  const bool placeWorld = parent ? worldPositionStays : original.parent_ != nullptr;
  const WorldPlacement world = WorldOf(original);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    AttachRoot(std::move(copy), in_->buildTarget ? in_->buildTarget : activeScene_);
  }
  // Placed before RefreshActive, so Awake and OnEnable see the final position.
  if (placeWorld) ApplyWorld(*raw, world);
  RefreshActive(raw);
  if (parent && parent->destroyed_) KillTree(raw);
  return raw;
}

Component* Engine::InstantiateComponent(const Component& c, GameObject* parent, bool worldPositionStays) {
  const GameObject* obj = c.gameObject();
  if (!obj) return nullptr;
  CloneMap map;
  if (!InstantiateImpl(*obj, parent, worldPositionStays, map)) return nullptr;
  // The map filled during copying leads from the given component to its counterpart; null if that
  // component could not be copied.
  return static_cast<Component*>(map.Find(&c));
}

void Engine::Destroy(GameObject* object) {
  if (!object || !object->alive()) return;
  if (object->isTemplate()) {
    if (GameObject* p = object->parent_) {
      // Erasing frees the subtree at once; a template has run no hooks, so none are owed.
      std::erase_if(p->children_, [&](const auto& c) { return c.get() == object; });
    } else {
      LogError("Engine", "a template root is freed by its owner, not destroyed: " + object->name_);
    }
    return;
  }
  AssertMainThread("Engine::Destroy");
  // Detaching first takes the object out of its parent or scene at once, so searches no longer
  // find it, while owned keeps the memory for the hooks still to come.
  auto owned = Detach(object);
  KillTree(object);
  if (owned) in_->dyingObjects.push_back(std::move(owned));
}

void Engine::Destroy(GameObject* object, double delaySeconds) {
  if (!object || !object->alive()) return;
  const Micros delay = SecondsToMicros(delaySeconds);
  if (delay <= 0 || object->isTemplate()) {
    Destroy(object);
    return;
  }
  detail::TimedItem& it = PushItem();
  it.kind = detail::TimedItem::Kind::Destroy;
  it.deadline = scaledNow_ + delay;
  // Held by handle: if the object is destroyed earlier in some other way, the item is simply
  // dropped by RunTimers.
  it.owner = AnyHandle(object);
}

void Engine::Destroy(Component* component) {
  if (!component || !component->alive()) return;
  GameObject* o = component->object_;
  if (!o) return;
  if (Component* needs = o->RequirerOf(*component)) {
    LogWarning("Engine", "cannot remove " + component->TypeName() + " from '" + o->name() + "': its " +
                             needs->TypeName() + " needs it (remove that first)");
    return;
  }
  auto it = std::find_if(o->components_.begin(), o->components_.end(),
                         [&](const auto& c) { return c.get() == component; });
  if (it == o->components_.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  o->components_.erase(it);
  if (!o->isTemplate()) o->MarkChanged();
  // Cleared now, since the object would otherwise point to a component that is freed at the end of
  // the frame.
  if (o->transformExtension_ == component) o->transformExtension_ = nullptr;
  if (o->isTemplate()) return;  // never ran: freed now
  KillComponent(component);
  StopAllRoutines(*component);
  in_->dyingComponents.push_back(std::move(owned));
}

void Engine::KillComponent(Component* c) {
  // From here on handles to the component give null and alive() is false, though the memory stays
  // until RunDestroys.
  c->KillHandles();
  RemoveUpdater(c);
}

// Marks a whole subtree dead without running lifecycle hooks. enableCalled_ and awoken_ are left
// as they are, because DestroyTreeCallbacks reads them to decide which hooks are still owed.
void Engine::KillTree(GameObject* obj) {
  std::vector<GameObject*> subtree;
  obj->WalkPreOrder(true, [&](const GameObject& o) {
    subtree.push_back(const_cast<GameObject*>(&o));
    return true;
  });
  std::vector<Component*> comps;
  for (GameObject* o : subtree) {
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    o->KillHandles();
    for (auto& c : o->components_) {
      if (!c->alive()) continue;
      KillComponent(c.get());
      comps.push_back(c.get());
    }
  }
  // Stopping routines runs their frames' destructors (arbitrary code), so only after the marking.
  for (Component* c : comps) StopAllRoutines(*c);
}

void Engine::DestroyTreeCallbacks(GameObject* obj) {
  std::vector<GameObject*> kids;
  for (auto& c : obj->children_) kids.push_back(c.get());
  // Children come before their parent, and within one object the OnDisable calls come before the
  // OnDestroy calls. For root R with child C: C OnDisable, C OnDestroy, R OnDisable, R OnDestroy.
  for (GameObject* k : kids) DestroyTreeCallbacks(k);
  std::vector<Component*> comps;
  for (auto& c : obj->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  for (Component* c : comps)
    if (c->awoken_ && !c->destroyQueued_) {
      c->destroyQueued_ = true;
      c->OnDestroy();
    }
}

void Engine::RunDestroys() {
  // Hooks may destroy more objects; these land in the emptied lists and are handled in another
  // round of the same frame.
  while (!in_->dyingObjects.empty() || !in_->dyingComponents.empty()) {
    std::vector<std::unique_ptr<Component>> comps;
    comps.swap(in_->dyingComponents);
    std::vector<std::unique_ptr<GameObject>> objs;
    objs.swap(in_->dyingObjects);
    for (auto& c : comps) {
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_ && !c->destroyQueued_) {
        c->destroyQueued_ = true;
        c->OnDestroy();
      }
    }
    for (auto& o : objs) DestroyTreeCallbacks(o.get());
    // Frees happen here, after every callback of the batch ran.
  }
}

GameObject* Engine::FindObject(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachRoot([&](const GameObject& root) {
    root.WalkPreOrder(false, [&](const GameObject& o) {
      if (o.name_ == name) found = const_cast<GameObject*>(&o);
      // Returning false ends the walk, so the first match in pre-order wins.
      return found == nullptr;
    });
    return found == nullptr;
  });
  return found;
}

void Engine::SetSurvivesSceneLoad(GameObject* object, bool survives) {
  if (!object || !object->alive() || object->isTemplate()) return;
  // Applies to the whole tree: the flag and the move are done on the root, even when a child is
  // given.
  GameObject* r = object->root();
  if (r->survives_ == survives) return;
  Scene* target = survives ? survivors_.get() : activeScene_;
  auto owned = Detach(r);
  r->survives_ = survives;
  if (owned) AttachRoot(std::move(owned), target);
  RefreshActive(r);  // the survivors are live even while a scene is still being built
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

Scene* Engine::GetScene(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void Engine::SetActiveScene(Scene* scene) {
  // A pointer that is not one of the loaded scenes, null included, leaves the active scene
  // unchanged.
  for (const auto& s : scenes_)
    if (s.get() == scene) activeScene_ = scene;
}

Scene* Engine::LoadScene(std::string_view name, SceneLoadMode mode) {
  AssertMainThread("Engine::LoadScene");
  auto b = builders_.find(name);
  if (b == builders_.end()) {
    LogError("Engine", "no scene named \"" + std::string(name) + "\"");
    return nullptr;
  }
  SceneBuilder builder = b->second;  // a copy: the builder may register scenes
  if (mode == SceneLoadMode::Single) {
    std::vector<GameObject*> roots;
    for (const auto& s : scenes_)
      for (const auto& r : s->roots()) roots.push_back(r.get());
    for (GameObject* r : roots) Destroy(r);
    // The roots have already moved to dyingObjects and still get their hooks in the destroy stage.
    // Survivors live in a scene of their own and are not touched.
    scenes_.clear();
  }
  scenes_.push_back(std::make_unique<Scene>(std::string(name)));
  Scene* scene = scenes_.back().get();
  if (mode == SceneLoadMode::Single || !activeScene_) activeScene_ = scene;
  scene->live_ = false;
  // Saved because a builder may load another scene itself; afterwards its remaining objects must
  // go to the outer scene again.
  Scene* previousTarget = in_->buildTarget;
  in_->buildTarget = scene;
  builder(*this, *scene);
  in_->buildTarget = previousTarget;
  scene->live_ = true;
  std::vector<GameObject*> roots;
  for (const auto& r : scene->roots()) roots.push_back(r.get());
  // All roots are activated in one call, so the first Awake already finds the complete scene with
  // its flags set.
  RefreshActive(std::span<GameObject* const>(roots));
  const std::string sceneName(name);
  sceneLoaded.Raise(sceneName);
  return scene;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name, SceneLoadMode mode) {
  // An unknown name is reported now rather than frames later; the building itself happens in
  // AdvanceSceneLoads.
  if (builders_.find(name) == builders_.end()) {
    LogError("Engine", "no scene named \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = std::string(name);
  op->mode_ = mode;
  loads_.push_back(op);
  return op;
}

void Engine::AdvanceSceneLoads() {
  if (loads_.empty()) return;
  // Works on a copy because finishing a load runs scene code that may request another one. Such a
  // request starts counting in the next frame.
  std::vector<std::shared_ptr<SceneLoadOperation>> batch = loads_;
  for (auto& op : batch) {
    if (op->done_) continue;
    ++op->framesDone_;
    if (op->framesDone_ < kSceneLoadFrames) {
      // The first frame shows 1 / kSceneLoadFrames; the value 1 is set only by FinishSceneLoad.
      op->progress_ = static_cast<float>(op->framesDone_) / static_cast<float>(kSceneLoadFrames);
      continue;
    }
    FinishSceneLoad(*op);
  }
  std::erase_if(loads_, [](const auto& op) { return op->done_; });
}

void Engine::FinishSceneLoad(SceneLoadOperation& op) {
  op.progress_ = 1.0f;
  // Set before loading, so code run by the load already sees the operation as done.
  op.done_ = true;
  LoadScene(op.sceneName_, op.mode_);
}

// ---------------------------------------------------------------------------------------------
// Timers: delayed calls, delayed destroys and routine waits, one queue

detail::TimedItem& Engine::PushItem() {
  detail::TimedItem& it = in_->timers.emplace_back();
  it.regFrame = frame_;
  // Items with equal deadlines run in the order of this number, that is, in the order they were
  // registered.
  it.seq = ++in_->nextSeq;
  return it;
}

void Engine::Invoke(Component& owner, std::string name, double delaySeconds, std::function<void()> fn) {
  if (!owner.alive() || !owner.engine()) return;
  detail::TimedItem& it = PushItem();
  it.kind = detail::TimedItem::Kind::Call;
  // A negative delay counts as 0. Such a call made in frame 5 runs in the timer stage of frame 6,
  // because RunTimers skips items registered in the current frame.
  it.deadline = scaledNow_ + std::max<Micros>(0, SecondsToMicros(delaySeconds));
  it.owner = AnyHandle(&owner);
  it.name = std::move(name);
  it.fn = std::move(fn);
}

void Engine::InvokeRepeating(Component& owner, std::string name, double firstDelaySeconds, double periodSeconds,
                             std::function<void()> fn) {
  if (!owner.alive() || !owner.engine()) return;
  detail::TimedItem& it = PushItem();
  it.kind = detail::TimedItem::Kind::Call;
  it.deadline = scaledNow_ + std::max<Micros>(0, SecondsToMicros(firstDelaySeconds));
  // RunTimers takes a negative period as a single call, so clamping keeps this one repeating;
  // period 0 means once per frame.
  it.period = std::max<Micros>(0, SecondsToMicros(periodSeconds));
  it.owner = AnyHandle(&owner);
  it.name = std::move(name);
  it.fn = std::move(fn);
}

void Engine::CancelInvoke(Component& owner, std::string_view name) {
  const AnyHandle h(&owner);
  // Marked rather than erased: a call may cancel others while RunTimers holds indices into this
  // queue. The next timer pass removes them.
  for (auto& it : in_->timers)
    if (it.kind == detail::TimedItem::Kind::Call && !it.done && it.owner == h && it.name == name) it.done = true;
}

void Engine::CancelAllInvokes(Component& owner) {
  const AnyHandle h(&owner);
  for (auto& it : in_->timers)
    if (it.kind == detail::TimedItem::Kind::Call && !it.done && it.owner == h) it.done = true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view name) const {
  if (!owner.alive()) return false;
  const AnyHandle h(&owner);
  for (const auto& it : in_->timers)
    if (it.kind == detail::TimedItem::Kind::Call && !it.done && it.owner == h && (name.empty() || it.name == name))
      return true;
  return false;
}

void Engine::RunTimers() {
  auto& q = in_->timers;
  // Finished and orphaned items are removed here only, before indices are collected; from then on
  // the queue may only grow at its end.
  std::erase_if(q, [this](const detail::TimedItem& it) {
    if (it.done) return true;
    if (it.kind == detail::TimedItem::Kind::Routine) return in_->Lookup(it.routineSlot, it.routineGen) == nullptr;
    return !it.owner.alive();
  });
  struct Due {
    Micros deadline;
    std::uint64_t seq;
    std::size_t index;
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const detail::TimedItem& it = q[i];
    if (it.regFrame >= frame_) continue;  // registered in this frame: checked from the next one
    const Micros now = it.real ? realNow_ : scaledNow_;
    if (it.deadline <= now) due.push_back({it.deadline, it.seq, i});
  }
  // Items due at 1.0 s with seq 7 and seq 4 and at 0.8 s with seq 9 run in the order 9, 4, 7.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.deadline != b.deadline ? a.deadline < b.deadline : a.seq < b.seq;
  });
  // std::deque keeps references valid while items are appended during the pass.
  for (const Due& d : due) {
    detail::TimedItem& it = q[d.index];
    // An item run earlier in this pass may have cancelled this one.
    if (it.done) continue;
    switch (it.kind) {
      case detail::TimedItem::Kind::Call: {
        if (!it.owner.alive()) {
          it.done = true;
          break;
        }
        if (it.period < 0) {
          it.done = true;
          // Moved out so that the closure and what it captured go away right after the call, not
          // at the next clean-up.
          std::function<void()> fn = std::move(it.fn);
          fn();
        } else {
          // Counts from the planned time, not from now, so the rhythm does not drift. With
          // deadline 1.0 s, period 0.5 s and the clock at 2.1 s, it runs now and once in each of
          // the next two frames, then waits for 2.5 s. Updated before the call, so the item is
          // consistent if fn cancels it.
          it.deadline += it.period;
          it.regFrame = frame_;  // at most once per frame
          it.fn();
        }
        break;
      }
      case detail::TimedItem::Kind::Destroy: {
        it.done = true;
        // The delayed Destroy is what creates items of this kind, and it stores a GameObject, so
        // the cast holds.
        if (HandleTarget* t = it.owner.Get()) Destroy(static_cast<GameObject*>(t));
        break;
      }
      case detail::TimedItem::Kind::Routine: {
        detail::RoutineState* s = in_->Lookup(it.routineSlot, it.routineGen);
        // A different waitSeq means the routine has moved on to another wait and this item belongs
        // to an old one.
        if (!s || s->waitSeq != it.waitSeq || s->running) {
          it.done = true;
          break;
        }
        if (s->wait == detail::WaitKind::Predicate) {
          std::function<bool()> pred = s->predicate;  // the predicate may stop the routine
          const bool holds = pred();
          // Looked up again because the predicate may have ended the routine or changed its wait,
          // which would leave s out of date.
          s = in_->Lookup(it.routineSlot, it.routineGen);
          if (!s || s->waitSeq != it.waitSeq) {
            it.done = true;
            break;
          }
          // With whileTrue set, a true answer keeps waiting; without it, a false one does. The
          // item stays in the queue and is asked again next frame.
          if (holds == s->whileTrue) break;  // keep waiting
        } else if (s->wait == detail::WaitKind::Join) {
          if (s->join.IsRunning()) break;
        }
        // Marked before resuming, as the routine may go straight into a new wait with an item of
        // its own.
        it.done = true;
        ResumeRoutine(s);
        break;
      }
    }
  }
}

void Engine::RunEndOfFrame() {
  std::vector<detail::EndOfFrameEntry> batch;
  // A routine that waits for the end of the frame again while being resumed goes into the emptied
  // list and runs in the next frame.
  batch.swap(in_->endOfFrame);
  for (const auto& e : batch) {
    detail::RoutineState* s = in_->Lookup(e.slot, e.gen);
    if (!s || s->waitSeq != e.waitSeq || s->wait != detail::WaitKind::EndOfFrame || s->running) continue;
    ResumeRoutine(s);
  }
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

namespace {
// Writes one line per object, two spaces per level, such as "Panel" [inactive] layer=5 {Image,
// Button (disabled)}, and then its children. Default layer and tag are left out.
void DumpObject(std::ostringstream& out, const GameObject& o, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << '"' << o.name() << '"';
  if (!o.activeSelf()) out << " [inactive]";
  else if (!o.activeInHierarchy()) out << " [inactive in hierarchy]";
  if (o.layer() != 0) out << " layer=" << o.layer();
  if (o.tag() != "Untagged") out << " tag=" << o.tag();
  if (o.componentCount() > 0) {
    out << " {";
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
      const Component* c = o.GetComponentAt(i);
      out << (i ? ", " : "") << c->TypeName() << (c->enabled() ? "" : " (disabled)");
    }
    out << "}";
  }
  out << '\n';
  for (const auto& c : o.children()) DumpObject(out, *c, depth + 1);
}
}  // namespace

std::string Engine::DumpTree() const {
  std::ostringstream out;
  for (const auto& s : scenes_) {
    out << "scene \"" << s->name() << "\"" << (s.get() == activeScene_ ? " (active)" : "") << '\n';
    for (const auto& r : s->roots()) DumpObject(out, *r, 1);
  }
  if (survivors_->rootCount() > 0) {
    out << "survivors\n";
    for (const auto& r : survivors_->roots()) DumpObject(out, *r, 1);
  }
  return out.str();
}

std::string Engine::DumpPending() const {
  std::ostringstream out;
  // Indexed by the value of WaitKind, so the texts must keep the order of that enum, and a new
  // kind needs an entry here.
  static const char* kWaits[] = {"none", "time", "next frame", "end of frame", "predicate", "join"};
  for (const auto& s : in_->routines) {
    if (!s->inUse) continue;
    out << "routine \"" << s->name << "\" on " << Describe(s->owner) << " waiting "
        << kWaits[static_cast<int>(s->wait)];
    if (s->wait == detail::WaitKind::Time)
      out << " until " << (s->realTime ? "real " : "") << MicrosToSeconds(s->deadline) << " s";
    out << '\n';
  }
  // Routine waits in this queue are not listed here, since the loop above shows them by routine.
  for (const auto& it : in_->timers) {
    if (it.done) continue;
    if (it.kind == detail::TimedItem::Kind::Call && it.owner.alive()) {
      out << "call \"" << it.name << "\" on " << Describe(static_cast<Component*>(it.owner.Get())) << " due "
          << MicrosToSeconds(it.deadline) << " s";
      if (it.period >= 0) out << " every " << MicrosToSeconds(it.period) << " s";
      out << '\n';
    } else if (it.kind == detail::TimedItem::Kind::Destroy && it.owner.alive()) {
      out << "destroy " << static_cast<GameObject*>(it.owner.Get())->Path() << " due " << MicrosToSeconds(it.deadline)
          << " s\n";
    }
  }
  return out.str();
}

std::size_t Engine::runningRoutineCount() const {
  std::size_t n = 0;
  for (const auto& s : in_->routines)
    if (s->inUse) ++n;
  return n;
}

std::size_t Engine::pendingCallCount() const {
  std::size_t n = 0;
  // Cancelled calls and calls of dead owners can stay in the queue until the next timer pass, so
  // they are left out of the count.
  for (const auto& it : in_->timers)
    if (!it.done && it.kind == detail::TimedItem::Kind::Call && it.owner.alive()) ++n;
  return n;
}

// Destroyed objects no longer count even before they are freed, because Destroy detaches them from
// the roots at once.
std::size_t Engine::objectCount() const {
  std::size_t n = 0;
  ForEachRoot([&](const GameObject& r) {
    r.WalkPreOrder(true, [&](const GameObject&) {
      ++n;
      return true;
    });
    return true;
  });
  return n;
}

}  // namespace pel
