// The animator stage: animators, then particle systems, on snapshots of the enabled lists.
#include "platform/anim/anim_system.h"

#include <map>

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"

namespace pel {

namespace {
// Steps the registered animators and then the particle systems once a frame, and maps each engine
// to its AnimSystem so that components can find it through Of. Components enter and leave the
// lists by Register and Unregister, even in the middle of a frame, because the loops walk copies.
std::map<const Engine*, AnimSystem*>& Registry() {
  static std::map<const Engine*, AnimSystem*> r;
  return r;
}

template <class T>
void Drop(std::vector<Handle<T>>& list, T* item) {
  // The slot is emptied, not erased; RunAnimators sweeps out dead handles when it next starts.
  for (auto& h : list)
    if (h.Get() == item) h.Reset();
}
}  // namespace

AnimSystem::AnimSystem(Engine& engine) : engine_(engine) {
  Registry()[&engine] = this;
  engine.AddSystem(this);
}

AnimSystem::~AnimSystem() {
  engine_.RemoveSystem(this);
  auto it = Registry().find(&engine_);
  // A later AnimSystem on the same engine overwrites the entry, and its entry must survive this
  // destructor.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

AnimSystem* AnimSystem::Of(const Engine* engine) {
  if (!engine) return nullptr;
  auto it = Registry().find(engine);
  return it == Registry().end() ? nullptr : it->second;
}

void AnimSystem::Register(Animator* a) { animators_.emplace_back(a); }
void AnimSystem::Unregister(Animator* a) { Drop(animators_, a); }
void AnimSystem::Register(ParticleSystem* p) { particles_.emplace_back(p); }
void AnimSystem::Unregister(ParticleSystem* p) { Drop(particles_, p); }

void AnimSystem::RunAnimators(Engine& engine) {
  const Micros delta = engine.deltaTime();
  const double dt = MicrosToSeconds(delta);
  std::erase_if(animators_, [](const Handle<Animator>& h) { return !h.alive(); });
  std::erase_if(particles_, [](const Handle<ParticleSystem>& h) { return !h.alive(); });
  animatorSnapshot_ = animators_;
  for (const auto& h : animatorSnapshot_)
    if (Animator* a = h.Get(); a && a->isActiveAndEnabled()) a->Advance(dt);
  // Copied after the animators have run, so a particle system that an animation event enabled is
  // already simulated in this frame.
  particleSnapshot_ = particles_;
  for (const auto& h : particleSnapshot_)
    if (ParticleSystem* p = h.Get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
}

}  // namespace pel
