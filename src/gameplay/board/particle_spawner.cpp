// The cell pool's holder: see particle_spawner.h.
#include "gameplay/board/particle_spawner.h"

#include "platform/engine/engine.h"

namespace pel {

// Keeps one shared handle to the cell pool, looked up by name on Awake and Start; Ensure returns
// the scene's spawner or makes it.
void ParticleSpawner::Awake() {
  PartiplePoolRoot = gameObject();
  ParticlePool = PoolManager::Get(kPoolName, engine());
}

void ParticleSpawner::Start() { ParticlePool = PoolManager::Get(kPoolName, engine()); }

ParticleSpawner* ParticleSpawner::Ensure(Engine& engine) {
  if (ParticleSpawner* s = engine.FindComponent<ParticleSpawner>()) {
    // The handle is static and can be empty although a spawner exists, so it is filled again here.
    if (!ParticlePool.Get()) ParticlePool = PoolManager::Get(kPoolName, &engine);
    return s;
  }
  GameObject* o = engine.CreateObject("ParticleSpawner");
  o->AddComponent<SpawnPool>()->poolName = kPoolName;
  return o->AddComponent<ParticleSpawner>();
}

}  // namespace pel
