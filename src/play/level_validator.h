// Checks that a level file is sound for play: it reads back through the level reader, every open
// cell is in exactly one group, groups are connected, cells of a group share one size and carry
// the positions their board place gives, squares with two shown halves are complementary, ids run
// row by row, every group fits at its own place, and colour keys fit the theme colour lists.
// Not responsible for making levels.
#pragma once
#include <string_view>

#include "platform/base/result.h"
#include "play/gameplay_level_data.h"

namespace pel {

struct LevelValidationOptions {
  int themeColourCount = 12;
  // The cell size a level's group sizes were padded with: a group spanning a squares across and b
  // down has the size (100 (a - 1) + x, 100 (b - 1) + y). The generator pads with whole squares
  // (100 x 100); the level editor with the size of one half-cell picture (kEditorCellPad).
  Vector2 cellPad{100.0f, 100.0f};
};

inline constexpr Vector2 kGeneratorCellPad{100.0f, 100.0f};
inline constexpr Vector2 kEditorCellPad{136.0f, 120.0f};

// Checks a level already read by the reader.
Status ValidateLevel(const GameplayLevelData& gp, const LevelValidationOptions& options = {});
// Reads `text` and checks it.
Status ValidateLevelText(std::string_view text, const LevelValidationOptions& options = {});

}  // namespace pel
