// Level soundness checks: see level_validator.h.
#include "play/level_validator.h"

#include <algorithm>
#include <map>

#include "platform/base/numtext.h"
#include "play/level_file_reader.h"
#include "play/level_file_writer.h"
#include "play/placement_rule.h"

namespace pel {
namespace {

// Checks a level that the reader has accepted and returns the first rule it breaks.
// ValidateLevelText reads the text into local data and passes that to ValidateLevel, which moves
// from single cells to squares, whole groups, fit on the board and tray lists. The order matters:
// the cell checks establish one cell per place and a group for each open cell, and the later steps
// build on both. The fit step uses setPieceId on the level's own pieces as scratch space and
// leaves it at -1.
bool Open(const Piece& p) { return p.isVisible && !p.isMetal && !p.VisibleNo.empty(); }
// Left halves carry "0" or "1" and right halves "2" or "3". In both permitted pairs, 0 with 2 and
// 1 with 3, one half owns the top edge and the other the bottom.
bool OwnsTop(const std::string& v) { return v == "0" || v == "3"; }
bool OwnsBottom(const std::string& v) { return v == "1" || v == "2"; }

Status Bad(const std::string& why) { return Status::Fail("level check: " + why); }

// Every entry of a tray list names an existing group, and every group is named.
Status ListNamesEveryGroup(const std::vector<std::string>& list, bool positions, int groups, const char* what) {
  std::vector<bool> named(groups, false);
  for (const std::string& entry : list) {
    auto e = positions ? ParsePositionEntry(entry) : ParseAngleEntry(entry);
    // Stricter than the reader's check: an empty entry, such as the one after a trailing ";",
    // fails here. The upper bound also protects the index into `named`. Naming a group twice is
    // accepted.
    if (!e || e->group >= groups) return Bad(std::string(what) + " entry \"" + entry + "\" is unusable");
    named[e->group] = true;
  }
  for (int g = 0; g < groups; ++g) {
    if (!named[g]) return Bad(std::string(what) + " does not name Group_" + std::to_string(g));
  }
  return Status::Ok();
}

}  // namespace

Status ValidateLevel(const GameplayLevelData& gp, const LevelValidationOptions& options) {
  const int R = gp.row;
  const int C = gp.column;
  // A square takes two half-columns, and the pairing of c with c + 1 and the division C / 2 below
  // depend on that.
  if (C % 2 != 0) return Bad("the half-column count " + std::to_string(C) + " is odd");
  if (gp.totalGeneratedGroup < 1) return Bad("the level has no group");

  // Cells by board place; ids follow the editor's numbering, so each place holds one cell.
  std::vector<Piece*> at(static_cast<std::size_t>(R) * C, nullptr);
  for (const auto& p : gp.listOfPieces) {
    // With 8 half-columns, row 2, column 3 must carry id 2 * 8 + 3 + 1 = 20. As the reader refuses
    // repeated ids, this also rules out two cells in one place.
    if (p->pieceId != p->rowId * C + p->colId + 1) {
      return Bad("cell " + std::to_string(p->pieceId) + " does not carry the id of its place");
    }
    at[static_cast<std::size_t>(p->rowId) * C + p->colId] = p.get();
    const bool left = p->colId % 2 == 0;
    if (!p->VisibleNo.empty()) {
      const bool leftCode = p->VisibleNo == "0" || p->VisibleNo == "1";
      if (left != leftCode) return Bad("cell " + std::to_string(p->pieceId) + " shows the wrong half");
    }
    // The two sides are equal exactly when the rule is broken: open with an empty key, or closed
    // with a key.
    if (Open(*p) == p->ColorGroup.empty()) {
      return Bad("cell " + std::to_string(p->pieceId) + (Open(*p) ? " is open but in no group" : " is closed but in a group"));
    }
    if (!p->ColorGroup.empty()) {
      auto key = ParseInt32(p->ColorGroup);
      // Comparing with the number written back refuses spellings such as "07". Groups are told
      // apart by text, so "7" and "07" would otherwise count as two.
      if (!key || *key < 0 || *key >= options.themeColourCount || p->ColorGroup != std::to_string(*key)) {
        return Bad("colour key \"" + p->ColorGroup + "\" does not fit the theme colour lists");
      }
    }
    // Halving the column gives the square, so columns 6 and 7 share the centre of square 3. Exact
    // comparison works because these centres are small multiples of 50, which a float holds
    // exactly.
    const Vector2 centre = SquareCentre(R, C / 2, p->rowId, p->colId / 2);
    if (!(p->originalPosition == centre)) return Bad("cell " + std::to_string(p->pieceId) + " is not at its place");
  }
  auto cell = [&](int r, int c) -> const Piece* {
    if (r < 0 || r >= R || c < 0 || c >= C) return nullptr;
    return at[static_cast<std::size_t>(r) * C + c];
  };

  // Complementary squares.
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; c += 2) {
      const Piece* a = cell(r, c);
      const Piece* b = cell(r, c + 1);
      // A half whose partner is absent or has no code has nothing to complement and passes.
      if (!a || !b || a->VisibleNo.empty() || b->VisibleNo.empty()) continue;
      if (!((a->VisibleNo == "0" && b->VisibleNo == "2") || (a->VisibleNo == "1" && b->VisibleNo == "3"))) {
        return Bad("square at row " + std::to_string(r) + ", column " + std::to_string(c) + " is not complementary");
      }
    }
  }

  // Groups: members, one size, in-group positions from the group's box, connected.
  std::map<std::string, std::vector<const Piece*>> members;
  for (const auto& p : gp.listOfPieces) {
    if (Open(*p)) members[p->ColorGroup].push_back(p.get());
  }
  if (static_cast<int>(members.size()) != gp.totalGeneratedGroup) return Bad("a group has no open cell");
  std::vector<Piece> copy;
  copy.reserve(gp.listOfPieces.size());
  for (const auto& p : gp.listOfPieces) copy.push_back(*p);
  // The geometry is recomputed on copies so the level stays as read. The copies keep the list
  // order, which lets index i pair them below, and cellPad has to equal the width and height the
  // file was made with.
  ComputeGroupGeometry(copy, options.cellPad.x, options.cellPad.y);
  for (std::size_t i = 0; i < copy.size(); ++i) {
    const Piece& want = copy[i];
    const Piece& got = *gp.listOfPieces[i];
    if (!Open(got)) continue;
    if (!(want.groupSize == got.groupSize)) return Bad("group \"" + got.ColorGroup + "\" has an inconsistent size");
    if (!(want.inGroupPosition == got.inGroupPosition)) {
      return Bad("cell " + std::to_string(got.pieceId) + " has a wrong in-group position");
    }
  }
  for (const auto& [key, cells] : members) {
    // Flood fill from the group's first cell. A cell goes into `seen` when it is pushed, so it is
    // pushed once at most.
    std::vector<const Piece*> stack{cells.front()};
    std::vector<const Piece*> seen{cells.front()};
    auto visit = [&](const Piece* n) {
      if (n && Open(*n) && n->ColorGroup == key && std::find(seen.begin(), seen.end(), n) == seen.end()) {
        seen.push_back(n);
        stack.push_back(n);
      }
    };
    while (!stack.empty()) {
      const Piece* p = stack.back();
      stack.pop_back();
      const int r = p->rowId;
      const int c = p->colId;
      const bool left = c % 2 == 0;
      visit(cell(r, left ? c + 1 : c - 1));       // the other half of the square
      // For c = 4 the other half is column 5 and the side neighbour column 3; for c = 5 they are
      // columns 4 and 6.
      visit(left ? cell(r, c - 1) : cell(r, c + 1));  // across the left or right edge
      if (OwnsTop(p->VisibleNo)) {
        // Both columns of the square above are tried, 4 and 5 for c = 4 or 5, but only a half that
        // owns its bottom edge touches this one.
        for (int other : {c - c % 2, c - c % 2 + 1}) {
          const Piece* n = cell(r - 1, other);
          if (n && OwnsBottom(n->VisibleNo)) visit(n);
        }
      }
      if (OwnsBottom(p->VisibleNo)) {
        for (int other : {c - c % 2, c - c % 2 + 1}) {
          const Piece* n = cell(r + 1, other);
          if (n && OwnsTop(n->VisibleNo)) visit(n);
        }
      }
    }
    // `seen` holds only open cells of this group, so equal counts mean that all of them were
    // reached.
    if (seen.size() != cells.size()) return Bad("group \"" + key + "\" is not connected");
  }

  // Every group fits at its own place, on an empty board and with every other group in place.
  PieceIdIndex index(gp.listOfPieces);
  for (const auto& [key, cells] : members) {
    // Constness of `gp` does not reach the pieces behind its pointers, so they can be marked here.
    // -1 takes a cell off the board for the first test; for the second, the other groups' open
    // cells get their own ids, as if lying in place.
    for (const auto& p : gp.listOfPieces) p->setPieceId = -1;
    if (!GroupFitsAt(index, cells, 0)) return Bad("group \"" + key + "\" does not fit its place on an empty board");
    for (const auto& p : gp.listOfPieces) {
      if (Open(*p) && p->ColorGroup != key) p->setPieceId = p->pieceId;
    }
    const bool fits = GroupFitsAt(index, cells, 0);
    // Cleared before the result is tested, so a failure leaves no marks behind either.
    for (const auto& p : gp.listOfPieces) p->setPieceId = -1;
    if (!fits) return Bad("group \"" + key + "\" does not fit its place beside the other groups");
  }

  // Fixed tray lists, where present, name every group.
  const int groups = gp.totalGeneratedGroup;
  // The reader fills the P and L lists together, so the P list alone tells whether both are to be
  // checked.
  if (!gp.GroupPos_P_List.empty()) {
    if (Status s = ListNamesEveryGroup(gp.GroupPos_P_List, true, groups, "GroupPos_P"); !s) return s;
    if (Status s = ListNamesEveryGroup(gp.GroupPos_L_List, true, groups, "GroupPos_L"); !s) return s;
  }
  if (!gp.GroupRotate_P_List.empty()) {
    if (Status s = ListNamesEveryGroup(gp.GroupRotate_P_List, false, groups, "GroupRotate_P"); !s) return s;
    if (Status s = ListNamesEveryGroup(gp.GroupRotate_L_List, false, groups, "GroupRotate_L"); !s) return s;
  }
  return Status::Ok();
}

Status ValidateLevelText(std::string_view text, const LevelValidationOptions& options) {
  pugi::xml_document doc;
  GameplayLevelData gp;
  if (Status s = ReadLevelText(text, doc, gp); !s) return s;
  return ValidateLevel(gp, options);
}

}  // namespace pel
