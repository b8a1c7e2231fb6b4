// Level generator and checker: every shipped level passes the checks, generation is byte-stable,
// difficulty grows, and the checker catches the faults it is there for.
#include <gtest/gtest.h>

#include <map>

#include "play/level_file_reader.h"
#include "tools/levelgen/level_generator.h"
#include "play/level_validator.h"

namespace pel {
namespace {

// A short list of the test's own, so the expected names below do not depend on the shipped
// constants. 304 is hard and 12 is not, which covers both ways of naming.
const std::vector<int> kHard{5, 8, 15, 23, 304};

TEST(LevelGenerator, NamesAndHardVariants) {
  std::map<std::string, std::string> asset;
  // Maps folder plus name to "bundle:asset". A job without a bundle therefore starts with a colon,
  // as Levels-15/1_h does below.
  for (const LevelJob& job : AllLevelJobs(kHard)) asset[job.folder + job.name] = job.bundle + ":" + job.assetName;
  EXPECT_EQ(asset["Levels/12"], "levels:levels/12.xml");
  EXPECT_EQ(asset["Levels/304_h"], "levels:levels/304_h.xml");
  // Uses count because operator[] would add an empty entry for the absent name.
  EXPECT_EQ(asset.count("Levels/304"), 0u);  // a hard level ships as its hard variant only
  EXPECT_EQ(asset["Levels-15/1_h"], ":Levels-15/1_h.xml");
  EXPECT_EQ(asset["DailyChallangeLevels/17"], "dailychallangelevels:dailychallangelevels/1/7.xml");
  EXPECT_EQ(asset["Multiplayer/Hard150"], "multiplayer:multiplayer/hard/150.xml");
  EXPECT_EQ(asset["RotateLevels4"], "rotatelevels:rotatelevels/4.xml");
}

TEST(LevelGenerator, SameInputSameBytes) {
  const LevelShape shape{0.7, 45};
  const std::string a = WriteLevelFile(GenerateLevel("RotateLevels", "3", shape));
  const std::string b = WriteLevelFile(GenerateLevel("RotateLevels", "3", shape));
  EXPECT_EQ(a, b);
  // Folder and shape are the same and only the name differs, so the name must feed into the
  // generated content.
  EXPECT_NE(a, WriteLevelFile(GenerateLevel("RotateLevels", "4", shape)));
}

TEST(LevelGenerator, DifficultyGrows) {
  // Writes the level and reads it back, so the counts compared are the ones the game's reader
  // sees. t is the difficulty and rotate the turning value.
  auto read = [](double t, int rotate = 0) {
    auto gp = std::make_unique<GameplayLevelData>();
    // This document ends with the lambda while the level data is returned, so callers may use its
    // lists and numbers but not nodes of the document.
    pugi::xml_document doc;
    EXPECT_TRUE(ReadLevelText(WriteLevelFile(GenerateLevel("Levels/", "x", {t, rotate})), doc, *gp).ok());
    return gp;
  };
  auto first = read(0.0);
  EXPECT_GE(first->totalGeneratedGroup, 2);
  EXPECT_LE(first->totalGeneratedGroup, 3);
  auto last = read(1.0);
  EXPECT_GT(last->totalGeneratedGroup, first->totalGeneratedGroup);
  EXPECT_GT(last->listOfPieces.size(), first->listOfPieces.size());

  auto turning = read(0.5, 90);
  EXPECT_EQ(turning->isRotateMode, 90);
  // A turning level needs one angle entry and one landscape position for each group; both lists
  // are compared with the group count.
  EXPECT_EQ(static_cast<int>(turning->GroupRotate_P_List.size()), turning->totalGeneratedGroup);
  EXPECT_EQ(static_cast<int>(turning->GroupPos_L_List.size()), turning->totalGeneratedGroup);
}

TEST(LevelGenerator, HardBoardsHaveMetalCells) {
  int metal = 0;
  // Metal cells are only required somewhere among 40 levels, as a single level may have none. Each
  // metal cell adds 1 through the bool.
  for (int n = 1; n <= 40; ++n) {
    for (const Piece& p : GenerateLevel("MasterLevels", std::to_string(n), {0.9, 0}).cells) metal += p.isMetal;
  }
  EXPECT_GT(metal, 0);
}

// The checker rejects each kind of fault it looks for.
TEST(LevelValidator, CatchesFaults) {
  const LevelFileContent good = GenerateLevel("Levels/", "7", {0.3, 0});
  // The untouched level must pass first; only then can each refusal below be put down to the
  // change made to it.
  ASSERT_TRUE(ValidateLevelText(WriteLevelFile(good)).ok());
  // Picks a cell that is neither metal nor without a group, so that the changes hit a playing
  // cell. It falls back to the first cell, and the reference points into the level passed in.
  auto findOpen = [](LevelFileContent& c, int from) -> Piece& {
    for (std::size_t i = from; i < c.cells.size(); ++i) {
      if (!c.cells[i].isMetal && !c.cells[i].ColorGroup.empty()) return c.cells[i];
    }
    return c.cells.front();
  };
  struct Case {
    const char* what;  // also a part of the reason given
    // A plain function pointer is enough because the lambdas below capture nothing; one that
    // captured something would not convert.
    void (*spoil)(LevelFileContent&, Piece&);
  };
  // Most cases change one cell. The complement case swaps its code within the pair for its column,
  // 0 with 1 in even columns and 2 with 3 in odd ones, so the code still suits the column but no
  // longer its partner. The size case makes one cell disagree with its group.
  const Case cases[] = {
      {"in no group", [](LevelFileContent&, Piece& p) { p.ColorGroup = ""; }},
      {"not complementary", [](LevelFileContent&, Piece& p) { p.VisibleNo = p.colId % 2 == 0 ? (p.VisibleNo == "0" ? "1" : "0") : (p.VisibleNo == "2" ? "3" : "2"); }},
      {"inconsistent size", [](LevelFileContent&, Piece& p) { p.groupSize.x += 100; }},
      {"theme colour lists", [](LevelFileContent&, Piece& p) { p.ColorGroup = "99"; }},
      {"is odd", [](LevelFileContent& c, Piece&) { c.Column += 1; }},
      {"id of its place", [](LevelFileContent&, Piece& p) { p.pieceId += 1000; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from piling up.
    LevelFileContent bad = good;
    c.spoil(bad, findOpen(bad, 3));
    Status s = ValidateLevelText(WriteLevelFile(bad));
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_NE(s.error().find(c.what), std::string::npos) << s.error();
  }
}

TEST(LevelValidator, DisconnectedGroupIsCaught) {
  // Two squares apart in one row, both keyed "0", with a metal square between them.
  LevelFileContent c;
  c.Row = 1;
  c.Column = 6;
  // Each square takes two half-columns, so the pairs are "0" with "2", "0" with "2", and "1" with
  // "3".
  const char* codes[] = {"0", "2", "0", "2", "1", "3"};
  for (int col = 0; col < 6; ++col) {
    Piece p;
    p.pieceId = col + 1;
    p.colId = col;
    p.isVisible = true;
    p.VisibleNo = codes[col];
    p.isMetal = col == 2 || col == 3;
    p.ColorGroup = p.isMetal ? "" : "0";
    // col / 2 gives both halves the centre of their square: columns 0 to 5 map to squares 0, 0, 1,
    // 1, 2, 2, of which square 1 is metal.
    p.originalPosition = SquareCentre(1, 3, 0, col / 2);
    c.cells.push_back(p);
  }
  ComputeGroupGeometry(c.cells);
  Status s = ValidateLevelText(WriteLevelFile(c));
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("not connected"), std::string::npos) << s.error();
  // Giving the last square its own key turns the one split group into two whole ones. The same
  // board then passes, so the gap was the only fault.
  c.cells[4].ColorGroup = "1";
  c.cells[5].ColorGroup = "1";
  // The stored sizes still describe the old group across the gap and must be worked out again
  // after the keys change.
  ComputeGroupGeometry(c.cells);
  EXPECT_TRUE(ValidateLevelText(WriteLevelFile(c)).ok());
}

// Group sizes are checked against the cell pad the level was made with: the generator's whole squares
// or the editor's half-cell pictures; a file of one maker is rejected under the other's pad.
TEST(LevelValidator, ChecksGroupSizesAgainstTheLevelsCellPad) {
  LevelFileContent c;
  c.Row = 2;
  c.Column = 4;
  for (int r = 0; r < 2; ++r) {
    for (int col = 0; col < 4; ++col) {
      Piece p;
      // Ids follow the place on the board: row 1, column 2 gives 1 * 4 + 2 + 1 = 7. The checker
      // refuses an id that does not match its place.
      p.pieceId = r * 4 + col + 1;
      p.rowId = r;
      p.colId = col;
      p.VisibleNo = col % 2 == 0 ? "0" : "2";
      p.ColorGroup = "4";
      p.originalPosition = SquareCentre(2, 2, r, col / 2);
      c.cells.push_back(p);
    }
  }
  struct Pad {
    Vector2 pad;
    Vector2 size;  // of the one 2 x 2 group
  } pads[] = {{kGeneratorCellPad, {200, 200}}, {kEditorCellPad, {236, 220}}};
  // Runs all four pairings of maker and checker: the two with the same pad must pass, the other
  // two must fail on the size.
  for (const Pad& made : pads) {
    LevelFileContent level = c;
    ComputeGroupGeometry(level.cells, made.pad.x, made.pad.y);
    EXPECT_EQ(level.cells[0].groupSize, made.size);
    for (const Pad& checked : pads) {
      LevelValidationOptions options;
      options.cellPad = checked.pad;
      Status s = ValidateLevelText(WriteLevelFile(level), options);
      // Compares addresses, which works because both loops take references into the same array.
      // Loop variables held by value would never be equal.
      if (&made == &checked) {
        EXPECT_TRUE(s.ok()) << s.error();
      } else {
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find("inconsistent size"), std::string::npos) << s.error();
      }
    }
  }
}

}  // namespace
}  // namespace pel
