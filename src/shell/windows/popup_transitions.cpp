// Window open/close animations and the small timed components (popup_transitions.h).
#include "shell/windows/popup_transitions.h"

#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/tween.h"

namespace pel {

// ---------------------------------------------------------------- content scale

void ScaleGameObjectAnim::Awake() {
  currentTransform = gameObject();
  // The content stays at zero size until DoScaleUpAnim runs, so nothing flashes up at full size
  // before the opening animation.
  gameObject()->SetLocalScale({0, 0, 0});
}

GameObject* ScaleGameObjectAnim::FindDimmer() const {
  GameObject* parent = gameObject()->parent();
  if (parent == nullptr) return nullptr;
  if (GameObject* d = parent->Find("BlackBg")) return d;
  if (GameObject* grand = parent->parent()) return grand->Find("BlackBg");
  return nullptr;
}

void ScaleGameObjectAnim::DoScaleUpAnim(double delay) {
  // The delay holds back only the scale; the dimmer's fade below starts within this call.
  TweenScale(gameObject(), 1.0f, kUpSeconds).SetDelay(delay).SetEase(Ease::OutBack);
  // The dimmer's fade restarts with the content.
  if (GameObject* dimmer = FindDimmer())
    if (auto* fade = dimmer->GetComponent<FadeGameObjectAnim>()) fade->DoFadeInAnim();
}

void ScaleGameObjectAnim::DoScaleDownAnim(GameObject* objToDestroy, double delay) {
  // A handle, because something else may destroy the window before the tween completes; the
  // callback then does nothing.
  Handle<GameObject> victim(objToDestroy);
  Engine* e = engine();
  TweenScale(gameObject(), kDownScale, kDownSeconds).SetDelay(delay).SetEase(Ease::InSine).OnComplete([victim, e] {
    if (GameObject* target = victim.Get()) e->Destroy(target);
  });
  if (GameObject* dimmer = FindDimmer())
    if (auto* fade = dimmer->GetComponent<FadeGameObjectAnim>()) fade->DoFadeOutAnim(0);
}

// ---------------------------------------------------------------- dimmer fade

void FadeGameObjectAnim::Awake() {
  // A negative value means not read yet. A value already read is kept, since a later reading could
  // catch the image in the middle of a fade and take that alpha for the full one.
  if (fullAlpha_ < 0) {
    const Image* image = gameObject()->GetComponent<Image>();
    fullAlpha_ = image ? image->color.a : 1.0f;
  }
}

float FadeGameObjectAnim::currentAlpha() const {
  const Image* image = gameObject()->GetComponent<Image>();
  // Also keeps the division below away from zero. With a full alpha of 0.8 and a current alpha of
  // 0.4 the result is 0.5.
  if (image == nullptr || fullAlpha_ <= 0) return 0;
  return image->color.a / fullAlpha_;
}

void FadeGameObjectAnim::DoFadeInAnim() {
  Image* image = gameObject()->GetComponent<Image>();
  if (image == nullptr) return;
  // A fade still running would go on writing the alpha against the new one.
  KillTweens(image);
  image->color.a = 0;
  TweenFade(image, fullAlpha_, kFadeSeconds).SetEase(Ease::Linear);
}

void FadeGameObjectAnim::DoFadeOutAnim(double /*delay*/) {
  Image* image = gameObject()->GetComponent<Image>();
  if (image == nullptr) return;
  // Without this a running fade-in would make the dimmer visible again on its next step.
  KillTweens(image);
  image->color.a = 0;
}

// ---------------------------------------------------------------- small timed components

void AutoDestroy::OnEnable() {
  // OnDisable cancels by this same string, so the two must stay equal.
  Invoke("AutoDestroyObject", delayToDestory, [this] {
    if (doDestroyObject) {
      engine()->Destroy(gameObject());
    } else {
      gameObject()->SetActive(false);
    }
  });
}

void AutoDestroy::OnDisable() { CancelInvoke("AutoDestroyObject"); }

void EnableComponent::OnEnable() {
  // A zero delay switches the component on inside this call instead of going through the timer.
  if (delay == 0) {
    if (Component* c = component.Get()) c->SetEnabled(true);
    return;
  }
  Invoke("EnableComponent", delay, [this] {
    if (Component* c = component.Get()) c->SetEnabled(true);
  });
}

void DisableObject::OnEnable() {
  Invoke("DisableObject", delayForDisable, [this] { gameObject()->SetActive(false); });
}

void DeleteObject::Awake() {
  // Scheduled from Awake and not from OnEnable, so hiding and showing the object again does not
  // restart the countdown.
  Invoke("DeleteObject", Delay, [this] { engine()->Destroy(gameObject()); });
}

}  // namespace pel
