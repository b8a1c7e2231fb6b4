// The preview's outline decision (preview_outline.h).
#include "gameplay/powers/preview_outline.h"

#include <unordered_map>

namespace pel {
namespace {

// The lines that shown() can ask about. The curved line has no entry because it is drawn without
// checking the neighbours for it.
enum Line { kLeft, kRight, kTop, kBottom, kCross };

// The curved line's turn and place for a cell of `spriteNo` and triangle `visibleNo`; false when the
// table leaves it unchanged.
bool PlaceRound(int spriteNo, const std::string& v, PreviewCellLines& out) {
  struct Row {
    int sprite;
    const char* visible;
    float angle, x, y;
  };
  // A row applies only when both the number and the text match: sprite 2 with "0" gives -90
  // degrees at (-3, 3), while sprite 1 with "0" has no row and keeps the defaults.
  static const Row kRows[] = {{1, "3", 0, -2.5f, -1.5f}, {1, "1", 180, 2.5f, 1.5f}, {2, "1", 0, -3, -3},
                              {2, "2", 90, 3, -3},       {2, "3", 180, 3, 3},       {2, "0", -90, -3, 3}};
  for (const Row& r : kRows)
    if (r.sprite == spriteNo && v == r.visible) {
      out.roundPlaced = true;
      out.roundAngle = r.angle;
      out.roundX = r.x;
      out.roundY = r.y;
      return true;
    }
  return false;
}

}  // namespace

// Works in one pass over the cells, filling the results as it goes. Each decision can read the
// lines already given to earlier cells, so the order of `cells` decides which of two neighbours
// draws a shared edge. The pointers in `cells` must not be null.
std::vector<PreviewCellLines> DecidePreviewOutlines(const std::vector<const Piece*>& cells) {
  std::vector<PreviewCellLines> out(cells.size());
  std::unordered_map<const Piece*, std::size_t> index;
  for (std::size_t i = 0; i < cells.size(); ++i) index[cells[i]] = i;
  // Reports whether a neighbour already has line `l`. A missing neighbour, one outside `cells`, or
  // one not yet reached in the pass answers false, so the current cell may draw the line.
  auto shown = [&](const Piece* n, Line l) {
    if (!n) return false;
    auto it = index.find(n);
    if (it == index.end()) return false;
    const PreviewCellLines& o = out[it->second];
    switch (l) {
      case kLeft: return o.left;
      case kRight: return o.right;
      case kTop: return o.top;
      case kBottom: return o.bottom;
      case kCross: return o.cross;
    }
    return false;
  };

  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Piece& c = *cells[i];
    PreviewCellLines& o = out[i];
    if (c.ColorGroup.empty() || c.isMetal || !c.isVisible) continue;
    // A null neighbour is never the same group, which makes the board's edge count as a group
    // edge.
    auto same = [&](const Piece* n) { return n && n->ColorGroup == c.ColorGroup; };
    const bool odd = (c.pieceId & 1) != 0;
    const std::string& v = c.VisibleNo;

    // The parity of pieceId selects the shape of a side: on the left, odd cells take the straight
    // line and even ones the diagonal or curve; on the right it is the other way round.
    if (!same(c._LeftAdjacentBlock)) {
      o.glow = true;
      if (odd) {
        if (!shown(c._LeftAdjacentBlock, kRight)) o.left = true;
      } else if (c.spriteNo == 0) {
        // The angle is stored even when a neighbour's diagonal then keeps this one from being
        // drawn.
        o.crossAngle = v == "2" ? -45.0f : 45.0f;
        if (!shown(c._LeftAdjacentBlock, kCross) && !shown(c._RightAdjacentBlock, kCross)) o.cross = true;
      } else {
        // The result is ignored on purpose of the flags: without a matching row, round is still
        // set and roundPlaced stays false.
        PlaceRound(c.spriteNo, v, o);
        o.round = true;
      }
    }
    if (!same(c._RightAdjacentBlock)) {
      o.glow = true;
      if (!odd) {
        if (!shown(c._RightAdjacentBlock, kLeft)) o.right = true;
      } else if (c.spriteNo == 0) {
        o.crossAngle = v == "0" ? -45.0f : 45.0f;
        if (!shown(c._RightAdjacentBlock, kCross)) o.cross = true;
      } else {
        PlaceRound(c.spriteNo, v, o);
        o.round = true;
      }
    }
    // Top edge: a neighbour above of the same group closes it, unless that neighbour is an open corner.
    const Piece* up = c._UpAdjacentBlock;
    const bool upOpen = up && ((!up->_RightAdjacentBlock && up->VisibleNo == "0") ||
                               (!up->_LeftAdjacentBlock && up->VisibleNo == "3"));
    if (!(same(up) && !upOpen)) {
      o.glow = true;
      if (odd && v == "0") {
        const Piece* ur = c._RightUpperAdjacentBlock;
        // The line is left out when the upper right cell carries the group on, or when a cell
        // above already shows its bottom line. For example, an odd "0" cell with an upper right
        // cell of its group whose VisibleNo is "1" gets the glow but no top line.
        if (!((ur && ur->VisibleNo != "3" && same(ur)) || shown(up, kBottom) || shown(ur, kBottom))) o.top = true;
      } else if (!odd && v == "3") {
        const Piece* ul = c._LeftUpperAdjacentBlock;
        if (!((ul && ul->VisibleNo != "0" && same(ul)) || shown(up, kBottom) || shown(ul, kBottom))) o.top = true;
      }
    }
    const Piece* down = c._DownAdjacentBlock;
    // Mirrors the test for the top edge: a cell below with no left neighbour and "2", or no right
    // neighbour and "1", does not close the edge even in the same group.
    const bool downOpen = down && ((!down->_LeftAdjacentBlock && down->VisibleNo == "2") ||
                                   (!down->_RightAdjacentBlock && down->VisibleNo == "1"));
    if (!(same(down) && !downOpen)) {
      o.glow = true;
      if (odd && v == "1") {
        const Piece* dr = c._RightDownAdjacentBlock;
        if (!((dr && dr->VisibleNo != "2" && same(dr)) || shown(down, kTop) || shown(dr, kTop))) o.bottom = true;
      } else if (!odd && v == "2") {
        const Piece* dl = c._LeftDownAdjacentBlock;
        if (!((dl && dl->VisibleNo != "1" && same(dl)) || shown(down, kTop) || shown(dl, kTop))) o.bottom = true;
      }
    }
  }
  return out;
}

}  // namespace pel
