// Small boards for the level window's tests, written in a square notation and read through the real
// level reader (so neighbour links are the reader's): each row is a list of squares separated by
// spaces, a square being its two triangle digits (left half first) or "." for a missing half, then
// ":" and the colour keys of its halves ("02:ab", "1.:a", "..:"); "_" is a half written with no
// triangle (a hidden cell); "M" after the two halves makes both metal ("02M:"). Every square also takes the shape family given.
#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "play/level_file_reader.h"
#include "play/level_file_writer.h"

namespace pel::test {

struct BuiltBoard {
  pugi::xml_document doc;
  GameplayLevelData gp;
  const Piece* ById(int id) const {
    for (const auto& p : gp.listOfPieces)
      if (p->pieceId == id) return p.get();
    return nullptr;
  }
};

inline LevelFileContent BoardContent(const std::vector<std::string>& rows, int spriteNo = 0) {
  LevelFileContent c;
  c.Row = static_cast<int>(rows.size());
  std::vector<std::vector<std::string>> squares;
  for (const std::string& r : rows) {
    std::istringstream in(r);
    std::vector<std::string> row;
    for (std::string sq; in >> sq;) row.push_back(sq);
    squares.push_back(row);
  }
  const int perRow = squares.empty() ? 0 : static_cast<int>(squares[0].size());
  c.Column = perRow * 2;
  for (int r = 0; r < c.Row; ++r) {
    for (int s = 0; s < perRow; ++s) {
      const std::string& sq = squares[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)];
      const bool metal = sq.find('M') != std::string::npos;
      const std::string keys = sq.substr(sq.find(':') + 1);
      for (int half = 0; half < 2; ++half) {
        const char t = sq[static_cast<std::size_t>(half)];
        if (t == '.') continue;
        Piece p;
        p.pieceId = 2 * (r * perRow + s) + 1 + half;
        p.rowId = r;
        p.colId = 2 * s + half;
        p.VisibleNo = t == '_' ? std::string() : std::string(1, t);
        p.spriteNo = spriteNo;
        p.isMetal = metal;
        if (!metal && t != '_' && static_cast<int>(keys.size()) > half) p.ColorGroup = std::string(1, keys[static_cast<std::size_t>(half)] - 'a' + '0');
        p.originalPosition = SquareCentre(c.Row, perRow, r, s);
        c.cells.push_back(p);
      }
    }
  }
  ComputeGroupGeometry(c.cells);
  return c;
}

inline std::unique_ptr<BuiltBoard> BuildBoard(const std::vector<std::string>& rows, int spriteNo = 0) {
  auto b = std::make_unique<BuiltBoard>();
  const std::string text = WriteLevelFile(BoardContent(rows, spriteNo));
  Status s = ReadLevelText(text, b->doc, b->gp);
  EXPECT_TRUE(s.ok()) << s.error() << "\n" << text;
  return b;
}

}  // namespace pel::test
