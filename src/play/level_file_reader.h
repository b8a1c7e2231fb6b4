// Reads a level document into GameplayLevelData: cells, tray layout lists, board size and turning
// rule, neighbour links and colour groups. Level files come from outside (packs, the editor), so
// every value is checked; a bad file is reported with its reason and leaves no partial cells.
// Not responsible for finding the file (the loader) or for building the board or tray.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/base/result.h"
#include "play/gameplay_level_data.h"

namespace pel {

// Bounds on what a readable level may ask for: no board beyond the largest the level editor makes
// (23 x 23 squares: 23 rows of 46 half-columns), so no level holds more cells, or groups, than such a
// board (a group has at least one cell).
inline constexpr int kMaxLevelSquares = 23;
inline constexpr int kMaxLevelRows = kMaxLevelSquares;
inline constexpr int kMaxLevelColumns = 2 * kMaxLevelSquares;
inline constexpr int kMaxLevelPieceId = 1 << 24;
inline constexpr std::size_t kMaxLevelTextBytes = 16u << 20;

// One entry of a tray position list ("Group_3:-120.5,40") or angle list ("Group_3:90").
struct TrayListEntry {
  int group = 0;
  float x = 0.0f;  // the angle for an angle list
  float y = 0.0f;
};
std::optional<TrayListEntry> ParsePositionEntry(std::string_view entry);
std::optional<TrayListEntry> ParseAngleEntry(std::string_view entry);

// Reads `doc` into `gp` (which is reset first). On failure `gp` holds no cells and no groups and
// the reason is returned.
Status ReadLevel(const pugi::xml_document& doc, GameplayLevelData& gp);
// Parses `text` into `doc` (kept by the caller, since LevelElement points into it) and reads it.
Status ReadLevelText(std::string_view text, pugi::xml_document& doc, GameplayLevelData& gp);

}  // namespace pel
