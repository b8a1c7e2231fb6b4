// The physics system: the engine stage system of contacts (stage 7) and the ray cast from the camera.
// Each frame it takes the shapes of every enabled collider on an active object at their current
// places, finds the overlapping pairs that have a body (a sweep over x, then the separating-axis
// test), and reports the pairs that began since the last pass: both sides' handlers, ordered by the
// reporter's creation sequence, then the other's. A pair is forgotten as soon as either collider is
// disabled, removed, deactivated or destroyed or its body goes or changes, and reports again when it
// overlaps again. One per engine, destroyed before it; components reach it with PhysicsSystem::Of.
// Not responsible for moving anything (bodies are kinematic).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/camera.h"

namespace pel {

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point;            // where the ray enters the box (world)
  float distance = 0.0f;  // from the camera along the view direction (world units)
};

class PhysicsSystem final : public EngineSystem {
 public:
  // Registers itself with `engine` (and removes itself in the destructor).
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  static PhysicsSystem* Of(const Engine* engine);

  // (7) Finds this frame's new pairs and delivers their reports.
  void RunContacts(Engine& engine) override;

  // The ray from the camera through a screen point (pixels, origin bottom-left; the camera's screen
  // size must be set) along the view direction: the nearest enabled collider on an active object that
  // the ray enters within maxDistance (ties: the earlier created). Boxes behind the camera or around it
  // are not hit.
  std::optional<RaycastHit> Raycast(const Camera& camera, Vec2 screenPoint, float maxDistance) const;
  // The same through the UI system's camera at the engine's screen size (none without a UI system).
  std::optional<RaycastHit> RaycastFromCamera(Vec2 screenPoint, float maxDistance) const;

  // Pairs currently known to overlap (those reported and not forgotten since).
  std::size_t pairCount() const { return pairs_.size(); }

 private:
  friend class BoxCollider;
  friend class KinematicBody;
  struct Entry {
    BoxCollider* collider;
    const KinematicBody* body;
    WorldBox box;
  };
  struct PairRecord {
    std::uint64_t key;  // lower sequence << 32 | higher
    std::uint32_t epochA, epochB;
    Handle<KinematicBody> bodyA, bodyB;
    std::uint32_t bodyEpochA, bodyEpochB;
  };
  struct Report {
    Handle<BoxCollider> reporter, other;
    std::uint64_t reporterSeq, otherSeq;
    std::uint32_t reporterEpoch, otherEpoch;
  };

  void Register(BoxCollider* c);
  void Unregister(BoxCollider* c);
  void Register(KinematicBody* b);
  void Unregister(KinematicBody* b);
  // The enabled body of the collider's object or its nearest ancestor that has one.
  const KinematicBody* BodyOf(const BoxCollider& c) const;
  void Collect(std::vector<Entry>& out) const;
  void Deliver(const Report& r);
  // Tests bounds i and j (indices into bounds_) and records the pair; a new one queues its reports.
  void TestPair(std::uint32_t i, std::uint32_t j);

  Engine& engine_;
  std::vector<Handle<BoxCollider>> colliders_;  // enabled colliders, in enable order (holes compacted)
  std::unordered_map<const GameObject*, std::vector<Handle<KinematicBody>>> bodies_;
  std::vector<PairRecord> pairs_;  // by key
  bool registryChanged_ = true;    // colliders enabled or disabled since the last pass
  struct SortKey {
    float minX;
    std::uint32_t index;
  };
  struct Bounds {
    float minX, maxX, minY, maxY;
    bool hasBody;
  };
  // Scratch reused between frames.
  std::vector<Entry> entries_;
  std::vector<SortKey> keys_;
  std::vector<Bounds> bounds_;
  std::vector<std::uint32_t> moving_, static_;  // indices into bounds_, in x order
  std::vector<PairRecord> next_;
  std::vector<Report> reports_;
};

}  // namespace pel
