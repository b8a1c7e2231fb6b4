// The portrait/landscape application of GameObjectActivePL.
#include "shell/layout/game_object_active_pl.h"

namespace pel {

void GameObjectActivePL::ApplyOrientation(ScreenOrientation o) {
  const bool land = o == ScreenOrientation::LandscapeLeft;
  if (GameObject* l = ActiveL.Get()) l->SetActive(land);
  if (GameObject* p = ActiveP.Get()) p->SetActive(!land);
}

}  // namespace pel
