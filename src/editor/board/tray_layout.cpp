// Tray layout arithmetic and texts: see tray_layout.h.
#include "editor/board/tray_layout.h"

#include <cmath>

#include "platform/base/numtext.h"

namespace pel::editor {

// Works out the tray grid for a number of groups, snaps turns to the allowed angles, and converts
// layout entries to and from text. PositionText and RotationText write entries that
// ParseLayoutText reads back, with its positions flag choosing the form. The functions keep no
// state between calls.
TrayGrid TrayGridFor(int groups) {
  TrayGrid g;
  if (groups >= 5) {
    g.lines = 2;
    // Rounded up so that an odd group still fits: 7 groups give 4 per line and a cell length of
    // 620 / 4 = 155.
    g.perLine = (groups + 1) / 2;
    g.thickness = 100;
  } else {
    g.lines = 1;
    g.perLine = groups > 0 ? groups : 0;
    g.thickness = 200;
  }
  g.cellLength = g.perLine > 0 ? 620 / g.perLine : 0;
  return g;
}

std::vector<float> RotateAnglesFor(int rotateMode, const std::vector<float>& current) {
  // Both 0 and 360 are listed so that a turn of 350 snaps to 360 and not back to 270.
  if (rotateMode == 90) return {0, 90, 180, 270, 360};
  if (rotateMode == 45) return {0, 45, 90, 135, 180, 225, 270, 315, 360};
  return current;
}

float NormalisedTurn(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign, so -90 stays negative and becomes 270 here.
  if (d < 0) d += 360.0f;
  return d;
}

float SnapAngle(const std::vector<float>& angles, float turn) {
  if (angles.empty()) return turn;
  const float z = NormalisedTurn(turn);
  float kept = angles.front();
  for (std::size_t i = 1; i < angles.size(); ++i) {
    // On a tie the later angle wins: 45 between 0 and 90 gives 90.
    if (!(std::fabs(kept - z) < std::fabs(angles[i] - z))) kept = angles[i];
  }
  return kept;
}

std::string PositionText(const std::vector<LayoutEntry>& entries) {
  std::string out;
  for (const LayoutEntry& e : entries) {
    if (!out.empty()) out += ';';
    // Names must not contain ':' or ';', which the parser splits on.
    out += e.name + ":" + FormatGeneral(e.x, 7) + "," + FormatGeneral(e.y, 7);
  }
  return out;
}

std::string RotationText(const std::vector<LayoutEntry>& entries) {
  std::string out;
  for (const LayoutEntry& e : entries) {
    if (!out.empty()) out += ';';
    out += e.name + ":" + FormatGeneral(NormalisedTurn(e.x), 7);
  }
  return out;
}

std::vector<LayoutEntry> ParseLayoutText(std::string_view text, bool positions) {
  std::vector<LayoutEntry> out;
  std::size_t start = 0;
  // Start may equal the size, after a closing ';' or for empty text; that empty entry has no colon
  // and is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) continue;
    LayoutEntry e;
    e.name = std::string(entry.substr(0, colon));
    const std::string_view value = entry.substr(colon + 1);
    if (positions) {
      const std::size_t comma = value.find(',');
      if (comma == std::string_view::npos) continue;
      auto x = ParseFloat(value.substr(0, comma));
      auto y = ParseFloat(value.substr(comma + 1));
      // An unreadable number drops this entry only; the rest are still read.
      if (!x || !y) continue;
      e.x = *x;
      e.y = *y;
    } else {
      auto a = ParseFloat(value);
      if (!a) continue;
      e.x = *a;
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace pel::editor
