// Plain rules of moving groups: the turn a finger gives a group, the snap of a turn to the level's
// allowed angles, where a group dropped in a turning level may stay, and the contact box of a held
// cell. No display objects; the pointer handlers (pick_up.cpp, drop.cpp) call these.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/vec.h"

namespace pel {

// Degrees of the direction from the finger to the group's centre (atan2 of centre - finger).
float FingerAngle(Vec2 centre, Vec2 finger);

// The entry of `angles` nearest to `z` (degrees, taken into 0..360), walking the list in order and
// keeping an earlier entry only when strictly nearer (ties go to the later one); `z` itself (in
// 0..360) when the list is empty.
float SnapToAllowedAngle(const std::vector<int>& angles, float z);

// The places (world units) of the controls that bound the free play area of levels that turn.
struct PlayAreaBounds {
  Vec2 hint;       // the hint power button (bottom in portrait, left in landscape)
  Vec2 pause;      // the pause button (top right in portrait, top in landscape)
  Vec2 customize;  // the theme button (left edge in portrait)
  Vec2 landscapeLimit;  // bottom right corner of the free area in landscape
};

// Whether a group dropped unplaced at `groupPos` (world units) in a turning level must go back to the
// tray because it lies where the controls are.
bool MustReturnToTray(bool portrait, Vec2 groupPos, const PlayAreaBounds& b);

// The centre (own units) of a held cell's contact box outside turning levels: its left half's upper
// quarter for triangles "0" and "1", its right half's lower quarter for "2" and "3", so a cell only
// meets the board cell of its own half.
Vec3 HeldCellBoxCenter(const std::string& visibleNo);
inline constexpr Vec3 kHeldCellBoxSize{48, 48, 5};

}  // namespace pel
