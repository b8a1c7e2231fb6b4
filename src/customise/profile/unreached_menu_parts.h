// Small menu components that exist in the windows built for them but that nothing in the game reaches:
// the time-adjustment popup's two handlers (they do nothing), the level-category components (no
// behaviour), the category-unlock notice (one at a time; it removes its parent when its animation
// completes) and the scroll-speed setter (its start does nothing). "CategoryPopup" and
// "CategoryUnlockPopup" appear only in the banner's lists of windows; no code opens them.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace pel {


class DateTimePopup : public ComponentT<DateTimePopup> {
 public:
  void OnCloseButtonPressed() {}
  void OnAdjustTimeButtonPressed() {}
};

class CategoryManager : public ComponentT<CategoryManager> {};
class CategoryPopup : public ComponentT<CategoryPopup> {};
class CategoryUnlockPopup : public ComponentT<CategoryUnlockPopup> {};

class CategoryUnlockNotification : public ComponentT<CategoryUnlockNotification> {
 public:
  Handle<Text> CategoryName;
  // The registered notice, or null (a removed one counts as absent).
  static CategoryUnlockNotification* Instance() { return instance_.Get(); }

  // A second notice removes its parent at once; the first registers itself.
  void Awake() override;
  // Removes the notice's parent 0.1 s later (bound by the notice's animation).
  void OnComplete();
  void RemapReferences(const CloneMap& map) override { map.Remap(CategoryName); }

 private:
  static inline Handle<CategoryUnlockNotification> instance_;
};

class ChangeScrollSpeed : public ComponentT<ChangeScrollSpeed> {
 public:
  Handle<ScrollRectBase> scrollRect;
  void Start() override {}
  void RemapReferences(const CloneMap& map) override { map.Remap(scrollRect); }
};

// "CategoryPopup" and "CategoryUnlockPopup": a panel holding the component of that name.
void RegisterCategoryWindowTemplates();

}  // namespace pel
