// The numbers and choices of the board and tray builds, as plain functions of the level data so they
// can be checked one by one: the board fitting for portrait, landscape and the match layout, the
// cell image and half-collider choice, the board outline and the group outline of a cell, the tray
// grid sizes and the picture placement of a group cell. Not responsible for display objects.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/vec.h"
#include "play/piece.h"

namespace pel {

// ---- Fitting
struct BoardFitInput {
  float panelWidth = 0, panelHeight = 0;  // the board panel's rectangle (any unit)
  float refX = 640, refY = 1136;          // the canvas scaling's reference resolution
  bool extraTall = false;
  bool match = false;
  int rows = 0, columns = 0;              // board rows and half-cell columns
  int width = 100, height = 100;          // square size in board units
};
struct BoardFit {
  int boardWidth = 0, boardHeight = 0;    // the board container's size
  float portraitScale = 1, landscapeScale = 1;
  Vec2 portraitPosition, landscapePosition;
  float totalHeightofMiddleBoardMultiplayer = 0, totalWidthofMiddleBoardMultiplayer = 0;
  float Pw = 0, Ph = 0, Lw = 0, Lh = 0;   // the panel in reference units for both orientations
  bool portraitNow = true;                // the panel is higher than wide
};
BoardFit ComputeBoardFit(const BoardFitInput& in);

// ---- Cell image
struct CellImageChoice {
  int imageIndex = -1;       // into the 12 shapes; -1: the template's image stays
  std::string hiddenCollider;  // "Col1", "Col2" or "" (turning levels hide it)
  bool hidePattern = false;  // the rounded-tile family shows no grid pattern
};
// By the triangle text and the shape family (the tray's table; the board build agrees with it).
CellImageChoice ChooseCellImage(const std::string& VisibleNo, int spriteNo);

// ---- Outlines
// One diagonal line: "Line_Cross" (straight cut) or "Line_Round" (curved), its turn and, for the
// curved line, a local position (none: the template's placement).
struct DiagonalLine {
  bool round = false;
  float rotation = 0;
  std::optional<Vec2> position;
  friend bool operator==(const DiagonalLine&, const DiagonalLine&) = default;
};
struct CellOutline {
  bool left = false, right = false, top = false, bottom = false;
  std::optional<DiagonalLine> diagonal;  // shown in place of a missing left or right side of a half
  friend bool operator==(const CellOutline&, const CellOutline&) = default;
};
// The board outline: every edge of the cell that no cell of the board covers.
CellOutline BoardOutline(const Piece& p);
// The group outline: every edge whose neighbour is missing or of another colour group.
CellOutline GroupOutline(const Piece& p);

// ---- Tray grid
struct TrayGrid {
  int halfGoupCount = 0;
  int ysize = 100;
  int constraintCount = 2;
  Vec2 portraitCell, landscapeCell;
};
TrayGrid ComputeTrayGrid(int groupCount);

// ---- Group cell picture (the puzzle material's placement)
struct PicturePlacement {
  int M = 0;              // the picture's side in board units
  Vec2 scale, offset;     // main texture scale and offset
  bool partnerInGroup = false;  // the other half of the square is in the same group
  bool drawnByPartner = false;  // this right half is drawn by its left half
};
PicturePlacement ComputePicturePlacement(const Piece& p, int rows, int columns, int width, int height,
                                         const Piece* partner);

}  // namespace pel
