// Which outline lines the preview power shows on each board cell: a cell shows its glow where its group
// meets another group (or the board's edge) on one of its sides, with the straight, diagonal and
// curved lines that edge needs, never drawing a line a neighbour already shows for the same edge. The
// decision is made once per level, in board order, as plain data.
#pragma once
#include <vector>

#include "play/piece.h"

namespace pel {

struct PreviewCellLines {
  bool glow = false;  // an edge rule applied (the glow shows even when it adds no line)
  bool left = false, right = false, top = false, bottom = false, cross = false, round = false;
  float crossAngle = 0;       // degrees, when the cross was turned
  bool roundPlaced = false;   // the curved line's turn and place are set
  float roundAngle = 0;       // degrees
  float roundX = 0, roundY = 0;
};

// One entry per cell of `cells` (board order); neighbours are the cells' links. Cells without a
// colour group (metal squares, cells of no group) show nothing.
std::vector<PreviewCellLines> DecidePreviewOutlines(const std::vector<const Piece*>& cells);

}  // namespace pel
