// The numbers and choices of the board and tray builds: see board_rules.h.
#include "gameplay/board/board_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pel {
namespace {

// Turns level data into plain numbers for the board and tray builds, with no display objects and
// no state kept between calls. CanvasScale blends the two side ratios in log space: m = 0 follows
// the width, m = 1 the height. ComputeBoardFit uses it to fit the board for both orientations at
// once. BoardOutline and GroupOutline run the same Outline walk and differ in the test that
// decides which neighbour closes a side.
float CanvasScale(float x, float y, float refX, float refY, float m) {
  return std::pow(2.0f, (1 - m) * std::log2(x / refX) + m * std::log2(y / refY));
}

// Ids pair up as 1-2, 3-4 and so on; the odd one is the left half of its square.
bool Odd(const Piece& p) { return (p.pieceId & 1) != 0; }

// The cut of a half shown as its side line, `key` being the triangle whose straight cut turns -45.
DiagonalLine Diagonal(const Piece& p, const char* key) {
  const std::string& v = p.VisibleNo;
  if (p.spriteNo == 0) return {false, v == key ? -45.0f : 45.0f, std::nullopt};
  // A text that matches no case below keeps this unturned curve without a position, so the
  // template's placement stays.
  DiagonalLine d{true, 0, std::nullopt};
  if (p.spriteNo == 1) {
    if (v == "3") d = {true, 0, Vec2{-2.5f, -1.5f}};
    if (v == "1") d = {true, 180, Vec2{2.5f, 1.5f}};
    return d;
  }
  if (v == "1") d = {true, 0, Vec2{-3, -3}};
  if (v == "2") d = {true, 90, Vec2{3, -3}};
  if (v == "3") d = {true, 180, Vec2{3, 3}};
  if (v == "0") d = {true, -90, Vec2{-3, 3}};
  return d;
}

// Both outlines: `same(n)` says whether neighbour n closes the side (exists, and for the group
// outline is of the same group).
CellOutline Outline(const Piece& p, const std::function<bool(const Piece*)>& same) {
  CellOutline o;
  const std::string& v = p.VisibleNo;
  if (!same(p._LeftAdjacentBlock)) {
    // A left half has a real left side, while the left side of a right half is the cut through the
    // square, so a diagonal is drawn there instead.
    if (Odd(p)) o.left = true;
    else o.diagonal = Diagonal(p, "2");
  }
  if (!same(p._RightAdjacentBlock)) {
    if (!Odd(p)) o.right = true;
    else o.diagonal = Diagonal(p, "0");
  }
  const Piece* U = p._UpAdjacentBlock;
  // Texts "0" and "3" own a top side, so such a piece above leaves its bottom side uncovered
  // unless the other half of its square exists. This part tests for a missing piece, not for
  // `same`.
  const bool upOpen = !same(U) || (!U->_RightAdjacentBlock && U->VisibleNo == "0") ||
                      (!U->_LeftAdjacentBlock && U->VisibleNo == "3");
  if (upOpen) {
    const Piece* ru = p._RightUpperAdjacentBlock;
    const Piece* lu = p._LeftUpperAdjacentBlock;
    o.top = (Odd(p) && v == "0" && !(same(ru) && ru->VisibleNo != "3")) ||
            (!Odd(p) && v == "3" && !(same(lu) && lu->VisibleNo != "0"));
  }
  const Piece* D = p._DownAdjacentBlock;
  const bool downOpen = !same(D) || (!D->_LeftAdjacentBlock && D->VisibleNo == "2") ||
                        (!D->_RightAdjacentBlock && D->VisibleNo == "1");
  if (downOpen) {
    const Piece* rd = p._RightDownAdjacentBlock;
    const Piece* ld = p._LeftDownAdjacentBlock;
    o.bottom = (Odd(p) && v == "1" && !(same(rd) && rd->VisibleNo != "2")) ||
               (!Odd(p) && v == "2" && !(same(ld) && ld->VisibleNo != "1"));
  }
  return o;
}

}  // namespace

BoardFit ComputeBoardFit(const BoardFitInput& in) {
  BoardFit f;
  const float mP = in.extraTall ? 0.0f : 1.0f;
  const float mL = in.extraTall ? 0.77f : 0.7f;
  // Kept at 1 or more, since a zero side would reach log2 and the divisions below.
  const float wR = std::max(in.panelWidth, 1.0f), hR = std::max(in.panelHeight, 1.0f);
  f.portraitNow = wR < hR;
  if (f.portraitNow) {
    // The other orientation is computed by swapping the two sides, so both layouts are ready
    // before the screen turns.
    const float sP = CanvasScale(wR, hR, in.refX, in.refY, mP), sL = CanvasScale(hR, wR, in.refX, in.refY, mL);
    f.Pw = wR / sP, f.Ph = hR / sP, f.Lw = hR / sL, f.Lh = wR / sL;
  } else {
    const float sL = CanvasScale(wR, hR, in.refX, in.refY, mL), sP = CanvasScale(hR, wR, in.refX, in.refY, mP);
    f.Lw = wR / sL, f.Lh = hR / sL, f.Pw = hR / sP, f.Ph = wR / sP;
  }
  // Columns count half cells, so two make one square, and half a square is added: 8 columns of
  // width 100 give 4 * 100 + 50 = 450.
  f.boardWidth = in.width * (in.columns / 2) + in.width / 2;
  f.boardHeight = in.rows * in.height + in.height / 2;
  const float Bw = static_cast<float>(std::max(f.boardWidth, 1)), Bh = static_cast<float>(std::max(f.boardHeight, 1));
  const float freeWP = f.Pw - 10;
  const float freeHP = f.Ph - (in.match ? 670.0f : 610.0f) - 10;
  f.portraitScale = std::min(freeWP / Bw, freeHP / Bh);
  // Centres the board in its free band, measured from the panel's centre. With Ph 1136 and no
  // match, freeHP is 516 and y is -(568 - 520 - 10 - 258) = 220.
  f.portraitPosition = {0, -(f.Ph / 2 - (in.match ? 420.0f : 520.0f) - 10 - freeHP / 2)};
  f.totalHeightofMiddleBoardMultiplayer = std::min(freeHP, freeWP);
  const float freeHL = f.Lh - 150 - 20;
  const float freeWL = f.Lw - 660 - 20;
  f.landscapeScale = std::min(freeWL / Bw, freeHL / Bh);
  f.landscapePosition = {f.Lw / 2 - 400 - 20 - freeWL / 2 + (in.match ? 30.0f : 0.0f), -(f.Lh / 2 - 130 - 20 - freeHL / 2)};
  f.totalWidthofMiddleBoardMultiplayer = std::min(freeHL, freeWL);
  return f;
}

CellImageChoice ChooseCellImage(const std::string& VisibleNo, int spriteNo) {
  CellImageChoice c;
  if (spriteNo < 0 || spriteNo > 2) return c;
  int v = 0;
  // Text that is not a single digit leaves v at 0 and takes the "1" shape below, because only the
  // exact text "0" takes the first.
  if (VisibleNo.size() == 1 && VisibleNo[0] >= '0' && VisibleNo[0] <= '9') v = VisibleNo[0] - '0';
  // Each family holds four shapes: text "3" with spriteNo 1 gives 4 + 3 = 7 and hides "Col2".
  const int base = 4 * spriteNo;
  if (v <= 1) {
    const bool zero = VisibleNo == "0";
    c.imageIndex = base + (zero ? 0 : 1);
    c.hiddenCollider = zero ? "Col2" : "Col1";
  } else {
    const bool two = VisibleNo == "2";
    c.imageIndex = base + (two ? 2 : 3);
    c.hiddenCollider = two ? "Col1" : "Col2";
  }
  c.hidePattern = spriteNo == 2;
  return c;
}

CellOutline BoardOutline(const Piece& p) {
  return Outline(p, [](const Piece* n) { return n != nullptr; });
}

CellOutline GroupOutline(const Piece& p) {
  return Outline(p, [&p](const Piece* n) { return n != nullptr && n->ColorGroup == p.ColorGroup; });
}

TrayGrid ComputeTrayGrid(int N) {
  TrayGrid g;
  g.halfGoupCount = (N + 1) / 2;
  g.ysize = 100;
  // Up to four groups share one line of tall cells: 4 groups give 620 / 4 = 155 by 200, while 5
  // groups give two lines of 620 / 3 = 206 by 100.
  if (N <= 4) {
    g.halfGoupCount = N;
    g.ysize = 200;
    g.constraintCount = 1;
  }
  const int across = g.halfGoupCount > 0 ? 620 / g.halfGoupCount : 0;
  g.portraitCell = {static_cast<float>(across), static_cast<float>(g.ysize)};
  g.landscapeCell = {static_cast<float>(g.ysize), static_cast<float>(across)};
  return g;
}

PicturePlacement ComputePicturePlacement(const Piece& p, int rows, int columns, int width, int height,
                                         const Piece* partner) {
  PicturePlacement out;
  out.M = std::max(width * (columns / 2), rows * height);
  const float M = static_cast<float>(std::max(out.M, 1));
  const float half = static_cast<float>(out.M / 2);
  // One square's share of the picture: with 5 rows, 8 columns and 100 by 100 squares, M is 500 and
  // the scale 0.2. A piece at the origin then gets offset (0 + 250 - 50) / 500 = 0.4.
  out.scale = {static_cast<float>(width) / M, static_cast<float>(height) / M};
  out.offset = {(p.originalPosition.x + half - static_cast<float>(width) * 0.5f) / M,
                (p.originalPosition.y + half - static_cast<float>(height) * 0.5f) / M};
  out.partnerInGroup = partner != nullptr && partner->ColorGroup == p.ColorGroup;
  out.drawnByPartner = out.partnerInGroup && (partner->pieceId & 1) != 0;
  return out;
}

}  // namespace pel
