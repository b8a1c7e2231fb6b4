// Colour groups and block priorities: see board_groups.h.
#include "editor/board/board_groups.h"

#include <algorithm>
#include <cmath>

#include "platform/base/numtext.h"

namespace pel::editor {
namespace {

// Groups visible, non-metal half-cells by colour key, gives each member the group's extent and its
// offset from the group's centre, and holds the block percentages to a total of 100.
// OnGroupGenerate rebuilds the key list, then SetBevelEffect picks the members of each key through
// this filter. Both read the isMetal flag and not the key, so NormaliseMetal has to run first when
// keys may have changed.
bool Member(const EditorHalf& h, const std::string& key) {
  return h.piece.ColorGroup == key && h.piece.isVisible && !h.piece.isMetal;
}

}  // namespace

// Numbers follow the first appearance in the list: keys 5, 3, 5 make 5 group 0 and 3 group 1.
void OnGroupGenerate(EditorBoard& b) {
  b.totalNoOfGroup.clear();
  for (const EditorHalf& h : b.listOfPieces) {
    const Piece& p = h.piece;
    if (p.ColorGroup.empty() || !p.isVisible || p.isMetal) continue;
    if (std::find(b.totalNoOfGroup.begin(), b.totalNoOfGroup.end(), p.ColorGroup) == b.totalNoOfGroup.end()) {
      b.totalNoOfGroup.push_back(p.ColorGroup);
    }
  }
  for (int k = 0; k < static_cast<int>(b.totalNoOfGroup.size()); ++k) SetBevelEffect(b, k);
}

void SetBevelEffect(EditorBoard& b, int groupNo) {
  if (groupNo < 0 || groupNo >= static_cast<int>(b.totalNoOfGroup.size())) return;
  const std::string key = b.totalNoOfGroup[static_cast<std::size_t>(groupNo)];
  // The limits start inverted, so the first member replaces all four; this holds for positions
  // within 1136 of the centre.
  float minX = 1136, minY = 1136, maxX = -1136, maxY = -1136;
  bool any = false;
  for (const EditorHalf& h : b.listOfPieces) {
    if (!Member(h, key)) continue;
    any = true;
    minX = std::min(minX, h.piece.originalPosition.x);
    minY = std::min(minY, h.piece.originalPosition.y);
    maxX = std::max(maxX, h.piece.originalPosition.x);
    maxY = std::max(maxY, h.piece.originalPosition.y);
  }
  if (!any) return;
  for (EditorHalf& h : b.listOfPieces) {
    if (!Member(h, key)) continue;
    // Members at x = -50 and x = 50 give a width of 100 + 136 = 236 and offsets of -50 and 50.
    h.piece.groupSize = Vector2{std::fabs(maxX - minX) + kCellWidth, std::fabs(maxY - minY) + kCellHeight};
    h.piece.inGroupPosition = Vector2{h.piece.originalPosition.x - (minX + maxX) * 0.5f,
                                      h.piece.originalPosition.y - (minY + maxY) * 0.5f};
  }
}

void NormaliseMetal(EditorBoard& b) {
  for (EditorHalf& h : b.listOfPieces) h.piece.isMetal = h.piece.ColorGroup == kMetalGroupKey;
}

std::string OnBlockPrioriyEntered(EditorBoard& b, std::string_view fieldName, std::string_view text) {
  // Block number: between the first "_" and the next "_" or the end.
  int block = 0;
  if (std::size_t us = fieldName.find('_'); us != std::string_view::npos) {
    std::string_view rest = fieldName.substr(us + 1);
    rest = rest.substr(0, rest.find('_'));
    block = ParseInt32(rest).value_or(0);
  }
  int v = ParseInt32(text).value_or(0);
  auto it = std::find_if(b.priorityBlocks.begin(), b.priorityBlocks.end(),
                         [&](const BlockPriority& p) { return p.blockId == block; });
  const int old = it != b.priorityBlocks.end() ? it->blockPercentage : 0;
  // Emptying the field removes the entry and gives its share back; old is 0 when there was none.
  if (text.empty()) {
    if (it != b.priorityBlocks.end()) b.priorityBlocks.erase(it);
    b.totalPercentage -= old;
    return "";
  }
  if (v < 0) {
    // Refused: nothing changes and the field shows what the block had.
    return it != b.priorityBlocks.end() ? std::to_string(old) : std::string();
  }
  // The block's own share is left out, since the new value replaces it: total 90, old 20 and an
  // entry of 50 give others = 70, and the value is cut to 30.
  const int others = b.totalPercentage - old;
  std::string shown(text);
  if (others + v > 100) {
    v = 100 - others;
    if (v <= 0) {
      // No rest left: nothing new is stored.
      b.totalPercentage = 100;
      return "";
    }
    shown = std::to_string(v);
  }
  b.totalPercentage = others + v;
  // Erasing first keeps one entry per block; an edited block moves to the end.
  if (it != b.priorityBlocks.end()) b.priorityBlocks.erase(it);
  b.priorityBlocks.push_back({block, v});
  b.message = PriorityTotalText(b);
  return shown;
}

}  // namespace pel::editor
