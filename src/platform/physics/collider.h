// Box colliders, kinematic bodies and the begin-contact handler interface. Colliders are triggers: they
// report the start of an overlap and move nothing. A collider belongs to the body on its own object or
// on its nearest ancestor; only pairs with at least one body are tested. These are data components;
// the contact pass and ray casts live in the physics system (physics_system.h).
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "platform/physics/box_shape.h"

namespace pel {

class PhysicsSystem;

class BoxCollider final : public ComponentT<BoxCollider> {
 public:
  BoxCollider();
  // A copy takes centre, size, the ray cut and the enabled flag; it has its own creation sequence and no pairs.
  BoxCollider(const BoxCollider& other);  // (not listed: its own enable lists it)

  Vec3 center{0, 0, 0};  // own units
  Vec3 size{1, 1, 1};    // own units, z included
  // Ray casts hit only this half of the box (contacts use the whole box).
  HalfSquare rayCut = HalfSquare::Whole;

  // Creation order, used to order reports and ray-cast ties (copies count from their creation).
  std::uint64_t creationSequence() const { return sequence_; }
  // The shape now, through the whole transform chain.
  WorldBox WorldShape() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  std::uint64_t sequence_ = 0;
  std::uint32_t epoch_ = 0;  // moves on every disable, so a pair seen before is forgotten
  // The physics system whose list holds an entry for it (the entry is dropped at that system's next
  // pass once the collider is disabled).
  const PhysicsSystem* listedIn_ = nullptr;
};

// Marks the colliders on its object and below (down to the next body) as taking part in contacts.
// It never moves anything.
class KinematicBody final : public ComponentT<KinematicBody> {
 public:
  KinematicBody() = default;
  KinematicBody(const KinematicBody& other) : ComponentT<KinematicBody>(other) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  std::uint32_t epoch_ = 0;
};

// Implemented by components that want begin-contact reports of the colliders on their object. Called in
// the contact stage with the other collider of the pair, once per pair start.
class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void OnContactBegin(BoxCollider& other) = 0;
};

}  // namespace pel
