// The "came into view" watcher: a component that raises its notice once, in the first frame its rect
// overlaps the visible area (the areas of the clippers above it, such as a scroll view's mask, within
// its root canvas's rect), and then switches itself off. Tested in the late-update stage, so a rect
// placed by the layout pass of one frame is seen in the next. Used for work that is worth doing only for
// elements the player can see (pictures of list items). Not responsible for what the notice does.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/ui_event.h"

namespace pel {

class CameIntoView final : public ComponentT<CameIntoView> {
 public:
  UiEvent<> onCameIntoView;
  bool fired() const { return fired_; }

  // Whether `object`'s rect overlaps the visible area now (false without a rect or a canvas).
  static bool IsInView(const GameObject& object);

  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override { onCameIntoView.Remap(map); }

 private:
  bool fired_ = false;
};

}  // namespace pel
