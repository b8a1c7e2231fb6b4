// The level map's numbers and choices (map_rules.h).
#include "map/map_rules.h"

#include <algorithm>
#include <charconv>

namespace pel {

// Works out indices, colours, counts and positions for the map from the arguments alone, with no
// stored state. Expert and Master are matched explicitly, and any other mode falls through to
// Classic's answer. The index functions number the modes in different orders, so a result fits
// only its own array: Master is 0 in spriteIndex but 1 in FrontierBackgroundIndex.
MapModeSetup MapSetupFor(GameModes mode) {
  switch (mode) {
    case GameModes::ExpertMode: return {"RotateLevels", "RotateLevelsIcon", "txt_RotateCap", 1};
    case GameModes::MasterMode: return {"MasterLevels", "MasterLevelsIcon", "txt_Mastermode", 0};
    default: return {"Levels", "LevelsIcon", "txtClassicCaps", 2};
  }
}

int FirstBatchEnd(int frontier, int totalLevels) {
  const int f = std::max(1, frontier);
  // Frontier 10 gives 10 + 1 + 21 = 32. The sum is made in long long so a huge frontier cannot
  // overflow before the cap.
  const long long e = static_cast<long long>(f) + f % 3 + 21;
  return static_cast<int>(std::min<long long>(e, std::max(0, totalLevels)));
}

ButtonState StateOf(int level, int frontier) {
  if (level < frontier) return ButtonState::Played;
  if (level == frontier) return ButtonState::Frontier;
  return ButtonState::Locked;
}

std::optional<Rgba> TitleColor(GameModes mode, bool isFrontier) {
  if (isFrontier) return Rgba{10, 61, 21, 255};
  if (mode == GameModes::ExpertMode) return Rgba{66, 75, 61, 255};
  if (mode == GameModes::MasterMode) return Rgba{83, 69, 69, 255};
  return std::nullopt;
}

int FrontierBackgroundIndex(GameModes mode) {
  if (mode == GameModes::MasterMode) return 1;
  if (mode == GameModes::ExpertMode) return 2;
  return 0;
}

int TemplateBackgroundIndex(GameModes mode) {
  if (mode == GameModes::MasterMode) return 0;
  if (mode == GameModes::ExpertMode) return 1;
  return 4;
}

int ComingSoonBackgroundIndex(GameModes mode) {
  if (mode == GameModes::MasterMode) return 3;
  if (mode == GameModes::ExpertMode) return 2;
  return 5;
}

int HardTagSpaces(int level) {
  if (level >= 1000) return 7;
  if (level >= 100) return 5;
  if (level >= 10) return 3;
  return 0;
}

int MapColumns(bool landscape, bool extraTall) {
  if (!landscape) return 3;
  return extraTall ? 6 : 5;
}

std::optional<float> FrontierScrollY(int frontier, float buttonY, bool landscape, float gridScaleX) {
  if (frontier < 10) return std::nullopt;
  return landscape ? -300.0f - buttonY * gridScaleX : -340.0f - buttonY;
}

int TintIndex(int level, int frontier, GameModes mode, int tintCount) {
  // Levels 1 to 7 take tints 0 to 6, and level 8 starts again at 0.
  if (level < frontier) return (level - 1) % 7;
  if (level == frontier) return 1;
  if (mode == GameModes::MasterMode) return tintCount - 2;
  if (mode == GameModes::ExpertMode) return tintCount - 1;
  return tintCount - 3;
}

std::optional<int> LevelOfButtonName(std::string_view name) {
  int n = 0;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(name.data(), end, n);
  // The number must fill the whole name: "57x" stops short of the end and is refused, as are 0 and
  // a value too big for int.
  if (name.empty() || ec != std::errc() || p != end || n < 1) return std::nullopt;
  return n;
}

}  // namespace pel
