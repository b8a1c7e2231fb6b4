// Spawn pools: template groups, hidden storage, spawn/despawn/preload, and the pool registry.
#include "platform/anim/object_pool.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"

namespace pel {

namespace {
// Keeps reusable copies of template objects, plus a per-engine registry that finds a pool by name.
// A pool enters the registry in Awake and leaves it in OnDestroy. Each template has a group with
// two handle lists: Preload fills the available one, Take moves an instance from there to the
// spawned one or copies the template when none waits, and Despawn moves it back. Objects can be
// destroyed while a list still holds their handles, so dead handles are pruned or skipped.
std::map<const Engine*, std::vector<Handle<SpawnPool>>>& Pools() {
  static std::map<const Engine*, std::vector<Handle<SpawnPool>>> r;
  return r;
}

void Prune(std::vector<Handle<GameObject>>& list) {
  std::erase_if(list, [](const Handle<GameObject>& h) { return !h.alive(); });
}
}  // namespace

// --- Registry

SpawnPool* PoolManager::Get(std::string_view poolName, const Engine* engine) {
  auto it = Pools().find(engine);
  if (it == Pools().end()) return nullptr;
  for (const auto& h : it->second)
    if (SpawnPool* p = h.Get(); p && p->name() == poolName) return p;
  return nullptr;
}

void PoolManager::Add(SpawnPool* pool) {
  auto& list = Pools()[pool->engine()];
  std::erase_if(list, [](const Handle<SpawnPool>& h) { return !h.alive(); });
  list.emplace_back(pool);
}

void PoolManager::Remove(SpawnPool* pool) {
  auto it = Pools().find(pool->engine());
  if (it == Pools().end()) return;
  // Matches the pool itself as well as dead handles, so it is dropped even if its own handle still
  // counts as alive.
  std::erase_if(it->second, [&](const Handle<SpawnPool>& h) { return !h.alive() || h.Get() == pool; });
  if (it->second.empty()) Pools().erase(it);
}

// --- Pool

void SpawnPool::Awake() { PoolManager::Add(this); }

void SpawnPool::OnDestroy() { PoolManager::Remove(this); }

GameObject* SpawnPool::Holder() {
  if (GameObject* h = holder_.Get()) return h;
  // Made on first need, and again if the earlier holder was destroyed. Being inactive, it hides
  // whatever is parented under it.
  GameObject* h = engine()->CreateObject("Pooled", gameObject());
  h->SetActive(false);
  holder_ = h;
  return h;
}

// Matches by object identity first, so two live templates with the same name get separate groups;
// lookups by name then find the earlier one. The returned reference holds only until another group
// is added, since groups_ may reallocate.
SpawnPool::Group& SpawnPool::GroupFor(const GameObject& tmpl) {
  for (auto& g : groups_)
    if (g.tmpl.Get() == &tmpl) return g;
  // A new template with the name of a dead one takes its place.
  for (auto& g : groups_)
    if (g.name == tmpl.name() && !g.tmpl.alive()) {
      g.tmpl = &tmpl;
      return g;
    }
  groups_.push_back({tmpl.name(), Handle<GameObject>(&tmpl), {}, {}});
  return groups_.back();
}

SpawnPool::Group* SpawnPool::FindGroup(std::string_view templateName) {
  for (auto& g : groups_)
    if (g.name == templateName && g.tmpl.alive()) return &g;
  return nullptr;
}

const SpawnPool::Group* SpawnPool::FindGroup(std::string_view templateName) const {
  return const_cast<SpawnPool*>(this)->FindGroup(templateName);
}

void SpawnPool::AddTemplate(const GameObject& tmpl) { GroupFor(tmpl); }

void SpawnPool::Preload(const GameObject& tmpl, int count) {
  Group& g = GroupFor(tmpl);
  GameObject* holder = Holder();
  for (int i = 0; i < count; ++i) {
    // Copied under the hidden holder, so none of its components is created until it is spawned.
    GameObject* inst = engine()->Instantiate(tmpl, holder, false);
    // A failed copy is skipped, so fewer than `count` instances may be added.
    if (!inst) continue;
    inst->SetActive(false);
    g.available.emplace_back(inst);
  }
}

bool SpawnPool::Preload(std::string_view templateName, int count) {
  Group* g = FindGroup(templateName);
  if (!g) return false;
  // FindGroup returns only groups whose template is alive, so the handle can be dereferenced here.
  Preload(*g->tmpl.Get(), count);
  return true;
}

GameObject* SpawnPool::Take(Group& g, GameObject* parent) {
  Prune(g.available);
  Prune(g.spawned);
  GameObject* target = parent ? parent : gameObject();
  GameObject* inst = nullptr;
  if (!g.available.empty()) {
    // Taken from the front while Despawn appends at the back, so the longest-waiting instance goes
    // first: with A and B waiting, spawning and despawning A leaves B, A.
    inst = g.available.front().Get();
    g.available.erase(g.available.begin());
    // Moved out of the hidden holder while still inactive, so activation happens under its final
    // parent.
    inst->SetParent(target, false);
    inst->SetActive(true);
    if (!inst->alive()) return nullptr;  // a creation step destroyed it
  } else {
    inst = engine()->Instantiate(*g.tmpl.Get(), target, false);
    if (!inst || !inst->alive()) return nullptr;
    if (!inst->activeSelf()) inst->SetActive(true);
  }
  g.spawned.emplace_back(inst);
  return inst;
}

GameObject* SpawnPool::Spawn(const GameObject& tmpl, GameObject* parent) { return Take(GroupFor(tmpl), parent); }

GameObject* SpawnPool::Spawn(std::string_view templateName, GameObject* parent) {
  Group* g = FindGroup(templateName);
  if (!g) {
    LogWarning("Pool", "pool \"" + name() + "\" knows no template \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  return Take(*g, parent);
}

bool SpawnPool::Despawn(GameObject* instance) {
  if (!instance || !instance->alive()) return false;
  for (auto& g : groups_) {
    auto it = std::find_if(g.spawned.begin(), g.spawned.end(),
                           [&](const Handle<GameObject>& h) { return h.Get() == instance; });
    if (it == g.spawned.end()) continue;
    // Removed before the deactivation below, so during the disable steps IsSpawned is already
    // false for it.
    g.spawned.erase(it);
    instance->SetActive(false);
    if (!instance->alive()) return true;  // a disable step destroyed it: it left the pool
    instance->SetParent(Holder(), false);
    g.available.emplace_back(instance);
    return true;
  }
  LogWarning("Pool", "pool \"" + name() + "\" did not spawn " + instance->Path());
  return false;
}

bool SpawnPool::IsSpawned(const GameObject* instance) const {
  for (const auto& g : groups_)
    for (const auto& h : g.spawned)
      if (instance && h.Get() == instance) return true;
  return false;
}

int SpawnPool::availableCount(std::string_view templateName) const {
  const Group* g = FindGroup(templateName);
  if (!g) return 0;
  // Lists are pruned only in Take, so dead handles may still be in here and are left out of the
  // count.
  return static_cast<int>(std::count_if(g->available.begin(), g->available.end(),
                                        [](const Handle<GameObject>& h) { return h.alive(); }));
}

int SpawnPool::spawnedCount(std::string_view templateName) const {
  const Group* g = FindGroup(templateName);
  if (!g) return 0;
  return static_cast<int>(std::count_if(g->spawned.begin(), g->spawned.end(),
                                        [](const Handle<GameObject>& h) { return h.alive(); }));
}

}  // namespace pel
