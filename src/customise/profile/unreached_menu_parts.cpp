// The unreached menu components (unreached_menu_parts.h).
#include "customise/profile/unreached_menu_parts.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

namespace {

// The notice's parent, or the notice itself when it has none.
GameObject* NoticeHolder(Component& c) {
  GameObject* o = c.gameObject();
  return o->parent() ? o->parent() : o;
}

}  // namespace

// The first notice stays and a later one goes. The comparison with `this` keeps a registered
// notice from removing itself should this run again, and since a removed notice reads as null, the
// next one can register.
void CategoryUnlockNotification::Awake() {
  if (instance_.Get() && instance_.Get() != this) {
    // Destroying the parent takes everything else under it along, so a notice should not be placed
    // directly under a shared object.
    if (engine()) engine()->Destroy(NoticeHolder(*this));
    return;
  }
  instance_ = Handle<CategoryUnlockNotification>(this);
}

void CategoryUnlockNotification::OnComplete() {
  if (engine()) engine()->Destroy(NoticeHolder(*this), 0.1);
}

namespace {

// Both category windows share this layout and differ only in the component on the root.
template <class T>
std::unique_ptr<GameObject> BuildCategoryWindow(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  root->AddComponent<T>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  AddMainContent(safe, {480, 360}, popup::kPanel);
  return root;
}

}  // namespace

void RegisterCategoryWindowTemplates() {
  WindowTemplates::Register("CategoryPopup", BuildCategoryWindow<CategoryPopup>);
  WindowTemplates::Register("CategoryUnlockPopup", BuildCategoryWindow<CategoryUnlockPopup>);
}

}  // namespace pel
