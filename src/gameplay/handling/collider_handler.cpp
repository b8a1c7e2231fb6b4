// Contact components of held cells: see collider_handler.h.
#include "gameplay/handling/collider_handler.h"

#include "gameplay/window/gameplay.h"

namespace pel {

void ColliderHandler::OnContactBegin(BoxCollider& other) {
  if (Gameplay* g = Gameplay::Instance()) g->OnCellContact(*gameObject(), other);
}

}  // namespace pel
