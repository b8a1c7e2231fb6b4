// The detection trigger on a canvas: when the canvas (the screen) changes size and no detection is
// pending, the orientation detector re-takes the screen's shape and checks the orientation 0.2 s later;
// changes within those 0.2 s fold into that one detection. Not responsible for what the detection announces (OrientationDetector).
#pragma once
#include "platform/engine/component.h"

namespace pel {

class CheckOrientation : public ComponentT<CheckOrientation> {
 public:
  static constexpr double kDetectionDelay = 0.2;
  bool Flag = false;  // a detection is pending

  void OnEnable() override;
  void LateUpdate() override;

 private:
  int width_ = -1;
  int height_ = -1;
};

}  // namespace pel
