// Painting the editor board by clicking: the click resolution (the hit half-cell's name to its list
// position), the fixed order in which the tools are tried, and every tool as a function of the board
// model. A stamp decides by a probe of the hidden list whether it paints or erases and applies the
// decision to its footprint; the stamps of wedges, rectangles and square blocks probe each part.
// The quirks of the probes are kept as designers know them: most stamps probe the value s (the id
// of the half before the clicked one), anchors are list positions that wrap into the neighbouring
// row, and a stamp ends at the first anchor off the board, keeping the parts already applied.
#pragma once
#include <optional>
#include <string_view>

#include "editor/board/editor_board.h"

namespace pel::editor {

enum class ClickOutcome {
  NoHalf,      // nothing hit, or a name that is no positive number
  NotOnBoard,  // the receiving object's parent is not tagged "piece" or "placed"
  Refused,     // the clicked half, its partner or the selected colour lies outside its list
  Painted,
};

// A click: `hitName` is the name of the half-cell object that the hit shape found (none for no
// hit), `parentTag` the tag of the parent of the object that received the pointer.
ClickOutcome OnPointerDown(EditorBoard& b, std::optional<std::string_view> hitName, std::string_view parentTag);
// The same for the half-cell at list position `s` of a board object.
ClickOutcome ClickAt(EditorBoard& b, int s);

}  // namespace pel::editor
