// Rules of moving groups: see play_rules.h.
#include "gameplay/handling/play_rules.h"

#include <cmath>

#include "platform/base/numtext.h"

namespace pel {

// The factor turns radians into degrees, so the result lies in -180..180. A finger level with the
// centre and at smaller x gives 0; one at the same x and smaller y gives 90.
float FingerAngle(Vec2 centre, Vec2 finger) {
  return std::atan2(centre.y - finger.y, centre.x - finger.x) * 57.29578f;
}

float SnapToAllowedAngle(const std::vector<int>& angles, float z) {
  if (!std::isfinite(z)) z = 0;
  z = std::fmod(z, 360.0f);
  // fmod keeps the sign, so -90 stays -90 and becomes 270 here.
  if (z < 0) z += 360.0f;
  if (angles.empty()) return z;
  float best = static_cast<float>(angles.front());
  float bestDistance = std::fabs(best - z);
  for (std::size_t i = 1; i < angles.size(); ++i) {
    const float a = static_cast<float>(angles[i]);
    const float d = std::fabs(a - z);
    // With angles 0 and 90, a z of 45 is equally far from both and gives 90.
    if (!(bestDistance < d)) {  // an earlier entry stays only when strictly nearer
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

bool MustReturnToTray(bool portrait, Vec2 p, const PlayAreaBounds& b) {
  if (portrait)
    return p.y - 1.3f < b.hint.y || p.y + 0.4f > b.pause.y || p.x + 0.4f > b.pause.x || p.x - 0.4f < b.customize.x;
  return p.x - 2.5f < b.hint.x || p.y + 0.9f > b.pause.y || p.x + 0.8f > b.landscapeLimit.x ||
         p.y - 0.8f < b.landscapeLimit.y;
}

Vec3 HeldCellBoxCenter(const std::string& visibleNo) {
  // A name that is not a number counts as 0 and gets the upper left box.
  const int v = ParseInt32(visibleNo).value_or(0);
  return v < 2 ? Vec3{-25, 25, 0} : Vec3{25, -25, 0};
}

}  // namespace pel
