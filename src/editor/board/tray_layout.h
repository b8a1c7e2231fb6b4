// The tray layout of a level's groups, as the tray layout panel makes it: the grid the copies start
// in (one line of up to four groups, else two lines, cells of 620 / k), the snap of a turned copy to
// the level's angles, and the layout texts ("Group_k:x,y" and "Group_k:degrees" joined by ";").
// Pure arithmetic and text; the panel's objects are the scene's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/prng.h"

namespace pel::editor {

struct TrayGrid {
  int lines = 1;
  int perLine = 0;
  int thickness = 200;
  int cellLength = 0;  // 620 / perLine in whole numbers, 0 without groups
  // Cell sizes (width, height) of the portrait tray and of the landscape tray.
  int portraitW() const { return cellLength; }
  int portraitH() const { return thickness; }
  int landscapeW() const { return thickness; }
  int landscapeH() const { return cellLength; }
};
TrayGrid TrayGridFor(int groups);

// The snap angles of a rotate level (90: quarter turns, 45: eighth turns); `current` for any other.
std::vector<float> RotateAnglesFor(int rotateMode, const std::vector<float>& current);
// The angle a turn of `turn` degrees snaps to: the nearest of `angles`, a tie going to the later one.
float SnapAngle(const std::vector<float>& angles, float turn);
// A turn read back in 0 up to 360.
float NormalisedTurn(float degrees);

struct LayoutEntry {
  std::string name;
  float x = 0;  // the turn for a rotation entry
  float y = 0;
};
std::string PositionText(const std::vector<LayoutEntry>& entries);
std::string RotationText(const std::vector<LayoutEntry>& entries);
// The entries of a stored text; parts without ":" (or without "," in a position text) are skipped.
std::vector<LayoutEntry> ParseLayoutText(std::string_view text, bool positions);

// Shuffles in place: from the last position down, each swaps with a position drawn uniformly from
// itself to the last, so every order is equally likely.
template <class T>
void ShuffleGenericList(std::vector<T>& list, Prng& prng) {
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    const int j = prng.Range(i, static_cast<int>(list.size()));
    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
  }
}

}  // namespace pel::editor
