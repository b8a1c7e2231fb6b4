// The portrait/landscape application of CustomTransfromSetter.
#include "shell/layout/custom_transfrom_setter.h"

namespace pel {

void CustomTransfromSetter::ApplyOrientation(ScreenOrientation o) {
  (void)o;  // the detector's current orientation decides
  GameObject* t = currentTransform.Get() ? currentTransform.Get() : gameObject();
  const bool land = LeftOrRight(Current()) == Set::Landscape;
  // Only the turn about the screen's axis applies: elements are flat.
  if (doUpdateRotation) t->SetLocalRotationZ(land ? Rotation_L.z : Rotation_P.z);
  if (doUpdateScale) t->SetLocalScale(land ? Scale_L : Scale_P);
  if (gameObject()->name() == "BottomContainer")
    if (GameObject* h = gameObject()->Find("HorizontalContainer")) h->SetActive(!land);
}

}  // namespace pel
