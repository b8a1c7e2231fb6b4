// Object pools: preload inactive, spawn reuses then makes new, give back, destroyed instances leave,
// pools found by name and templates spawned by name.
#include <set>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "platform/base/log.h"

namespace pel::test {
namespace {

// Counts copies made and creation steps run.
class Counted : public ComponentT<Counted> {
 public:
  // The counters are static, so they are shared by the template's component and its copies and
  // outlive a single test. The fixture constructor sets them back to zero; without that, the exact
  // counts below would depend on which tests ran before.
  static inline int copies = 0;
  static inline int awakes = 0;
  static inline int enables = 0;
  // Declaring the copy constructor removes the implicit default one, which AddComponent on the
  // template needs. Building the template goes through this constructor and leaves copies alone,
  // so copies equals the number of instances made from it.
  Counted() = default;
  Counted(const Counted& other) : ComponentT<Counted>(other) { ++copies; }
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};

class PoolTest : public AnimTest {
 public:
  PoolTest() {
    Counted::copies = Counted::awakes = Counted::enables = 0;
    tmpl = GameObject::MakeTemplate("SquarePieceGameplay0");
    tmpl->AddComponent<Counted>();
    tmpl->CreateChild("Border_Glow");
    pool = engine().CreateObject("ParticleSpawner")->AddComponent<SpawnPool>();
    pool->poolName = "ParticleSpawn";
  }
  // The fixture owns the template, while the pool component belongs to an object made by the
  // engine. Pool calls take the template by reference, so it has to stay alive as long as tests
  // spawn from it.
  std::unique_ptr<GameObject> tmpl;
  SpawnPool* pool = nullptr;
};

TEST_F(PoolTest, PreloadTenThenSpawnElevenReusesTenAndMakesOne) {
  pool->Preload(*tmpl, 10);
  EXPECT_EQ(Counted::copies, 10);
  EXPECT_EQ(Counted::awakes, 0) << "preloaded instances wait inactive";
  EXPECT_EQ(pool->availableCount("SquarePieceGameplay0"), 10);
  GameObject* board = engine().CreateObject("Board");
  // A set drops duplicates, so a size of 11 proves that no instance was handed out twice while
  // still in use.
  std::set<GameObject*> seen;
  for (int i = 0; i < 11; ++i) {
    GameObject* inst = pool->Spawn(*tmpl, board);
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->activeInHierarchy());
    EXPECT_EQ(inst->parent(), board);
    EXPECT_NE(inst->Find("Border_Glow"), nullptr);
    seen.insert(inst);
  }
  EXPECT_EQ(seen.size(), 11u);
  // Rounds 0 to 9 empty the preloaded stock and round 10 finds nothing waiting: 10 copies from
  // Preload plus 1 make 11.
  EXPECT_EQ(Counted::copies, 11) << "ten reused, one new";
  EXPECT_EQ(Counted::awakes, 11);
  EXPECT_EQ(Counted::enables, 11) << "each one enabled before Spawn returned";
  EXPECT_EQ(pool->availableCount("SquarePieceGameplay0"), 0);
  EXPECT_EQ(pool->spawnedCount("SquarePieceGameplay0"), 11);
}

TEST_F(PoolTest, GivenBackInstancesComeBackAndDestroyedOnesLeave) {
  GameObject* a = pool->Spawn(*tmpl);
  GameObject* b = pool->Spawn(*tmpl);
  EXPECT_TRUE(pool->Despawn(a));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->availableCount("SquarePieceGameplay0"), 1);
  EXPECT_EQ(pool->Spawn(*tmpl), a) << "the given-back one is handed out again";
  EXPECT_TRUE(a->activeInHierarchy());
  // Destroyed while out: it leaves the pool.
  engine().Destroy(b);
  // Two were out and one was destroyed, leaving 1. The count is checked without a Step in between,
  // so it must be right at once.
  EXPECT_EQ(pool->spawnedCount("SquarePieceGameplay0"), 1);
  // Destroyed while waiting in the pool: the next spawn makes a new one.
  EXPECT_TRUE(pool->Despawn(a));
  engine().Destroy(a);
  h.Step();
  EXPECT_EQ(pool->availableCount("SquarePieceGameplay0"), 0);
  const int before = Counted::copies;
  GameObject* c = pool->Spawn(*tmpl);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Counted::copies, before + 1);
  // Giving back what the pool did not spawn is refused.
  LogCapture logs;
  GameObject* stranger = engine().CreateObject("Stranger");
  EXPECT_FALSE(pool->Despawn(stranger));
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_TRUE(logs.Contains("did not spawn"));
}

TEST_F(PoolTest, FoundByNameAndSpawnsByTemplateName) {
  EXPECT_EQ(PoolManager::Get("ParticleSpawn", &engine()), pool);
  EXPECT_EQ(PoolManager::Get("particlespawn", &engine()), nullptr);
  LogCapture logs;
  EXPECT_EQ(pool->Spawn("SquarePieceGameplay0"), nullptr) << "template not known yet";
  EXPECT_FALSE(pool->Preload("SquarePieceGameplay0", 3));
  pool->AddTemplate(*tmpl);
  EXPECT_TRUE(pool->Preload("SquarePieceGameplay0", 3));
  GameObject* inst = pool->Spawn("SquarePieceGameplay0");
  ASSERT_NE(inst, nullptr);
  // With no parent passed, the instance sits under the pool's own object. One of the three
  // preloaded is now out, so 2 remain available.
  EXPECT_EQ(inst->parent(), pool->gameObject());
  EXPECT_EQ(pool->availableCount("SquarePieceGameplay0"), 2);
  // A destroyed pool is no longer found.
  engine().Destroy(pool->gameObject());
  h.Step();
  EXPECT_EQ(PoolManager::Get("ParticleSpawn", &engine()), nullptr);
}

}  // namespace
}  // namespace pel::test
