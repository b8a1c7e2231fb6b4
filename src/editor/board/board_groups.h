// Colour groups of the editor board and the block priorities. A group is the set of visible, not
// metal half-cells that share a group key; groups are numbered by the first such half-cell in id
// order, as the game numbers them. Each member gets the group's size (the box around the members'
// board positions plus one half-cell picture, 136 x 120) and its position relative to the box's
// centre. Block priorities are percentages per block number, at most 100 in total.
#pragma once
#include <string>
#include <string_view>

#include "editor/board/editor_board.h"

namespace pel::editor {

// Renumbers the groups into `totalNoOfGroup` and computes every member's size and position.
void OnGroupGenerate(EditorBoard& b);
// Size and in-group positions of group `groupNo`.
void SetBevelEffect(EditorBoard& b, int groupNo);
// Sets every half-cell's metal flag from its group key ("20" is metal, any other key is not), so that
// the groups numbered for the tray and for the file are the game's.
void NormaliseMetal(EditorBoard& b);

// The priority field named `fieldName` (a word, "_" and the block number) was set to `text`.
// Returns the text the field shows afterwards (the value cut to the rest up to 100, or empty).
// A negative value is refused: the block keeps its percentage and the field shows it again.
std::string OnBlockPrioriyEntered(EditorBoard& b, std::string_view fieldName, std::string_view text);

}  // namespace pel::editor
