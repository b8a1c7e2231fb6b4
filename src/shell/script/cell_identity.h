// The identity a board or tray display object carries for outside readers (the frame dump, scripts):
// the level cell id and the group number of a cell, or the group number of a tray group (cell id -1).
#pragma once
#include "platform/engine/component.h"

namespace pel {

class CellIdentity : public ComponentT<CellIdentity> {
 public:
  int cellId = -1;
  int group = -1;  // -1: a cell of no group (metal)
};

}  // namespace pel
