// The level map's numbers and choices as plain functions, so they are tested as tables: the per-mode
// set-up (folders, frontier, title, sprite index), the first batch, ticks and locks, title colours, the
// hard tag's room in the title, the column count, where the map scrolls to show the frontier, and the
// tint of a level's picture. Not responsible for building anything (episode_screen.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/core/game_modes.h"

namespace pel {

// What a mode's map shows and where its levels and pictures live.
struct MapModeSetup {
  std::string levelFolder;  // "Levels", "RotateLevels", "MasterLevels"
  std::string iconFolder;   // "LevelsIcon", "RotateLevelsIcon", "MasterLevelsIcon"
  std::string titleId;      // "txtClassicCaps", "txt_RotateCap", "txt_Mastermode"
  int spriteIndex = 2;      // into the per-mode sprite arrays: Master 0, Expert 1, Classic 2
};
// Classic, Expert and Master; any other mode shows Classic's.
MapModeSetup MapSetupFor(GameModes mode);

// One past the last button of the first batch: E = F + (F mod 3) + 21, at most the total. Buttons 1 to
// E - 1 are built at once, E to the total four a frame. A frontier below 1 counts as 1.
int FirstBatchEnd(int frontier, int totalLevels);

// How a level's button looks against the frontier F.
enum class ButtonState { Played, Frontier, Locked };
ButtonState StateOf(int level, int frontier);

struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// The title colour of a button; none keeps the template's (Classic below or above its frontier).
std::optional<Rgba> TitleColor(GameModes mode, bool isFrontier);
// The background sprite index of the frontier button: Classic 0, Master 1, Expert 2.
int FrontierBackgroundIndex(GameModes mode);
// The two background indices of the template and the coming-soon tile ("img_black").
int TemplateBackgroundIndex(GameModes mode);  // Master 0, Expert 1, Classic 4
int ComingSoonBackgroundIndex(GameModes mode);  // Master 3, Expert 2, Classic 5

// Spaces put in front of a hard level's title to make room for its tag: 7 from 1000, 5 from 100, 3 from
// 10, none below.
int HardTagSpaces(int level);

// Columns of the grid: portrait 3; landscape 6 on an extra-tall screen, else 5.
int MapColumns(bool landscape, bool extraTall);

// The grid's vertical anchored position that shows the frontier button at vertical anchored position y:
// -340 - y in portrait, -300 - y * scaleX in landscape. None below frontier 10 (the map stays at its top).
std::optional<float> FrontierScrollY(int frontier, float buttonY, bool landscape, float gridScaleX);

// The tint list of the map's pictures (ten entries: seven played colours, then the locked colours of
// Classic, Master and Expert) and the index used for level n with frontier F.
inline constexpr int kMapTintCount = 10;
int TintIndex(int level, int frontier, GameModes mode, int tintCount = kMapTintCount);

// The level number a button's name holds ("57" -> 57); none for anything else.
std::optional<int> LevelOfButtonName(std::string_view name);

}  // namespace pel
