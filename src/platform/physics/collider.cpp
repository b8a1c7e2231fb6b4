// Box colliders and kinematic bodies: creation sequence, world shape, and (un)registering with the
// engine's physics system as they are enabled and disabled.
#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"

namespace pel {

namespace {
std::uint64_t NextSequence() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

BoxCollider::BoxCollider() : sequence_(NextSequence()) {}

BoxCollider::BoxCollider(const BoxCollider& other)
    : ComponentT<BoxCollider>(other), center(other.center), size(other.size), rayCut(other.rayCut), sequence_(NextSequence()) {}

WorldBox BoxCollider::WorldShape() const { return WorldBox::Make(WorldMapOf(*gameObject()), center, size); }

void BoxCollider::OnEnable() {
  if (PhysicsSystem* p = PhysicsSystem::Of(engine())) p->Register(this);
}

void BoxCollider::OnDisable() {
  ++epoch_;
  if (PhysicsSystem* p = PhysicsSystem::Of(engine())) p->Unregister(this);
}

void KinematicBody::OnEnable() {
  if (PhysicsSystem* p = PhysicsSystem::Of(engine())) p->Register(this);
}

void KinematicBody::OnDisable() {
  ++epoch_;
  if (PhysicsSystem* p = PhysicsSystem::Of(engine())) p->Unregister(this);
}

}  // namespace pel
