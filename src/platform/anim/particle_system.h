// A particle emitter drawn as a graphic of its canvas: bursts and a rate over time, each particle with
// a lifetime, a speed along a direction spread, a size, a start colour, a colour over its life and a
// gravity, simulated in the object's own rect space (canvas units, y up) in the animator stage on scaled
// time. Showing the object (or enabling the component) with playOnEnable starts it afresh at the next
// animator stage (so settings written right after adding it count); hidden, it neither moves nor draws. The live particles are a plain list that code may read and change (an
// attractor moves them). Each particle is drawn as a square quad of the sprite (or plain colour).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/prng.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"

namespace pel {

struct Particle {
  Vec2 position;      // own rect space
  Vec2 velocity;      // units per second
  float size = 10.0f;  // edge of the drawn square, own units
  float lifetime = 1.0f;   // seconds in total
  float remaining = 1.0f;  // seconds left; the particle dies at 0
  Color color = Color::White();  // start colour
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 1;
};

struct GradientKey {
  float time = 0.0f;  // 0 = birth, 1 = death
  Color color = Color::White();
};

class ParticleSystem final : public ComponentT<ParticleSystem, Graphic> {
 public:
  ParticleSystem() { raycastTarget = false; }
  // A copy takes every setting; its particles and clock start empty (see Live).
  ParticleSystem(const ParticleSystem&) = default;

  // --- Settings
  float duration = 1.0f;  // seconds of one emission cycle
  bool loop = false;      // cycles repeat (bursts again each cycle)
  bool playOnEnable = true;
  float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
  float startSpeedMin = 100.0f, startSpeedMax = 100.0f;
  float startSizeMin = 10.0f, startSizeMax = 10.0f;
  Color startColor = Color::White();
  float direction = 90.0f;  // degrees from +x (90 = up)
  float spread = 360.0f;    // the full angle particles leave in, centred on the direction
  float radius = 0.0f;      // particles start uniformly inside this circle
  Vec2 box{0, 0};           // both sides > 0: they start uniformly inside this rectangle instead
  float rateOverTime = 0.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  std::vector<GradientKey> colorOverLifetime;  // empty: white all life
  Vec2 gravity{0, 0};                          // units per second squared
  int maxParticles = 1000;
  SpritePtr sprite;
  std::uint64_t seed = 1;

  // --- Control
  void Play();                      // restarts the cycle now (keeps live particles)
  void Stop(bool clear = false);    // stops emitting; live particles play out unless cleared
  void Clear() { live_.particles.clear(); }
  void Emit(int count);            // this many particles now
  bool isPlaying() const { return live_.playing; }
  bool isAlive() const { return live_.playing || !live_.particles.empty(); }
  double cycleTime() const { return live_.cycleTime; }

  // The live particles, oldest first; code may change, add or remove entries.
  std::vector<Particle>& particles() { return live_.particles; }
  const std::vector<Particle>& particles() const { return live_.particles; }
  std::size_t particleCount() const { return live_.particles.size(); }

  // The colour over life at age fraction t (0..1).
  Color LifeColor(float t) const;

  // One stage of `dt` scaled seconds: age and move the particles, then emit (the anim system calls it).
  void Simulate(double dt);

  void Emit(DrawContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn();
  // What runs, as opposed to the settings: a copy of the component starts it afresh.
  struct Live {
    Prng rng;
    std::vector<Particle> particles;
    bool playing = false;
    double cycleTime = 0.0;
    double rateCarry = 0.0;
    bool seeded = false;
    bool playPending = false;
    Live() = default;
    Live(const Live&) : Live() {}
    Live& operator=(const Live&) = delete;
  };
  Live live_;
};

}  // namespace pel
