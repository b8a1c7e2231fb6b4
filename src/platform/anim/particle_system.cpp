// Particle emission, simulation and drawing.
#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.h"
#include "platform/ui/ui_math.h"

namespace pel {

namespace {
// Emits particles from bursts and a steady rate, ages and moves them, and draws each as a tinted
// quad. Simulate drives a frame: it updates existing particles first, then carries out a Play left
// pending by OnEnable, then emits for the elapsed time, so new particles are not aged until the
// next call. Emission goes through Emit(count), which enforces maxParticles, to Spawn, which draws
// the random values. All running state sits in live_, which the drawing overload of Emit only
// reads.
constexpr float kPi = 3.14159265358979323846f;
}

// Restarts the emission clock but keeps living particles. The generator is seeded only once, so a
// second Play continues the random sequence instead of repeating it.
void ParticleSystem::Play() {
  live_.playPending = false;
  if (!live_.seeded) {
    live_.rng.Seed(seed);
    live_.seeded = true;
  }
  live_.playing = true;
  live_.cycleTime = 0.0;
  live_.rateCarry = 0.0;
  // Bursts at time 0 leave at once.
  for (const auto& b : bursts)
    if (b.time <= 0.0f) Emit(b.count);
}

// Without `clear`, living particles play out their remaining time, because Simulate ages them even
// when not playing.
void ParticleSystem::Stop(bool clear) {
  live_.playing = false;
  live_.playPending = false;
  if (clear) live_.particles.clear();
}

void ParticleSystem::Emit(int count) {
  if (!live_.seeded) {
    live_.rng.Seed(seed);
    live_.seeded = true;
  }
  // Particles over the cap are dropped, not postponed: with maxParticles 100 and 95 alive,
  // Emit(10) adds 5.
  for (int i = 0; i < count && static_cast<int>(live_.particles.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Particle p;
  // Spread is the full width of the cone: direction 90 and spread 30 give 75 to 105 degrees.
  // Reordering the random draws in this method changes what a given seed produces.
  const float angle = (direction + (live_.rng.Range(0.0f, 1.0f) - 0.5f) * spread) * kPi / 180.0f;
  const float speed = live_.rng.Range(std::min(startSpeedMin, startSpeedMax), std::max(startSpeedMin, startSpeedMax));
  if (box.x > 0.0f && box.y > 0.0f) {
    p.position = {live_.rng.Range(-0.5f, 0.5f) * box.x, live_.rng.Range(-0.5f, 0.5f) * box.y};
  } else if (radius > 0.0f) {
    const float a = live_.rng.Range(0.0f, 2.0f * kPi);
    // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half the
    // radius, and that inner disc holds a quarter of the area.
    const float r = radius * std::sqrt(live_.rng.Range(0.0f, 1.0f));
    p.position = {r * std::cos(a), r * std::sin(a)};
  }
  p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
  p.size = live_.rng.Range(std::min(startSizeMin, startSizeMax), std::max(startSizeMin, startSizeMax));
  p.lifetime = std::max(1e-3f, live_.rng.Range(std::min(startLifetimeMin, startLifetimeMax),
                                          std::max(startLifetimeMin, startLifetimeMax)));
  p.remaining = p.lifetime;
  p.color = startColor;
  live_.particles.push_back(p);
}

// Expects the keys in ascending time order. Times outside the keys take the nearest end's color,
// and no keys give white, which leaves the tint unchanged.
Color ParticleSystem::LifeColor(float t) const {
  if (colorOverLifetime.empty()) return Color::White();
  if (t <= colorOverLifetime.front().time) return colorOverLifetime.front().color;
  for (std::size_t i = 1; i < colorOverLifetime.size(); ++i) {
    const GradientKey& b = colorOverLifetime[i];
    if (t <= b.time) {
      const GradientKey& a = colorOverLifetime[i - 1];
      const float span = b.time - a.time;
      // t is already past a.time here: keys at 0.2 and 0.6 with t = 0.3 give a fraction of 0.25.
      return span > 0.0f ? Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return colorOverLifetime.back().color;
}

void ParticleSystem::Simulate(double dtSeconds) {
  // Ages and burst times within a microsecond count as reached, so a 1 s particle dies (and a burst
  // at 0.25 s leaves) on the frame whose clock reads that time although the deltas add up a little
  // differently.
  constexpr double kTolerance = 1e-6;
  const float dt = static_cast<float>(dtSeconds);
  if (dt > 0.0f) {
    // Age, drop the dead (order kept), move.
    std::size_t w = 0;
    for (std::size_t i = 0; i < live_.particles.size(); ++i) {
      Particle p = live_.particles[i];
      p.remaining -= dt;
      if (p.remaining <= static_cast<float>(kTolerance)) continue;
      p.velocity = p.velocity + gravity * dt;
      p.position = p.position + p.velocity * dt;
      // Survivors are packed towards the front in place; w never passes i, so no unread particle
      // is overwritten.
      live_.particles[w++] = p;
    }
    live_.particles.resize(w);
  }
  if (live_.playPending) Play();
  if (!live_.playing || dtSeconds <= 0.0) return;
  // Emission over (cycleTime, cycleTime + dt], cycle by cycle.
  double left = dtSeconds;
  // A long frame can span several cycles: a looping duration of 1 s and a delta of 2.5 s from time
  // 0 run steps of 1, 1 and 0.5. The guard bounds the work when the duration is tiny.
  for (int guard = 0; left > 0.0 && live_.playing && guard < 1000; ++guard) {
    const double from = live_.cycleTime;
    const double step = duration > 0.0f ? std::min(left, duration - from) : left;
    const double to = from + step;
    for (const auto& b : bursts)
      if (b.time > from + kTolerance && b.time <= to + kTolerance) Emit(b.count);
    live_.rateCarry += rateOverTime * step;
    // The fraction is carried over: rate 10 with steps of 0.25 s gives 2.5, so 2 leave, then 0.5 +
    // 2.5 lets 3 leave. The tolerance lets a sum just under a whole number count as reached.
    const int n = static_cast<int>(live_.rateCarry + kTolerance);
    live_.rateCarry -= n;
    Emit(n);
    left -= step;
    live_.cycleTime = to;
    if (duration <= 0.0f || live_.cycleTime + kTolerance >= duration) {
      if (loop && duration > 0.0f) {
        live_.cycleTime = 0.0;
        for (const auto& b : bursts)
          if (b.time <= 0.0f) Emit(b.count);
      } else {
        live_.playing = false;
      }
    }
  }
}

void ParticleSystem::Emit(DrawContext& ctx) {
  if (live_.particles.empty()) return;
  const TextureId tex = sprite ? sprite->texture : kWhiteTexture;
  const RectF uv = sprite ? sprite->uv : RectF{0, 0, 1, 1};
  for (const Particle& p : live_.particles) {
    // Age runs from 0 at birth to 1 at death: lifetime 2 with 0.5 remaining gives 0.75.
    const float age = p.lifetime > 0.0f ? 1.0f - p.remaining / p.lifetime : 1.0f;
    const Color life = LifeColor(std::clamp(age, 0.0f, 1.0f));
    const Color c{p.color.r * life.r * color.r, p.color.g * life.g * color.g, p.color.b * life.b * color.b,
                  p.color.a * life.a * color.a};
    const Rgba8 rgba = ToRgba8(c, ctx.alpha);
    if (rgba.a == 0) continue;
    const float h = p.size * 0.5f;
    // Corners are transformed one by one, so rotation and scale in toScreen also shape the quad.
    const Vec2 tl = Apply(ctx.toScreen, Vec2{p.position.x - h, p.position.y + h});
    const Vec2 tr = Apply(ctx.toScreen, Vec2{p.position.x + h, p.position.y + h});
    const Vec2 br = Apply(ctx.toScreen, Vec2{p.position.x + h, p.position.y - h});
    const Vec2 bl = Apply(ctx.toScreen, Vec2{p.position.x - h, p.position.y - h});
    const DrawVertex corners[4] = {{tl.x, tl.y, rgba, uv.x, uv.y},
                                   {tr.x, tr.y, rgba, uv.x + uv.w, uv.y},
                                   {br.x, br.y, rgba, uv.x + uv.w, uv.y + uv.h},
                                   {bl.x, bl.y, rgba, uv.x, uv.y + uv.h}};
    ctx.list.AddQuad(tex, ctx.clip, corners);
  }
}

void ParticleSystem::OnEnable() {
  if (AnimSystem* s = AnimSystem::Of(engine())) s->Register(this);
  if (playOnEnable) {
    live_.particles.clear();
    live_.playing = false;
    // Only marks the start; the next Simulate calls Play. Without playOnEnable, live_ is left
    // alone and an interrupted emission resumes where it stopped.
    live_.playPending = true;
  }
}

void ParticleSystem::OnDisable() {
  if (AnimSystem* s = AnimSystem::Of(engine())) s->Unregister(this);
}

}  // namespace pel
