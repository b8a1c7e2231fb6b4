// Painting by clicks: see board_click.h.
#include "editor/paint/board_click.h"

#include <functional>
#include <string>

#include "platform/base/numtext.h"

namespace pel::editor {
namespace {

// Turns a pointer hit into edits of the board's half-square pieces. OnPointerDown converts the hit
// name to a list position and hands it to ClickAt, which checks the indices and runs one tool,
// chosen by a fixed priority. Tools that paint or erase areas ask the board's hidden list whether
// the probed half is hidden: hidden means paint, otherwise erase. They then rewrite pieces,
// pictures and that list together, so a second click tends to undo the first. Large stamps are
// chains of wedges and blocks, where an anchor off the board ends the chain.
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
// Pictures pair up as 0 with 1 and 2 with 3, so code 3 gives 2. A code outside 0 to 3 also gives
// 2, so callers must pass a valid one.
int OtherOfPair(int code) { return code == 0 ? 1 : code == 1 ? 0 : code == 2 ? 3 : 2; }
std::string Code(int k) { return std::to_string(k); }

// ---- Paint, erase and their variants ----

// Paint as the basic tools, square blocks and rectangles do: the other picture of the same
// diagonal pair goes off.
void PaintPair(EditorBoard& b, EditorHalf& h, int code) {
  // Takes the half off the hidden list so that the next probe of this id reads as shown and the
  // click erases.
  b.Unlist(h.piece.pieceId);
  h.piece.isVisible = true;
  h.piece.VisibleNo = Code(code);
  h.piece.ColorGroup = std::to_string(b.GroupColorID);
  // The group number is stored twice, as text on the piece and as the tint of the picture being
  // lit. The tint of the partner picture stays as it was.
  h.image[static_cast<std::size_t>(code)].tint = b.GroupColorID;
  h.image[static_cast<std::size_t>(code)].active = true;
  // Painting code 0 switches off picture 1 but leaves 2 and 3 alone; callers that need those dark
  // go through PaintAlone.
  h.image[static_cast<std::size_t>(OtherOfPair(code))].active = false;
}

// Paint as the wedges do: the three other pictures go off.
void PaintAlone(EditorBoard& b, EditorHalf& h, int code) {
  PaintPair(b, h, code);
  for (int i = 0; i < 4; ++i) {
    if (i != code) h.image[static_cast<std::size_t>(i)].active = false;
  }
}

// Puts the half on the hidden list and drops its code and group. Metal flag, sprite number and
// tints survive, so tools that need those reset do it after this call.
void Erase(EditorBoard& b, EditorHalf& h) {
  b.List(h.piece.pieceId);
  h.piece.isVisible = false;
  h.piece.VisibleNo.clear();
  h.piece.ColorGroup.clear();
  for (TriangleImage& img : h.image) img.active = false;
}

// Paints like PaintPair, then sets sprite 1 on both the piece and the lit picture, so the two
// agree.
void CircleCorner(EditorBoard& b, EditorHalf& h, int code) {
  PaintPair(b, h, code);
  h.piece.spriteNo = 1;
  h.image[static_cast<std::size_t>(code)].sprite = 1;
}

// A half in an even column is the first of its square and is painted with codes 0 or 1; one in an
// odd column takes 2 or 3.
bool IsFirst(const EditorHalf& h) { return h.piece.colId % 2 == 0; }

// ---- Parts ----

enum class Wedge { LowerRight, LowerLeft, UpperRight, UpperLeft };

// The table row that lets one loop in ApplyWedge draw all four wedges: direction of growth, the
// code for either half, which half stays untouched on the slanted edge, and whether rows widen or
// narrow downwards.
struct WedgeRule {
  bool growsLeft;
  int firstCode, secondCode;
  bool leavesFirst;  // the half left alone at the outermost step
  bool lower;        // steps 0 .. i, else 0 .. S-1-i
  bool probesAnchor; // probes id x + 1, else id x
};

// The two lower wedges widen downwards and the two upper ones narrow. The wedges that grow left
// leave the first half alone on the slant and probe x + 1; those that grow right leave the second
// half alone and probe x.
WedgeRule RuleOf(Wedge w) {
  switch (w) {
    case Wedge::LowerRight: return {true, 0, 2, true, true, true};
    case Wedge::LowerLeft: return {false, 1, 3, false, true, false};
    case Wedge::UpperRight: return {true, 1, 3, true, false, true};
    case Wedge::UpperLeft: return {false, 0, 2, false, false, false};
  }
  return {};
}

// The half at list position x, or none off the board.
EditorHalf* Anchor(EditorBoard& b, long long x) {
  // x is checked as a wide integer before it is narrowed, so stamp offsets that run below zero or
  // past the end come out as null instead of a bad index.
  if (x < 0 || x >= b.Size()) return nullptr;
  return &b.listOfPieces[static_cast<std::size_t>(x)];
}

// What one part of a stamp reports to the chain. ownProbe is the raw hidden-list answer, not the
// decision made from it, so a later part that needs both conditions must combine them itself.
struct Part {
  bool applied = false;  // false: the anchor lay off the board and the stamp ends
  bool ownProbe = false;
};

using Decide = std::function<bool(bool ownProbe)>;
// The default decision: a part paints when its own probed half is hidden and erases otherwise.
bool OwnProbe(bool own) { return own; }

// Draws a right-angled triangle of S rows from the anchor. Example for LowerRight with S = 3 and
// anchor column 7: the first row touches column 7 alone, the second columns 5 to 7, the third
// columns 3 to 7. The outermost first half of each row (6, 4, 2) is left as it was.
Part ApplyWedge(EditorBoard& b, Wedge w, long long x, const Decide& decide = OwnProbe, bool traceRemove = false) {
  EditorHalf* anchor = Anchor(b, x);
  if (!anchor) return {};
  const WedgeRule rule = RuleOf(w);
  const int S = b.profile.Square;
  // Probed once before the loops, because painting takes halves off the hidden list and a later
  // probe would flip the decision halfway through.
  const bool own = b.Listed(static_cast<int>(rule.probesAnchor ? x + 1 : x));
  const bool paint = decide(own);
  const int R = anchor->piece.rowId;
  const int a = anchor->piece.colId;
  for (int i = 0; i < S; ++i) {
    // With S = 3 the last step is 0, 1, 2 for a lower wedge and 2, 1, 0 for an upper one.
    const int last = rule.lower ? i : S - 1 - i;
    for (int j = 0; j <= last; ++j) {
      const int t = rule.growsLeft ? a - 2 * j : a + 2 * j;
      if (paint && !rule.lower) {
        b.Trace("rNo : " + std::to_string(R + i) + " : " + std::to_string(t) + " : " + std::to_string(S));
      }
      // For an odd anchor column, t - 1 and t are the first and second half of one square.
      for (int col : {t - 1, t}) {
        EditorHalf* h = b.At(R + i, col);
        // Halves beyond the board's edge are skipped, so a wedge with a valid anchor is clipped
        // and still counts as applied.
        if (!h) continue;
        // On the outermost step one half is left untouched, neither painted nor erased; this makes
        // the slanted edge and lets a neighbouring part of the stamp fill that half.
        if (j == last && IsFirst(*h) == rule.leavesFirst) continue;
        if (!paint) {
          Erase(b, *h);
          continue;
        }
        if (traceRemove) {
          b.Trace(std::string("hideList.Remove(item.pieceId) ") + (IsFirst(*h) ? "2" : "1") + " : " +
                  std::to_string(h->piece.pieceId));
        }
        // The other three pictures must go off here, since a half left over from the opposite
        // diagonal would otherwise show through the slant.
        PaintAlone(b, *h, IsFirst(*h) ? rule.firstCode : rule.secondCode);
      }
    }
  }
  return {true, own};
}

// A block of `rows` rows of `steps` step pairs from the anchor, probing id x, no half left alone.
Part ApplyBlock(EditorBoard& b, long long x, int rows, int steps, const Decide& decide = OwnProbe) {
  // As with wedges, an anchor off the board changes nothing and tells the chain to stop.
  EditorHalf* anchor = Anchor(b, x);
  if (!anchor) return {};
  const bool own = b.Listed(static_cast<int>(x));
  // Decided once for the whole block, before painting alters the hidden list. In a stamp this
  // happens after the earlier parts have run, so their changes can influence it.
  const bool paint = decide(own);
  const int R = anchor->piece.rowId;
  const int a = anchor->piece.colId;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < steps; ++j) {
      for (int col : {a + 2 * j - 1, a + 2 * j}) {
        EditorHalf* h = b.At(R + i, col);
        if (!h) continue;
        if (paint) {
          // Blocks use one diagonal throughout, 0 for first halves and 2 for second halves.
          PaintPair(b, *h, IsFirst(*h) ? 0 : 2);
        } else {
          Erase(b, *h);
        }
      }
    }
  }
  return {true, own};
}

// ---- Tools of the clicked half's footprint ----

template <class F>
void ForFootprint(EditorBoard& b, int s, int rows, int squares, F&& f) {
  // Needs a valid list position; ClickAt has checked it. The callback also receives the row and
  // square offsets, which RoundedTool uses to find corners. Halves off the board are not passed
  // on.
  const EditorHalf& at = b.listOfPieces[static_cast<std::size_t>(s)];
  const int r = at.piece.rowId;
  const int c = at.piece.colId;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < squares; ++j) {
      for (int col : {c + 2 * j - 1, c + 2 * j}) {
        if (EditorHalf* h = b.At(r + i, col)) f(*h, i, j);
      }
    }
  }
}

void SquareTool(EditorBoard& b, int s) {
  const int n = b.profile.Square;
  if (n < 1) return;
  // Read before the footprint is walked, because the clicked half is itself part of it and changes
  // state on the way.
  const bool paint = b.Listed(s);
  ForFootprint(b, s, n, n, [&](EditorHalf& h, int, int) {
    if (paint) {
      PaintPair(b, h, IsFirst(h) ? 0 : 2);
    } else {
      Erase(b, h);
      // Erase keeps the metal flag, so it is cleared here; the painting branch leaves the flag as
      // it is.
      h.piece.isMetal = false;
    }
  });
}

// Paints a rectangle whose four corner squares get one rounded half each. With 3 rows and 4
// squares, L is 2 and K is 3: top left gets code 2, top right 1, bottom left 3 and bottom right 0.
// The remaining halves are painted plainly.
void RoundedTool(EditorBoard& b, int s, int rows, int squares) {
  if (rows < 1) return;
  const bool paint = b.Listed(s);
  const int L = rows - 1;
  const int K = squares - 1;
  ForFootprint(b, s, rows, squares, [&](EditorHalf& h, int i, int j) {
    if (!paint) {
      Erase(b, h);
      h.piece.spriteNo = 0;
      return;
    }
    const bool edgeRow = i == 0 || i == L;
    if (!IsFirst(h)) {
      if (j == K && edgeRow) {
        // The outer half of a corner square is not painted, but it leaves the hidden list, so a
        // later click probing it counts it as part of the shape and erases.
        b.Unlist(h.piece.pieceId);
      } else if (i == 0 && j == 0) {
        // With a single row L equals 0, so the tests for the top row win and codes 3 and 0 are not
        // used for corners.
        CircleCorner(b, h, 2);
      } else if (i == L && j == 0) {
        CircleCorner(b, h, 3);
      } else {
        PaintPair(b, h, 2);
      }
    } else {
      if (j == 0 && edgeRow) {
        b.Unlist(h.piece.pieceId);
      } else if (i == 0 && j == K) {
        CircleCorner(b, h, 1);
      } else if (i == L && j == K) {
        CircleCorner(b, h, 0);
      } else {
        PaintPair(b, h, 0);
      }
    }
  });
}

// Lights one picture without touching the hidden list, group or tint. Callers must update the list
// themselves.
void ShowHalf(EditorHalf& h, int code) {
  h.piece.isVisible = true;
  h.piece.VisibleNo = Code(code);
  h.image[static_cast<std::size_t>(code)].active = true;
}

// Unlike Erase this keeps the colour group, so a board, row or column that is hidden and shown
// again returns with its colours. The diagonal is not remembered: showing uses codes 0 and 2.
void HideHalf(EditorBoard& b, EditorHalf& h) {
  b.List(h.piece.pieceId);
  h.piece.isVisible = false;
  h.piece.VisibleNo.clear();
  for (TriangleImage& img : h.image) img.active = false;
}

// The clicked half decides for the entire board, whatever state the other halves are in.
void BoardTool(EditorBoard& b, int s) {
  if (b.Listed(s)) {
    for (EditorHalf& h : b.listOfPieces) ShowHalf(h, IsFirst(h) ? 0 : 2);
    // Emptied in one go after the loop, since ShowHalf does not take halves off the list.
    b.hideList.clear();
  } else {
    for (EditorHalf& h : b.listOfPieces) HideHalf(b, h);
  }
}

void RowTool(EditorBoard& b, int s) {
  const int r = b.listOfPieces[static_cast<std::size_t>(s)].piece.rowId;
  // Must be read before the loop: the clicked half lies in this row, and unlisting it would turn
  // the rest of the row the other way.
  const bool show = b.Listed(s);
  for (EditorHalf& h : b.listOfPieces) {
    if (h.piece.rowId != r) continue;
    if (show) {
      ShowHalf(h, IsFirst(h) ? 0 : 2);
      b.Unlist(h.piece.pieceId);
    } else {
      HideHalf(b, h);
    }
  }
}

// Treats the clicked column as the second halves and the column before it as their partners.
// Hiding finds the partners by column number; showing takes the piece one list position earlier,
// so it relies on the two halves of a square being neighbours in the list.
void ColumnTool(EditorBoard& b, int s) {
  const int c = b.listOfPieces[static_cast<std::size_t>(s)].piece.colId;
  if (!b.Listed(s)) {
    for (EditorHalf& h : b.listOfPieces) {
      if (h.piece.colId != c && h.piece.colId != c - 1) continue;
      b.Trace("Add item.pieceId : " + std::to_string(h.piece.pieceId));
      HideHalf(b, h);
    }
    return;
  }
  for (std::size_t i = 0; i < b.listOfPieces.size(); ++i) {
    EditorHalf& h = b.listOfPieces[i];
    if (h.piece.colId != c) continue;
    b.Trace("Remove item.pieceId : " + std::to_string(h.piece.pieceId));
    ShowHalf(h, 2);
    b.Unlist(h.piece.pieceId);
    // The very first list entry has no predecessor to show.
    if (i > 0) {
      EditorHalf& before = b.listOfPieces[i - 1];
      ShowHalf(before, 0);
      b.Unlist(before.piece.pieceId);
    }
  }
}

// Metal replaces the picture's tint with white and swaps its sprite. It does not light the
// picture, so callers set it active themselves.
void MetalLook(EditorHalf& h, int code) {
  h.piece.isMetal = true;
  h.image[static_cast<std::size_t>(code)].sprite = kMetalSprite;
  h.image[static_cast<std::size_t>(code)].tint = kTintWhite;
}

// One square by list positions (the one tool whose hidden-list entries are positions).
void SquareHideOrShow(EditorBoard& b, int s) {
  const bool odd = s % 2 == 1;
  // The square's other half: position 7 pairs with 6, and 6 with 7. ClickAt has already checked
  // that both exist.
  const int partnerPos = odd ? s - 1 : s + 1;
  EditorHalf& h = b.listOfPieces[static_cast<std::size_t>(s)];
  EditorHalf& partner = b.listOfPieces[static_cast<std::size_t>(partnerPos)];
  auto clear = [](EditorHalf& x) {
    x.piece.isVisible = false;
    x.piece.isMetal = false;
    x.piece.VisibleNo.clear();
    x.piece.ColorGroup.clear();
  };
  // The clicked half alone decides, and both halves then follow it, so a square with one hidden
  // half ends up uniform.
  if (!b.Listed(s)) {
    b.List(s);
    clear(h);
    h.image[0].active = h.image[1].active = false;
    // An even click switches off pictures 0 and 1 of the clicked half and 2 and 3 of its partner;
    // an odd click switches off all four on both.
    if (odd) h.image[2].active = h.image[3].active = false;
    b.List(partnerPos);
    clear(partner);
    partner.image[2].active = partner.image[3].active = false;
    if (odd) partner.image[0].active = partner.image[1].active = false;
    return;
  }
  const std::string key = std::to_string(b.GroupColorID);
  auto show = [&](EditorHalf& x, int code) {
    x.piece.isVisible = true;
    x.piece.VisibleNo = Code(code);
    x.piece.ColorGroup = key;
    x.image[static_cast<std::size_t>(code)].active = true;
    // Applied last, as the metal look overrides the sprite and tint of the picture just lit.
    if (b.isMetalSelected) MetalLook(x, code);
  };
  b.Unlist(s);
  show(h, odd ? 2 : 0);
  b.Unlist(partnerPos);
  show(partner, odd ? 0 : 2);
}

// Keeps one triangle in the square and moves it across the diagonal.
void HalfTool(EditorBoard& b, EditorHalf& E, EditorHalf& O) {
  auto alone = [&](EditorHalf& x, EditorHalf& other, int code) {
    x.piece.isVisible = true;
    x.piece.VisibleNo = Code(code);
    for (int i = 0; i < 4; ++i) x.image[static_cast<std::size_t>(i)].active = i == code;
    other.piece.isVisible = false;
    other.piece.VisibleNo.clear();
    for (TriangleImage& img : other.image) img.active = false;
    if (b.isMetalSelected) {
      MetalLook(x, code);
      // Metal moves along with the triangle, so the emptied half must lose the flag.
      other.piece.isMetal = false;
    }
  };
  if (E.image[0].active) {
    alone(O, E, 2);
  } else if (O.image[2].active) {
    alone(E, O, 0);
  } else if (E.image[1].active) {
    alone(O, E, 3);
  } else {
    // Reached when picture 3 is lit or the square is empty; an empty square therefore starts with
    // E showing 1.
    alone(E, O, 1);
  }
}

// The click without a tool: flips the square's diagonal.
void FlipTool(EditorBoard& b, EditorHalf& E, EditorHalf& O) {
  auto turnOn = [&](EditorHalf& x, int code) {
    x.piece.VisibleNo = Code(code);
    x.image[static_cast<std::size_t>(code)].active = true;
    if (b.isMetalSelected) MetalLook(x, code);
  };
  if (E.image[0].active || O.image[2].active) {
    const bool e0 = E.image[0].active, o2 = O.image[2].active;
    if (e0) turnOn(E, 1);
    if (o2) turnOn(O, 3);
    O.image[2].active = false;
    // The old pictures go off after the new ones are on. The second case must stay an else branch,
    // or it would see picture 1 or 3 just lit and flip the square straight back.
    E.image[0].active = false;
  } else if (E.image[1].active || O.image[3].active) {
    const bool e1 = E.image[1].active, o3 = O.image[3].active;
    if (e1) turnOn(E, 0);
    if (o3) turnOn(O, 2);
    E.image[1].active = false;
    O.image[3].active = false;
  }
}

void CircleTool(EditorBoard& b, EditorHalf& E, EditorHalf& O) {
  // The board-wide counter steps 0, 1, 2, 0 before it is used, so it advances on every use of this
  // tool, even on a different square: from 0, the first square clicked gets 1 and the next gets 2.
  b.circleNo = b.circleNo == 0 ? 1 : b.circleNo == 1 ? 2 : 0;
  for (EditorHalf* h : {&E, &O}) {
    h->piece.isMetal = false;
    h->piece.spriteNo = b.circleNo;
  }
  E.image[0].sprite = E.image[1].sprite = b.circleNo;
  O.image[2].sprite = O.image[3].sprite = b.circleNo;
}

// Black recolours the half O, white the half E, full both. When none of the three is on, both
// groups are cleared and the tints return to white for E and black for O.
void ColourSetTool(EditorBoard& b, EditorHalf& E, EditorHalf& O) {
  const int id = b.GroupColorID;
  const std::string key = std::to_string(id);
  auto tint = [](EditorHalf& h, int from, int colour) {
    h.image[static_cast<std::size_t>(from)].tint = colour;
    // Both pictures of the half get the tint, so the colour survives when FlipTool changes the
    // diagonal.
    h.image[static_cast<std::size_t>(from + 1)].tint = colour;
  };
  if (b.On(Tool::BlackColorSet)) {
    O.piece.ColorGroup = key;
    tint(O, 2, id);
  } else if (b.On(Tool::FullColorSet)) {
    E.piece.ColorGroup = key;
    O.piece.ColorGroup = key;
    tint(E, 0, id);
    tint(O, 2, id);
  } else if (b.On(Tool::WhiteColorSet)) {
    E.piece.ColorGroup = key;
    tint(E, 0, id);
  } else {
    E.piece.ColorGroup.clear();
    O.piece.ColorGroup.clear();
    tint(E, 0, kTintWhite);
    tint(O, 2, kTintBlack);
  }
}

// ---- The stamps of wedges, rectangles and square blocks ----

bool RunStamp(EditorBoard& b, Tool tool, int s) {
  // Offsets are worked out in long long so that products such as S * N are not computed in int;
  // Anchor then checks the range.
  const long long S = b.profile.Square;
  const long long W = b.profile.ShapeRowCol;
  const long long N = b.profile.column;
  const long long x = s;
  auto listed = [&](long long v) { return b.Listed(static_cast<int>(v)); };
  using T = Tool;
  switch (tool) {
    case T::SquareUP:
      // N is used as the number of list positions per row, so S * N moves S rows down and 2 moves
      // one square right. With S = 3, N = 20 and x = 47 the four anchors are 47, 49, 107 and 109,
      // which meet to form a diamond.
      ApplyWedge(b, Wedge::LowerRight, x).applied && ApplyWedge(b, Wedge::LowerLeft, x + 2).applied &&
          ApplyWedge(b, Wedge::UpperRight, x + S * N).applied && ApplyWedge(b, Wedge::UpperLeft, x + S * N + 2).applied;
      return true;
    case T::TriangleUP:
      ApplyWedge(b, Wedge::LowerRight, x).applied && ApplyWedge(b, Wedge::LowerLeft, x + 2).applied;
      return true;
    case T::TriangleDown:
      ApplyWedge(b, Wedge::UpperRight, x).applied && ApplyWedge(b, Wedge::UpperLeft, x + 2).applied;
      return true;
    case T::TriangleLeft: {
      // Used for the two trace lines; the wedges probe for themselves. It is read up front because
      // the first wedge changes the list.
      const bool erases = !listed(x + 1);
      b.Trace(std::string("rNo1 : ") + TrueFalse(erases) + " : " + std::to_string(s) + " : " + std::to_string(S));
      if (!ApplyWedge(b, Wedge::LowerRight, x).applied) return true;
      b.Trace(std::string("rNo2 : ") + TrueFalse(erases) + " : " + std::to_string(x + S * N) + " : " + std::to_string(S) +
              " : " + std::to_string(N));
      ApplyWedge(b, Wedge::UpperRight, x + S * N);
      return true;
    }
    case T::TriangleRight:
      ApplyWedge(b, Wedge::LowerLeft, x).applied && ApplyWedge(b, Wedge::UpperLeft, x + S * N).applied;
      return true;
    case T::Triangle: ApplyWedge(b, Wedge::LowerLeft, x); return true;
    case T::Triangle1:
      b.Trace(std::string("tgl_Triangle_Full1 hideList Contains : ") + TrueFalse(listed(x)) + " : " + std::to_string(s));
      ApplyWedge(b, Wedge::LowerRight, x);
      return true;
    case T::Triangle_Full: ApplyWedge(b, Wedge::UpperLeft, x); return true;
    case T::Triangle_Full1: ApplyWedge(b, Wedge::UpperRight, x, OwnProbe, true); return true;
    case T::Shape9:
      b.Trace(std::string("tgl_Triangle_Full1 hideList Contains : ") + TrueFalse(listed(x)) + " : " + std::to_string(s));
      // The block is W steps wide, so the closing wedge starts 2 * W positions after it. With S =
      // 3, W = 4 and x = 47 the anchors are 47, 49 and 57.
      ApplyWedge(b, Wedge::LowerRight, x).applied && ApplyBlock(b, x + 2, static_cast<int>(S), static_cast<int>(W)).applied &&
          ApplyWedge(b, Wedge::UpperLeft, x + 2 + 2 * W).applied;
      return true;
    case T::Shape10:
      ApplyWedge(b, Wedge::UpperRight, x, OwnProbe, true).applied &&
          ApplyBlock(b, x + 2, static_cast<int>(S), static_cast<int>(W)).applied &&
          ApplyWedge(b, Wedge::LowerLeft, x + 2 + 2 * W).applied;
      return true;
    case T::Shape11:
      ApplyWedge(b, Wedge::LowerLeft, x).applied && ApplyBlock(b, x + S * N, static_cast<int>(W), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::UpperRight, x + (S + W) * N + 2 * S - 2, OwnProbe, true).applied;
      return true;
    case T::Shape12:
      ApplyWedge(b, Wedge::LowerRight, x).applied &&
          ApplyBlock(b, x + S * N - 2 * S + 2, static_cast<int>(W), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::UpperLeft, x + (S + W) * N - 2 * S + 2).applied;
      return true;
    case T::Shape1:
      b.Trace(std::string("tgl_Triangle_Full1 hideList Contains : ") + TrueFalse(listed(x)) + " : " + std::to_string(s));
      ApplyWedge(b, Wedge::LowerRight, x).applied && ApplyBlock(b, x + 2, static_cast<int>(S), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::UpperLeft, x + 2 * S + 2).applied;
      return true;
    case T::Shape2:
      ApplyWedge(b, Wedge::UpperRight, x, OwnProbe, true).applied &&
          ApplyBlock(b, x + 2, static_cast<int>(S), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::LowerLeft, x + 2 * S + 2).applied;
      return true;
    case T::Shape3:
      ApplyWedge(b, Wedge::LowerLeft, x).applied && ApplyBlock(b, x + S * N, static_cast<int>(S), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::UpperRight, x + 2 * S * N + 2 * S - 2, OwnProbe, true).applied;
      return true;
    case T::Shape4:
      ApplyWedge(b, Wedge::LowerRight, x).applied &&
          ApplyBlock(b, x + S * N - 2 * S + 2, static_cast<int>(S), static_cast<int>(S)).applied &&
          ApplyWedge(b, Wedge::UpperLeft, x + 2 * S * N - 2 * S + 2).applied;
      return true;
    case T::Shape5: {
      // Saved before the first wedge can change the list. The joined wedges paint only if this
      // half was hidden at the click, so erasing does not turn into painting midway.
      const bool P = listed(x);
      if (!ApplyWedge(b, Wedge::UpperRight, x, OwnProbe, true).applied) return true;
      const Part p2 = ApplyWedge(b, Wedge::LowerLeft, x + 2, [&](bool own) { return own && P; });
      if (!p2.applied) return true;
      if (!ApplyWedge(b, Wedge::UpperRight, x + S * N + 2 * S, OwnProbe, true).applied) return true;
      // The last part also needs the second part's own probe. As ownProbe does not include P, P is
      // tested again.
      ApplyWedge(b, Wedge::LowerLeft, x + S * N + 2 * S + 2, [&](bool own) { return own && p2.ownProbe && P; });
      return true;
    }
    case T::Shape6: {
      const bool P = listed(x);
      ApplyWedge(b, Wedge::LowerLeft, x).applied &&
          ApplyWedge(b, Wedge::UpperRight, x + S * N + 2 * S - 2, OwnProbe, true).applied &&
          ApplyWedge(b, Wedge::LowerLeft, x + S * N + 2 * S, [&](bool own) { return own && P; }).applied &&
          ApplyWedge(b, Wedge::UpperRight, x + 2 * S * N + 4 * S - 2, OwnProbe, true).applied;
      return true;
    }
    case T::Shape7: {
      // Uses x + 1 where Shape5 uses x, and the LowerRight parts that depend on it probe one id
      // past their own anchor. The anchor x - 2 can fall below zero, which ends the stamp after
      // the first wedge.
      const bool P = listed(x + 1);
      if (!ApplyWedge(b, Wedge::UpperLeft, x).applied) return true;
      const Part p2 = ApplyWedge(b, Wedge::LowerRight, x - 2, [&](bool own) { return own && P; });
      if (!p2.applied) return true;
      if (!ApplyWedge(b, Wedge::UpperLeft, x + S * N - 2 * S).applied) return true;
      ApplyWedge(b, Wedge::LowerRight, x + S * N - 2 * S - 2, [&](bool own) { return own && p2.ownProbe && P; });
      return true;
    }
    case T::Shape8: {
      const bool P = listed(x + 1);
      ApplyWedge(b, Wedge::LowerRight, x).applied && ApplyWedge(b, Wedge::UpperLeft, x + S * N - 2 * S + 2).applied &&
          ApplyWedge(b, Wedge::LowerRight, x + S * N - 2 * S, [&](bool own) { return own && P; }).applied &&
          ApplyWedge(b, Wedge::UpperLeft, x + 2 * S * N - 4 * S + 2).applied;
      return true;
    }
    default: return false;
  }
}

// The order is the priority when several stamp tools are on at once: the first one found on runs,
// and the rest are ignored for that click.
constexpr Tool kStampOrder[] = {
    Tool::SquareUP, Tool::Shape9, Tool::Shape10, Tool::Shape11, Tool::Shape12, Tool::Shape1, Tool::Shape2,
    Tool::Shape3, Tool::Shape4, Tool::Shape5, Tool::Shape6, Tool::Shape7, Tool::Shape8, Tool::TriangleUP,
    Tool::TriangleDown, Tool::TriangleLeft, Tool::TriangleRight, Tool::Triangle, Tool::Triangle1,
    Tool::Triangle_Full, Tool::Triangle_Full1};

}  // namespace

// The entry for a known list position. Circle and colour tools win over stamps, stamps over the
// area tools, and flipping the diagonal is what remains when no tool is on. Painted means that a
// tool ran, even if it changed nothing.
ClickOutcome ClickAt(EditorBoard& b, int s) {
  b.Trace(std::string("isMetalSelected :  ") + TrueFalse(b.isMetalSelected));
  // Every index the tools read is checked before anything changes: a click is applied whole or not at all.
  const int partner = s % 2 == 0 ? s + 1 : s - 1;
  // A position whose partner would lie past the end is refused too, which covers the last half of
  // a board with an odd count. The colour range applies to every tool, including those that do not
  // use it.
  if (s < 0 || s >= b.Size() || partner < 0 || partner >= b.Size() || b.GroupColorID < 0 ||
      b.GroupColorID >= kPaletteSize) {
    return ClickOutcome::Refused;
  }
  // E and O are fixed by position parity, not by which half was clicked, so clicking either half
  // of a square gives the square tools the same input.
  EditorHalf& E = b.listOfPieces[static_cast<std::size_t>(s % 2 == 0 ? s : partner)];
  EditorHalf& O = b.listOfPieces[static_cast<std::size_t>(s % 2 == 0 ? partner : s)];
  using T = Tool;
  if (b.On(T::Circle)) {
    CircleTool(b, E, O);
  } else if (b.On(T::ColorSet)) {
    ColourSetTool(b, E, O);
  } else {
    for (Tool t : kStampOrder) {
      if (b.On(t)) {
        RunStamp(b, t, s);
        return ClickOutcome::Painted;
      }
    }
    if (b.On(T::Square)) {
      SquareTool(b, s);
    } else if (b.On(T::SquareCircleRC)) {
      RoundedTool(b, s, b.profile.CircleRow, b.profile.CircleCol);
    } else if (b.On(T::SquareCircle)) {
      RoundedTool(b, s, b.profile.Square, b.profile.Square);
    } else if (b.On(T::BoardHideOrShow)) {
      BoardTool(b, s);
    } else if (b.On(T::RowHideOrShow)) {
      RowTool(b, s);
    } else if (b.On(T::ColHideOrShow)) {
      ColumnTool(b, s);
    } else if (b.On(T::HideOrShow)) {
      SquareHideOrShow(b, s);
    } else if (b.On(T::HideOrShow_Half)) {
      HalfTool(b, E, O);
    } else {
      FlipTool(b, E, O);
    }
  }
  return ClickOutcome::Painted;
}

// Hit names count from 1, so "48" becomes position 47. No hit gives -2 and a name that is not a
// number gives -1; both return NoHalf before the tag is looked at.
ClickOutcome OnPointerDown(EditorBoard& b, std::optional<std::string_view> hitName, std::string_view parentTag) {
  b.Trace("ray : ");
  int s = -1;
  if (hitName) {
    auto v = ParseInt32(*hitName);
    s = v ? *v : 0;
  }
  s -= 1;
  if (s < 0) return ClickOutcome::NoHalf;
  b.Trace("dddd " + std::to_string(s) + " : " + std::string(parentTag));
  if (parentTag != "piece" && parentTag != "placed") return ClickOutcome::NotOnBoard;
  return ClickAt(b, s);
}

}  // namespace pel::editor
