// Easing curves for tweens: map a normalised time 0..1 to a progress value (which may overshoot for the
// back eases). Pure functions; not responsible for timing, loops or targets (see tween.h).
#pragma once

namespace pel {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutQuad,  // the default when a tween names no ease
};

// Progress at normalised time t (clamped to 0..1); 0 at t = 0 and exactly 1 at t = 1 for every ease.
float Evaluate(Ease ease, float t);

}  // namespace pel
