// Text pictures of an editor board for the tests: one line per row, one two-character cell per
// square (the first half's triangle code, then the second half's; "." for a half that shows none),
// squares separated by a blank.
#pragma once
#include <string>
#include <vector>

#include "editor/board/editor_board.h"

namespace pel::editor::test {

inline std::vector<std::string> Grid(EditorBoard& b) {
  std::vector<std::string> rows;
  for (int r = 0; r < b.profile.row; ++r) {
    std::string line;
    for (int c = 0; c < b.profile.column; ++c) {
      if (c > 0 && c % 2 == 0) line += ' ';
      const EditorHalf* h = b.At(r, c);
      line += h && h->piece.isVisible && !h->piece.VisibleNo.empty() ? h->piece.VisibleNo : ".";
    }
    rows.push_back(line);
  }
  return rows;
}

// A fresh blank board of `rows` x `squares` (every id in the hidden list once).
inline EditorBoard FreshBoard(int rows, int squares) {
  EditorBoard b;
  b.profile.row = rows;
  b.profile.column = 2 * squares;
  OnGeneratrBoard(b);
  return b;
}

// List position of the second half of square k in row r.
inline int SecondHalf(const EditorBoard& b, int r, int k) { return r * b.profile.column + 2 * k + 1; }

}  // namespace pel::editor::test
