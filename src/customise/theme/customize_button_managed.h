// An element that belongs only to the Windows-store edition of the game: whenever it is shown with
// `isShowOnlyWSA` set, it hides itself again. This build is not that edition, so such an element is
// never visible; without the flag the element is left alone.
#pragma once
#include "platform/engine/component.h"

namespace pel {

class CustomizeButtonManaged : public ComponentT<CustomizeButtonManaged> {
 public:
  bool isShowOnlyWSA = false;

  void OnEnable() override;
};

}  // namespace pel
