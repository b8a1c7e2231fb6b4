// The open and close animation of windows: the content's scale (on "MainContent" or
// "SafeArea/MainContent") and the dimmer's fade (on "BlackBg"), started by the window hooks; plus the
// tiny timed components templates use for a timed end or a delayed start. Animations run in scaled
// time and end with their object. Not responsible for deciding when windows open or close.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/ui/tween/ease.h"
#include "state/core/window_hooks.h"

namespace pel {

// Content scale: 0 at creation; open = scale to 1 over 0.3 s with an out-back ease after a delay, then
// the dimmer fade restarts; close = scale to 0.3 over 0.1 s with a sine-in ease, the dimmer cleared at
// once, then the window destroyed.
class ScaleGameObjectAnim : public ComponentT<ScaleGameObjectAnim, WindowScaleAnimator> {
 public:
  static constexpr double kUpSeconds = 0.3;
  static constexpr double kDownSeconds = 0.1;
  static constexpr float kDownScale = 0.3f;

  Handle<GameObject> currentTransform;  // its own element

  void DoScaleUpAnim(double delay);
  void DoScaleDownAnim(GameObject* objToDestroy, double delay);

  void ScaleUp(double delaySeconds) override { DoScaleUpAnim(delaySeconds); }
  void ScaleDown(GameObject* objectToDestroy) override { DoScaleDownAnim(objectToDestroy, 0); }

  void Awake() override;
  void RemapReferences(const CloneMap& map) override { map.Remap(currentTransform); }

  // The dimmer: "BlackBg" beside the content, else beside the content's parent; null when absent.
  GameObject* FindDimmer() const;

};

// Dimmer fade on the image of its own element: in = transparent, then its full colour over 0.3 s of game
// time; out = transparent at once.
class FadeGameObjectAnim : public ComponentT<FadeGameObjectAnim, WindowFadeAnimator> {
 public:
  static constexpr double kFadeSeconds = 0.3;

  void DoFadeInAnim();
  void DoFadeOutAnim(double delay = 0);  // the delay is not used

  void FadeIn() override { DoFadeInAnim(); }
  void FadeOut() override { DoFadeOutAnim(0); }

  void Awake() override;
  // The image's opacity factor now (0 transparent .. 1 its full colour).
  float currentAlpha() const;

 private:
  float fullAlpha_ = -1;  // the image's own alpha, read when first created
};

// Destroys (or, with doDestroyObject false, deactivates) its object delayToDestory seconds after each
// enabling; a pending call is cancelled when the object is disabled first.
class AutoDestroy : public ComponentT<AutoDestroy> {
 public:
  bool doDestroyObject = true;
  float delayToDestory = 0.5f;
  void OnEnable() override;
  void OnDisable() override;
};

// Switches `component` on at each enabling: at once for a delay of 0, else `delay` seconds later.
class EnableComponent : public ComponentT<EnableComponent> {
 public:
  Handle<Component> component;
  float delay = 0;
  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override { map.Remap(component); }
};

// Deactivates its object delayForDisable seconds after each enabling.
class DisableObject : public ComponentT<DisableObject> {
 public:
  float delayForDisable = 0;
  void OnEnable() override;
};

// Destroys its object Delay seconds after it first becomes active.
class DeleteObject : public ComponentT<DeleteObject> {
 public:
  float Delay = 0;
  void Awake() override;
};

// A marker of decorative template parts; does nothing when it starts.
class PopupDecoration : public ComponentT<PopupDecoration> {};

}  // namespace pel
