// Named object pools. A SpawnPool on a scene object hands out instances of templates: Spawn returns an
// active instance, a pooled one when there is one, else a new copy; Despawn gives one back (hidden and
// kept for the next Spawn); Preload makes inactive instances in advance. Pooled instances wait, hidden,
// under the pool object's child "Pooled"; spawned ones live wherever the caller puts them. An instance
// that is destroyed leaves the pool. Templates are known by their names, so a pool also spawns by
// template name once it has seen the template. PoolManager finds a pool by its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace pel {

class SpawnPool final : public ComponentT<SpawnPool> {
 public:
  SpawnPool() = default;
  // A copy takes the name; it starts with no templates and no instances.
  SpawnPool(const SpawnPool& other) : ComponentT<SpawnPool>(other), poolName(other.poolName) {}

  std::string poolName;  // "" = the object's name

  const std::string& name() const { return poolName.empty() ? gameObject()->name() : poolName; }
  // Makes the template known by its name (Preload and Spawn of a template do this too).
  void AddTemplate(const GameObject& tmpl);
  // `count` more inactive instances of the template, kept in the pool.
  void Preload(const GameObject& tmpl, int count);
  bool Preload(std::string_view templateName, int count);  // false: template not known
  // An active instance under `parent` (null: under the pool object), its local placement kept.
  GameObject* Spawn(const GameObject& tmpl, GameObject* parent = nullptr);
  GameObject* Spawn(std::string_view templateName, GameObject* parent = nullptr);  // null: not known
  // Hides the instance and keeps it for the next Spawn; false (and a warning) when it is not one of
  // this pool's spawned instances.
  bool Despawn(GameObject* instance);
  bool IsSpawned(const GameObject* instance) const;

  // Live instances of a template waiting in the pool, and out of it.
  int availableCount(std::string_view templateName) const;
  int spawnedCount(std::string_view templateName) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Group {
    std::string name;
    Handle<GameObject> tmpl;
    std::vector<Handle<GameObject>> available;
    std::vector<Handle<GameObject>> spawned;
  };
  Group& GroupFor(const GameObject& tmpl);
  Group* FindGroup(std::string_view templateName);
  const Group* FindGroup(std::string_view templateName) const;
  GameObject* Holder();
  GameObject* Take(Group& g, GameObject* parent);

  std::vector<Group> groups_;
  Handle<GameObject> holder_;
};

// The pools of an engine by name.
class PoolManager {
 public:
  // The first live pool with that name, or null.
  static SpawnPool* Get(std::string_view poolName, const Engine* engine = Engine::Current());

 private:
  friend class SpawnPool;
  static void Add(SpawnPool* pool);
  static void Remove(SpawnPool* pool);
};

}  // namespace pel
