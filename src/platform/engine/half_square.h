// The hit shape of half a square: a rectangle cut along its rising diagonal (lower-left corner to
// upper-right corner) keeps either its upper-left or its lower-right triangle. Points on the diagonal
// belong to the upper-left half. Used alike by ray casts against box colliders and by the pointer's
// hit test of graphics, so that both name the same half of a square.
#pragma once

namespace pel {

enum class HalfSquare { Whole, UpperLeft, LowerRight };

// Whether the point at (s, t) of a rectangle, each from -1 (left, bottom) to 1 (right, top), lies in
// the kept part; the caller has checked that it lies in the rectangle.
inline bool InHalfSquare(HalfSquare cut, float s, float t) {
  switch (cut) {
    case HalfSquare::Whole: return true;
    case HalfSquare::UpperLeft: return t >= s;
    case HalfSquare::LowerRight: return t < s;
  }
  return true;
}

}  // namespace pel
