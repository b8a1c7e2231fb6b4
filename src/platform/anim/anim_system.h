// The anim system: the engine stage system of the animator stage (6). Each frame it steps every enabled
// animator on an active object, then every enabled particle system, in the order they were enabled,
// by the frame's scaled delta. The lists are snapshots: what an animation event disables or destroys
// is skipped, what it enables joins the next frame. One per engine, destroyed before it; components
// reach it with AnimSystem::Of. Not responsible for drawing (particles are graphics of the UI pass).
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"

namespace pel {

class Animator;
class ParticleSystem;

class AnimSystem final : public EngineSystem {
 public:
  explicit AnimSystem(Engine& engine);
  ~AnimSystem() override;
  AnimSystem(const AnimSystem&) = delete;
  AnimSystem& operator=(const AnimSystem&) = delete;

  static AnimSystem* Of(const Engine* engine);

  void RunAnimators(Engine& engine) override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  void Register(ParticleSystem* p);
  void Unregister(ParticleSystem* p);

 private:
  Engine& engine_;
  std::vector<Handle<Animator>> animators_;
  std::vector<Handle<ParticleSystem>> particles_;
  std::vector<Handle<Animator>> animatorSnapshot_;
  std::vector<Handle<ParticleSystem>> particleSnapshot_;
};

}  // namespace pel
