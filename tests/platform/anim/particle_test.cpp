// Particle emitters: bursts, lifetime, speed, gravity and colour over life on scaled time; show/hide;
// the live list written by code (an attractor); drawing as quads through the UI draw list.
#include <cmath>
#include <string>
#include <vector>

#include "anim_fixture.h"

namespace pel::test {
namespace {

// Straight up at 100 units/s, lifetime 1 s, 4 at the start and 3 more at 0.25 s, no rate.
ParticleSystem* MakeBurst(GameObject* o) {
  auto* p = o->AddComponent<ParticleSystem>();
  p->duration = 1;
  p->startSpeedMin = p->startSpeedMax = 100;
  p->startLifetimeMin = p->startLifetimeMax = 1;
  p->startSizeMin = p->startSizeMax = 10;
  p->direction = 90;
  p->spread = 0;
  p->bursts = {{0, 4}, {0.25f, 3}};
  return p;
}

struct ParticleCase {
  const char* name;
  std::int64_t frame;
  std::size_t count;
  float firstY;  // the oldest particle's height
};

TEST_F(AnimTest, BurstsLifetimeSpeedAndGravityTable) {
  GameObject* o = Rect("Sparks");
  ParticleSystem* p = MakeBurst(o);
  p->gravity = {0, -100};
  // Steps of 1/60 s: v and then y move per step (v += g dt; y += v dt).
  auto heightAfter = [](int frames) {
    double v = 100, y = 0;
    for (int i = 0; i < frames; ++i) {
      const double dt = (std::floor((i + 1) * 1e6 / 60) - std::floor(i * 1e6 / 60)) / 1e6;
      v += -100 * dt;
      y += v * dt;
    }
    return static_cast<float>(y);
  };
  const ParticleCase cases[] = {
      {"shown: the first burst", 0, 4, 0},
      {"before the second burst", 14, 4, heightAfter(14)},
      {"second burst at 0.25 s", 15, 7, heightAfter(15)},
      {"half a second", 30, 7, heightAfter(30)},
      {"first ones die at 1 s", 60, 3, heightAfter(60 - 15)},
      {"all gone", 76, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.StepTo(c.frame);
    ASSERT_EQ(p->particleCount(), c.count);
    if (c.count) {
      EXPECT_NEAR(p->particles()[0].position.y, c.firstY, 1e-3f);
      EXPECT_NEAR(p->particles()[0].position.x, 0.0f, 1e-4f);
    }
  }
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(AnimTest, ColourOverLifeRateAndScaledTime) {
  GameObject* o = Rect("Glow");
  auto* p = o->AddComponent<ParticleSystem>();
  p->duration = 10;
  p->rateOverTime = 30;
  p->startLifetimeMin = p->startLifetimeMax = 2;
  p->colorOverLifetime = {{0, Color{1, 1, 1, 1}}, {1, Color{1, 0, 0, 0}}};
  EXPECT_NEAR(p->LifeColor(0.5f).a, 0.5f, 1e-6f);
  EXPECT_NEAR(p->LifeColor(0.5f).g, 0.5f, 1e-6f);
  h.StepTo(60);
  EXPECT_NEAR(static_cast<float>(p->particleCount()), 30.0f, 1.0f) << "30 per second";
  engine().SetTimeScale(0);
  const std::vector<Particle> before = p->particles();
  h.Steps(30);
  ASSERT_EQ(p->particleCount(), before.size()) << "frozen at time scale 0";
  EXPECT_EQ(p->particles()[0].remaining, before[0].remaining);
}

TEST_F(AnimTest, HiddenItNeitherMovesNorDrawsAndShownAgainItStartsAfresh) {
  GameObject* o = Rect("Sparks");
  ParticleSystem* p = MakeBurst(o);
  h.StepTo(10);
  const Particle seen = p->particles()[0];
  o->SetActive(false);
  h.Steps(10);
  EXPECT_EQ(p->particles()[0].position.y, seen.position.y);
  ui.DrawNow();
  EXPECT_TRUE(ui.drawList().EmptyOfTriangles());
  o->SetActive(true);
  EXPECT_EQ(p->particleCount(), 0u) << "cleared";
  h.Step();
  ASSERT_EQ(p->particleCount(), 4u) << "the first burst again";
  EXPECT_EQ(p->particles()[0].position.y, 0.0f);
  ui.DrawNow();
  EXPECT_EQ(ui.drawList().indices.size(), 4u * 6u);
}

// Moves every live particle of its sibling emitter by speed * dt of its distance towards a target.
class Attractor : public ComponentT<Attractor> {
 public:
  Handle<ParticleSystem> system;
  Vec2 target;
  float speed = 5;
  void LateUpdate() override {
    ParticleSystem* s = system.Get();
    if (!s) return;
    const float k = speed * engine()->deltaSeconds();
    for (Particle& q : s->particles()) q.position = q.position + (target - q.position) * k;
  }
};

TEST_F(AnimTest, TheLiveListIsWritableAndDrawnWhereItWasWritten) {
  GameObject* o = Rect("Sparks");
  ParticleSystem* p = MakeBurst(o);
  p->startSpeedMin = p->startSpeedMax = 0;
  p->startColor = Color{1, 0, 0, 1};
  auto* a = o->AddComponent<Attractor>();
  a->system = p;
  a->target = {100, 0};
  h.Step();  // frame 0: dt 0, nothing moves
  h.Step();  // frame 1
  const float k = 5 * engine().deltaSeconds();
  for (const Particle& q : p->particles()) EXPECT_NEAR(q.position.x, 100 * k, 1e-3f);
  // Written positions are what the draw pass shows: a 10 x 10 red quad centred at screen (540 + x, 960).
  p->particles().resize(1);
  p->particles()[0].position = {30, -40};
  ui.DrawNow();
  const DrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const DrawVertex& v : list.vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    EXPECT_EQ(v.color, (Rgba8{255, 0, 0, 255}));
  }
  EXPECT_NEAR((minX + maxX) / 2, 540 + 30, 1e-3f);
  EXPECT_NEAR((minY + maxY) / 2, 960 + 40, 1e-3f);  // y down on screen
  EXPECT_NEAR(maxX - minX, 10, 1e-3f);
  EXPECT_NEAR(maxY - minY, 10, 1e-3f);
}

TEST_F(AnimTest, AStartRectangleSpreadsParticlesOverItAndOverridesTheRadius) {
  struct Case {
    const char* name;
    float radius;
    Vec2 box;
    Vec2 reach;  // the largest |x| and |y| a start may have
  };
  const Case cases[] = {{"a wide rectangle", 0, {600, 100}, {300, 50}},
                        {"the rectangle wins over the radius", 1000, {100, 600}, {50, 300}},
                        {"a rectangle with one empty side is no rectangle", 40, {600, 0}, {40, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = Rect(c.name)->AddComponent<ParticleSystem>();
    p->startSpeedMin = p->startSpeedMax = 0;
    p->radius = c.radius;
    p->box = c.box;
    p->Emit(400);
    Vec2 far{0, 0};
    for (const Particle& q : p->particles()) {
      EXPECT_LE(std::abs(q.position.x), c.reach.x + 1e-3f);
      EXPECT_LE(std::abs(q.position.y), c.reach.y + 1e-3f);
      far = {std::max(far.x, std::abs(q.position.x)), std::max(far.y, std::abs(q.position.y))};
    }
    // 400 uniform starts come near the edges on both axes.
    EXPECT_GT(far.x, c.reach.x * 0.9f);
    EXPECT_GT(far.y, c.reach.y * 0.9f);
  }
}

TEST_F(AnimTest, ACopyTakesTheSettingsButNotTheParticles) {
  GameObject* o = Rect("Sparks");
  ParticleSystem* p = MakeBurst(o);
  h.StepTo(20);
  ASSERT_EQ(p->particleCount(), 7u);
  GameObject* copy = engine().Instantiate(*o, canvas);
  auto* q = copy->GetComponent<ParticleSystem>();
  EXPECT_EQ(q->bursts.size(), 2u);
  EXPECT_EQ(q->particleCount(), 0u);
  h.Step();
  EXPECT_EQ(q->particleCount(), 4u) << "its own first burst when shown";
}

}  // namespace
}  // namespace pel::test
