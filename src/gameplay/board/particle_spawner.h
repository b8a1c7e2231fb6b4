// The holder of the object pool "ParticleSpawn" from which every board and tray cell is taken: one
// scene object with the pool and this component, made when the first level window needs it.
#pragma once
#include "platform/anim/object_pool.h"
#include "platform/engine/component.h"

namespace pel {

class Engine;

class ParticleSpawner : public ComponentT<ParticleSpawner> {
 public:
  static constexpr const char* kPoolName = "ParticleSpawn";
  static inline Handle<SpawnPool> ParticlePool;
  static inline Handle<GameObject> PartiplePoolRoot;

  void Awake() override;
  void Start() override;
  // The spawner of `engine`, made (with its pool) when there is none.
  static ParticleSpawner* Ensure(Engine& engine);
};

}  // namespace pel
