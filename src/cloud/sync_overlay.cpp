/*
 * Shows a running profile sync in three forms: a blocking window that times itself out, a small
 * indicator that destroys itself after its done step, and a dimmer kept under the canvas.
 * DataBaseManager drives them through static hooks set in RegisterSyncOverlayTemplates, so that
 * call must come before a sync needs to be seen. In the other direction, the window polls
 * DataBaseManager::removedFBSyncLoading. Windows are closed through StackManager, and only after
 * checking that the right one is on top.
 */
#include "cloud/sync_overlay.h"

#include "state/cloud/data_base_manager.h"
#include "kit/palette.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

namespace {

constexpr const char* kTag = "Cloud";
constexpr const char* kIndicator = "FacebookSync";
using palette::kPanel;
using palette::kDone;

// Falls back to the built-in English text both without a LocaleManager and when the manager gives
// an empty text, so the line is not left blank for a missing translation.
std::string TextOf(std::string_view id) {
  LocaleManager* m = LocaleManager::Instance();
  std::string t = m ? m->GetTextFromID(id) : std::string();
  return t.empty() ? BuiltInEnglishText(id) : t;
}

// The indicator's own component: runs its done routine, so the routine ends with the indicator.
class FacebookSyncIndicator : public ComponentT<FacebookSyncIndicator> {
 public:
  void ShowDone() { StartRoutine("Done", Done()); }

 private:
  Routine Done() {
    co_await WaitSeconds{0.2};
    // Both parts are looked up by path after the wait, and a missing one is skipped. The paths
    // must match the names given in BuildIndicator.
    if (GameObject* c = gameObject()->Find("RoundCircle/Sync-Continue")) c->SetActive(false);
    if (GameObject* d = gameObject()->Find("RoundCircle/SyncDone")) d->SetActive(true);
    co_await WaitSeconds{2};
    // Stays the last step: it destroys the object whose component runs this routine.
    engine()->Destroy(gameObject());
  }
};

std::unique_ptr<GameObject> BuildOverlay(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  root->AddComponent<S_FacebookSync>();
  AddDimmer(root.get(), {0, 0, 0, 0.8f});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 260}, kPanel);
  GameObject* spinner = AddBox(content, "Spinner", {64, 64}, {0, 60});
  // The spinner takes no presses.
  AddImage(spinner, palette::kGold)->raycastTarget = false;
  Text* msg = AddTextById(content, "msg", "txtSyncingProgress", {460, 120}, {0, -40}, 30);
  msg->wrap = true;
  msg->raycastTarget = false;
  return root;
}

std::unique_ptr<GameObject> BuildIndicator(const std::string& name) {
  auto root = GameObject::MakeTemplate(name);
  RectTransform* rt = RectTransform::Ensure(root.get());
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetSizeDelta({96, 96});
  root->AddComponent<FacebookSyncIndicator>();
  GameObject* circle = AddBox(root.get(), "RoundCircle", {96, 96});
  AddImage(circle, kPanel)->raycastTarget = false;
  AddImage(AddBox(circle, "Sync-Continue", {56, 56}), palette::kGold)->raycastTarget = false;
  GameObject* done = AddBox(circle, "SyncDone", {56, 56});
  AddImage(done, kDone)->raycastTarget = false;
  // Hidden until the done routine swaps it with "Sync-Continue".
  done->SetActive(false);
  return root;
}

}  // namespace

void S_FacebookSync::OnEnable() {
  // Put together at each enable, this replaces the single text that BuildOverlay gave the line.
  msg = TextOf("txtSyncingProgress") + " " + TextOf("txtTakeFewSeconds");
  if (GameObject* line = gameObject()->Find("SafeArea/MainContent/msg"))
    if (Text* t = line->GetComponent<Text>()) t->SetText(msg);
}

void S_FacebookSync::Start() { StartRoutine("Watch", Watch()); }

// Polls at 5, 10 and 15 s, then waits out the rest of the 120 s without polling. A flag set at 7 s
// is seen at 10 s and closes the window then; a flag already set at the start closes it with no
// wait. A flag set at 20 s is not seen here, so an earlier close has to come through
// closeSyncOverlay.
Routine S_FacebookSync::Watch() {
  double waited = 0;
  for (int i = 0; i < kChecks && !DataBaseManager::removedFBSyncLoading; ++i) {
    co_await WaitSeconds{kCheckSeconds};
    waited += kCheckSeconds;
  }
  // Reached with the flag still unset after three waits, so waited is 15 and the pause is 105 s.
  if (!DataBaseManager::removedFBSyncLoading) co_await WaitSeconds{kLifeSeconds - waited};
  removeFBSyncLoading();
}

void S_FacebookSync::removeFBSyncLoading() {
  Log(kTag, kFailedTrace);
  StackManager* stack = StackManager::instance.Get();
  // The back step acts on the top window, so without this comparison it would close whatever had
  // opened above this one.
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

namespace {

constexpr const char* kCommonSync = "CommonSync";

// The consent and erasure screens' overlay: a dimmer that takes every press and the syncing line, made
// under the interface canvas the first time it shows and kept, drawn over everything while it shows.
void ShowCommonSync(bool shown) {
  StackManager* stack = StackManager::instance.Get();
  GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
  GameObject* overlay = canvas ? canvas->Find(kCommonSync) : nullptr;
  if (shown) {
    // The loading flag is set before input is closed and cleared only after input is opened again,
    // so it covers the whole locked time.
    InputController::isLoading = true;
    InputController::DisableInput(true);
    // Later calls find the kept overlay by name and reuse it. Without a canvas nothing is drawn,
    // but input is still closed, so each show needs its matching hide.
    if (overlay == nullptr && canvas != nullptr) {
      overlay = AddStretchChild(canvas, kCommonSync);
      AddImage(overlay, Color{0, 0, 0, 0.6f});
      AddTextById(overlay, "txt_syncing", "txtSyncingProgress", {440, 80}, {0, 0}, 32)->raycastTarget = false;
    }
    if (overlay != nullptr) {
      overlay->SetActive(true);
      // Moved to the end each time, because windows added to the canvas since the last show would
      // otherwise be drawn over it.
      overlay->SetAsLastSibling();
    }
    return;
  }
  // Input is opened even when there is no overlay, which undoes a show that had no canvas to draw
  // on.
  InputController::EnableInput(true);
  InputController::isLoading = false;
  if (overlay != nullptr) overlay->SetActive(false);
}

}  // namespace

void RegisterSyncOverlayTemplates() {
  WindowTemplates::Register(S_FacebookSync::kWindowName, BuildOverlay);
  WindowTemplates::Register(kIndicator, BuildIndicator);
  // The profile row's client (state/cloud) shows and closes these through its hooks.
  DataBaseManager::createSyncIndicator = CreateFacebookSyncIndicator;
  DataBaseManager::showSyncDone = ShowFacebookSyncDone;
  DataBaseManager::closeSyncOverlay = [] {
    StackManager* stack = StackManager::instance.Get();
    // Compared by name, as the hook is given no window object. With another window on top it does
    // nothing.
    if (stack && stack->PeekScreenName() == S_FacebookSync::kWindowName) stack->OnBackButtonPressed(true);
  };
  DataBaseManager::showCommonSync = ShowCommonSync;
}

GameObject* CreateFacebookSyncIndicator() {
  StackManager* stack = StackManager::instance.Get();
  GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
  const GameObject* tmpl = WindowTemplates::Find(kIndicator);
  // The template is there only after RegisterSyncOverlayTemplates has run. The null result can be
  // passed on to ShowFacebookSyncDone, which ignores it.
  if (!canvas || !tmpl) return nullptr;
  GameObject* o = canvas->engine()->Instantiate(*tmpl, canvas, false);
  o->SetName(kIndicator);
  o->SetLocalScale({1, 1, 1});
  RectTransform::Ensure(o)->SetAnchoredPosition({0, -90});
  o->SetAsLastSibling();
  o->SetActive(true);
  return o;
}

void ShowFacebookSyncDone(GameObject* indicator) {
  // Null and objects without the indicator component are both ignored.
  if (FacebookSyncIndicator* c = indicator ? indicator->GetComponent<FacebookSyncIndicator>() : nullptr) c->ShowDone();
}

}  // namespace pel
