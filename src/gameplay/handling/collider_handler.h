// Components of the held group's cells: ColliderHandler hands each begin-contact of its cell to the
// level window's placement test; GroupColliderList keeps, on a group of a turning level placed by the
// hint power, the board colliders its placing switched off (the next lift switches them on again).
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/physics/collider.h"

namespace pel {

class ColliderHandler final : public ComponentT<ColliderHandler>, public ContactHandler {
 public:
  ColliderHandler() = default;
  ColliderHandler(const ColliderHandler& other) : ComponentT<ColliderHandler>(other) {}
  void OnContactBegin(BoxCollider& other) override;
};

class GroupColliderList final : public ComponentT<GroupColliderList> {
 public:
  GroupColliderList() = default;
  GroupColliderList(const GroupColliderList& other) = default;
  std::vector<Handle<BoxCollider>> GroupColList;
};

}  // namespace pel
