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
};

// Checks a level already read by the reader.
Status ValidateLevel(const GameplayLevelData& gp, const LevelValidationOptions& options = {});
// Reads `text` and checks it.
Status ValidateLevelText(std::string_view text, const LevelValidationOptions& options = {});

}  // namespace pel
