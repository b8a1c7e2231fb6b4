// The board colliders a group lying on the drag layer switched off when it was placed by the hint in a
// level that turns; the next lift enables them again and empties the list, and the completion test reads
// whether it is empty.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/physics/collider.h"

namespace pel {

class GroupColliderList : public ComponentT<GroupColliderList> {
 public:
  std::vector<Handle<BoxCollider>> GroupColList;
};

}  // namespace pel
