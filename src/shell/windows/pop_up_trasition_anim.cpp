// The staged entrance and exit of the level-complete panel (pop_up_trasition_anim.h).
#include "shell/windows/pop_up_trasition_anim.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "shell/windows/input_controller.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {
namespace {
// Giving both offsets the same vector makes the rect exactly as large as its anchor area and
// shifts it by that vector; a missing object or one without a rect is left alone.
void SetBothOffsets(GameObject* o, Vec2 v) {
  if (RectTransform* rt = o ? RectTransform::Of(o) : nullptr) {
    rt->SetOffsetMin(v);
    rt->SetOffsetMax(v);
  }
}
}  // namespace

bool PopUpTrasitionAnim::LandscapeLeft() const {
  if (isLandscapeLeft) return isLandscapeLeft();
  if (const OrientationDetector* d = OrientationDetector::instance.Get())
    return d->currentOrientation == ScreenOrientation::LandscapeLeft;
  const Engine* e = engine();
  return e->screenWidth() > e->screenHeight();
}

void PopUpTrasitionAnim::RemapReferences(const CloneMap& map) {
  map.Remap(MainContent);
  map.Remap(Content);
  map.Remap(KeyPanel);
  map.Remap(WhiteImageToStretch);
  map.Remap(TopContentAnim);
  map.Remap(AlphaBendList);
  map.Remap(WatchVideoBtn);
  map.Remap(ScaleBendList);
}

void PopUpTrasitionAnim::OnEnable() {
  // Kept as a positive distance that both directions use: in landscape left the entrance starts at
  // -2000 and the exit ends at +2000.
  MainContentAnimFrom = LandscapeLeft() ? 2000.0f : 1000.0f;
  InputController::DisableInput(true);
  // Records that this panel owes the gate a reopening. The debt is settled once, by the end of
  // Intro or by OnDisable, whichever comes first.
  holdsGate_ = true;
  SetBothOffsets(MainContent.Get(), {-MainContentAnimFrom, 0});
  if (RectTransform* own = RectTransform::Of(gameObject())) TransformHight = own->rect().height;
  if (GameObject* white = WhiteImageToStretch.Get())
    if (GameObject* key = KeyPanel.Get()) white->SetPosition(key->position());
}

void PopUpTrasitionAnim::OnDisable() {
  // An open-ended closing must not outlive its owner: a panel hidden or destroyed before its intro ended
  // hands the gate back instead of locking the game.
  if (holdsGate_) {
    holdsGate_ = false;
    InputController::EnableInput(true);
  }
}

void PopUpTrasitionAnim::SpawnAnim() {
  // The tween callbacks hold handles, not pointers, because the content or this component can be
  // destroyed while the slide is still running.
  Handle<GameObject> content = MainContent;
  Handle<PopUpTrasitionAnim> self(this);
  TweenFloat(this, MainContentAnimFrom, 0, delayForMContent, [content](float v) {
    SetBothOffsets(content.Get(), {-v, 0});
  })
      .SetEase(Ease::Linear)
      .OnComplete([self] {
        if (PopUpTrasitionAnim* s = self.Get()) s->StartStretch();
      });
}

void PopUpTrasitionAnim::StartStretch() {
  GameObject* white = WhiteImageToStretch.Get();
  RectTransform* rt = white ? RectTransform::Of(white) : nullptr;
  Handle<PopUpTrasitionAnim> self(this);
  auto intro = [self] {
    if (PopUpTrasitionAnim* s = self.Get()) s->StartRoutine("Intro", s->Intro());
  };
  // Without a white image there is no tween to start the intro, so it is started directly;
  // otherwise the gate would stay closed until the panel is disabled.
  if (rt == nullptr) {
    intro();
    return;
  }
  // With a panel height of 1000 and the image anchored at y = 100 the target height is (500 + 100)
  // * 2 = 1200.
  const float h = (TransformHight * 0.5f + rt->anchoredPosition().y) * 2;
  const float w = LandscapeLeft() ? (TransformHight * 0.5f + rt->rect().width) * 2 : rt->rect().width;
  // The target is a rect size but the tween drives sizeDelta, so only the difference is added:
  // rect height 300, sizeDelta 50 and target 700 give 450. The intro hangs on the tween's start,
  // so its waits overlap the stretch.
  TweenSizeDelta(rt, Vec2{w, h} - rt->rect().size() + rt->sizeDelta(), delayForContent)
      .SetDelay(BetweenDelay)
      .SetEase(Ease::Linear)
      .OnStart(intro);
}

Routine PopUpTrasitionAnim::Intro() {
  GameObject* top = TopContentAnim.Get();
  // The landscape variant is swapped in before TopContentAnim itself is activated below, so the
  // portrait one does not show first.
  if (top != nullptr && LandscapeLeft()) {
    if (GameObject* l = top->Find("weldone_Screen_Anim_SPL_landscape")) l->SetActive(true);
    if (GameObject* p = top->Find("weldone_Screen_Anim_SPL")) p->SetActive(false);
  }
  co_await WaitSeconds{0.15};
  // Resolved again instead of reusing top: the object may have been destroyed during the wait.
  if (GameObject* t = TopContentAnim.Get()) t->SetActive(true);
  co_await WaitSeconds{1.0};
  if (!AlphaBendList.empty()) {
    for (const auto& h : AlphaBendList) {
      GameObject* o = h.Get();
      // Skipped before the wait, so a hidden element leaves no gap in the sequence.
      if (o == nullptr || !o->activeInHierarchy()) continue;
      CanvasGroup* g = o->GetComponent<CanvasGroup>();
      if (g == nullptr) g = o->AddComponent<CanvasGroup>();
      TweenFade(g, 1.0f, 0.3).SetEase(Ease::Linear);
      // Shorter than the 0.3 s fade, so neighbours overlap: three elements start at 0, 0.1 and 0.2
      // s and the last is done at 0.5 s.
      co_await WaitSeconds{0.1};
    }
    co_await WaitSeconds{0.5};
  }
  if (!WatchVideoBtn.empty()) {
    for (const auto& h : WatchVideoBtn) {
      if (GameObject* o = h.Get()) TweenScale(o, 1.0f, 0.3).SetEase(Ease::OutBack);
      co_await WaitSeconds{0.1};
    }
    co_await WaitSeconds{1.5};
  }
  for (const auto& h : ScaleBendList) {
    GameObject* o = h.Get();
    if (o == nullptr || !o->activeInHierarchy()) continue;
    TweenScale(o, 1.0f, 0.3).SetEase(Ease::OutBack);
    co_await WaitSeconds{0.1};
  }
  // Cleared before the timed closing starts: a panel disabled during the last half second then no
  // longer opens the gate early, and the controller's own routine reopens it.
  holdsGate_ = false;
  InputController::DisableInputForDelay(0.5f);
}

void PopUpTrasitionAnim::DispawnAnim() {
  GameObject* content = Content.Get();
  RectTransform* rt = content ? RectTransform::Of(content) : nullptr;
  if (rt == nullptr) return;
  TweenOffsetMax(rt, {0, -Top}, delayForContent).SetEase(Ease::Linear);
  Handle<GameObject> main = MainContent;
  // Copied into locals so that the completion callback can slide the main content out without
  // touching this component.
  const float to = MainContentAnimFrom;
  const float between = BetweenDelay;
  const float length = delayForMContent;
  // Both offset tweens last equally long, so one completion callback is enough to start the final
  // slide after the content has shrunk to its Top and Bottom margins.
  TweenOffsetMin(rt, {0, Bottom}, delayForContent).SetEase(Ease::Linear).OnComplete([main, to, between, length] {
    if (GameObject* m = main.Get())
      if (RectTransform* mrt = RectTransform::Of(m)) TweenAnchorPosX(mrt, to, length).SetDelay(between).SetEase(Ease::Linear);
  });
}

}  // namespace pel
