// The editor's level files: a save is checked by the game's level checker and read back by the game's
// reader; a load reads the file whole before the board is touched; the trimming save cuts whole
// squares; the tray layout save edits the file in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/board/board_groups.h"
#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "editor_test_grid.h"
#include "platform/storage/files.h"
#include "play/level_file_reader.h"
#include "play/level_validator.h"
#include "support/temp_folder.h"

namespace pel::editor {
namespace {

namespace fs = std::filesystem;
using TempFolder = ::pel::test::TempFolder;
using test::FreshBoard;
using test::Grid;
using test::SecondHalf;

// A 4 x 4 board with two groups: a 2 x 2 block of key 3 and one square of key 5, and a metal square.
EditorBoard PaintedBoard() {
  // Four squares a row give 8 half-columns, so the board holds 32 halves and a list position is
  // row * 8 + half-column. The three clicks below land on positions 1, 31 and 25. Tests in this
  // file build on that layout: the square at row 2, square 3 stays free and does not touch the key
  // 3 block.
  EditorBoard b = FreshBoard(4, 4);
  b.profile.Square = 2;
  ToggleTool(b, Tool::Square, true);
  SelectColor(b, "3");
  ClickAt(b, SecondHalf(b, 0, 0));
  b.profile.Square = 1;
  SelectColor(b, "5");
  ClickAt(b, SecondHalf(b, 3, 3));
  // Metal is picked as colour key "20" first and then flagged. It is still the selection when the
  // board is returned, so a test that paints further has to pick its own colour first.
  SelectColor(b, "20");
  SelectMetal(b);
  ClickAt(b, SecondHalf(b, 3, 0));
  return b;
}

// Makes the parent folder first, because an ofstream creates a file but not the folder around it.
// Binary mode keeps the bytes as given, and the temporary stream closes at the end of its
// statement, so a load straight afterwards reads the whole text.
std::string Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(EditorLevelFile, SaveIsCheckedReadByTheGameAndReloadsUnchanged) {
  TempFolder dir;
  EditorBoard b = PaintedBoard();
  // The level type picks the folder: ExpertMode goes to RotateLevels, while the boards below that
  // keep the default type go to Levels.
  b.levelType = LevelType::ExpertMode;
  SaveOutcome saved = OnSaveButtonPressed(b, "12", dir.path());
  ASSERT_TRUE(saved.written) << b.message;
  EXPECT_EQ(saved.path, dir.path() + "/RotateLevels/12.xml");
  EXPECT_EQ(b.message, saved.path + "  file saved");
  const std::string text = *Files::ReadText(saved.path);
  LevelValidationOptions checks;
  checks.cellPad = kEditorCellPad;
  EXPECT_TRUE(ValidateLevelText(text, checks).ok());
  // The game reads the shown cells with their groups; metal keeps key "20" in memory only.
  pugi::xml_document doc;
  GameplayLevelData gp;
  ASSERT_TRUE(ReadLevelText(text, doc, gp).ok());
  // Keys 3 and 5 make the two groups. The metal square adds shown cells to the list but does not
  // count as a group.
  EXPECT_EQ(gp.totalGeneratedGroup, 2);
  // Four squares of key 3, one of key 5 and one of metal, at two halves each, come to 12 shown
  // halves.
  int shown = 0;
  for (const EditorHalf& h : b.listOfPieces) shown += h.piece.isVisible ? 1 : 0;
  EXPECT_EQ(static_cast<int>(gp.listOfPieces.size()), shown);
  // Row 3, half-column 1 is list position 25, and ids start at 1, so this half is BlockId 26 in
  // the text. Memory holds key "20", while the file holds an empty key and the isMetal flag.
  EXPECT_EQ(b.At(3, 1)->piece.ColorGroup, "20");
  EXPECT_NE(text.find("BlockId=\"26\" RowId=\"3\" ColId=\"1\" IsVisible=\"true\" VisibleNo=\"2\" spriteNo=\"0\" ColorGroup=\"\" isMetal=\"true\""),
            std::string::npos);
  // Saving twice writes the same bytes; loading gives the same board.
  ASSERT_TRUE(OnSaveButtonPressed(b, "12", dir.path()).written);
  EXPECT_EQ(*Files::ReadText(saved.path), text);
  EditorBoard loaded;
  // A load looks in the folder of the board's own type, so the type has to be set before the
  // number can find the file.
  loaded.levelType = LevelType::ExpertMode;
  ASSERT_TRUE(OnLoadButtonPressed(loaded, "12", dir.path()).loaded) << loaded.message;
  EXPECT_EQ(Grid(loaded), Grid(b));
  for (int i = 0; i < b.Size(); ++i) {
    const Piece& x = b.listOfPieces[static_cast<std::size_t>(i)].piece;
    const Piece& y = loaded.listOfPieces[static_cast<std::size_t>(i)].piece;
    EXPECT_EQ(x.ColorGroup, y.ColorGroup);
    // The loaded board's hidden list must agree with the saved board's flags: a half is shown
    // exactly when its id is not listed.
    EXPECT_EQ(x.isVisible, !loaded.Listed(y.pieceId));
  }
  ASSERT_TRUE(OnSaveButtonPressed(loaded, "12", dir.path()).written);
  EXPECT_EQ(*Files::ReadText(saved.path), text);
}

// Each case spoils one input of a save that would otherwise succeed, then looks for a telling part
// of the message. The spoilers take the board, the number and the base folder by reference, so one
// signature serves them all.
TEST(EditorLevelFile, StoppedSavesWriteNothingAndSayWhy) {
  TempFolder dir;
  struct Case {
    const char* what;
    std::function<void(EditorBoard&, std::string&, std::string&)> spoil;
    const char* reason;
  } cases[] = {
      {"number", [](EditorBoard&, std::string& n, std::string&) { n = "0"; }, "level number"},
      {"folder", [](EditorBoard&, std::string&, std::string& base) { base += "/missing"; }, "does not exist"},
      {"empty", [](EditorBoard& b, std::string&, std::string&) { b.listOfPieces.clear(); }, "empty"},
      {"disconnected", [](EditorBoard& b, std::string&, std::string&) {
         // Square 3 of row 2 does not touch the 2 x 2 block in rows 0 and 1, so key 3 now lies in
         // two separate pieces.
         SelectColor(b, "3");
         b.profile.Square = 1;
         ClickAt(b, SecondHalf(b, 2, 3));
       }, "not connected"},
      {"colour the theme lacks", [](EditorBoard& b, std::string&, std::string&) {
         SelectColor(b, "15");
         b.profile.Square = 1;
         ClickAt(b, SecondHalf(b, 0, 3));
       }, "theme colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBoard b = PaintedBoard();
    std::string number = "4";
    std::string base = dir.path();
    c.spoil(b, number, base);
    EXPECT_FALSE(OnSaveButtonPressed(b, number, base).written);
    EXPECT_NE(b.message.find(c.reason), std::string::npos) << b.message;
    // The cases share one folder, so a file left by an earlier case would also show up here.
    EXPECT_FALSE(fs::exists(dir.path() + "/Levels/4.xml"));
  }
}

TEST(EditorLevelFile, LoadTable) {
  TempFolder dir;
  EditorBoard painted = PaintedBoard();
  ASSERT_TRUE(OnSaveButtonPressed(painted, "7", dir.path()).written);
  const std::string good = *Files::ReadText(dir.path() + "/Levels/7.xml");
  // Works on a copy of the good text and changes the first match. The searched text must be
  // present: find would otherwise return npos and replace would throw.
  auto edit = [&](std::string from, std::string to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // The hard variant wins and later saves go back to it.
  Write(dir / "Levels/7_h.xml", edit("<Rotate>0</Rotate>", "<Rotate>90</Rotate>"));
  EditorBoard b;
  ASSERT_TRUE(OnLoadButtonPressed(b, "7", dir.path()).loaded);
  EXPECT_EQ(b.fileType, "_h");
  EXPECT_EQ(b.profile.isRotateMode, 90);
  EXPECT_TRUE(b.tgl_isRotateMode90);
  ASSERT_TRUE(OnSaveButtonPressed(b, "7", dir.path()).written);
  // A find position of 0 means the message starts with this path. The number passed was plain "7",
  // so the "_h" came from the fileType kept by the load.
  EXPECT_EQ(b.message.rfind(dir.path() + "/Levels/7_h.xml", 0), 0u);

  struct Case {
    const char* what;
    std::string text;
    bool loads;
    int rotate;
  } cases[] = {
      {"rotate 30", edit("<Rotate>0</Rotate>", "<Rotate>30</Rotate>"), true, 0},
      {"no rotate", edit("<Rotate>0</Rotate>", ""), true, 0},
      {"nested cells", good, true, 0},
      {"no level main", "<Level><Other/></Level>", false, 0},
      {"bad number", edit("<Row>4</Row>", "<Row>four</Row>"), false, 0},
      {"id off its place", edit("BlockId=\"5\"", "BlockId=\"6\""), false, 0},
  };
  // A nested cell list that is well formed: the first cell wrapped in an element of its own.
  {
    std::string t = good;
    // Both positions are taken before anything is inserted, and the closing tag goes in first.
    // Inserting the opening tag first would shift the text and make the end position stale.
    const std::size_t at = t.find("<BlockData BlockId=\"1\"");
    const std::size_t end = t.find("/>", at) + 2;
    t.insert(end, "</Extra>");
    t.insert(at, "<Extra>");
    cases[2].text = t;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(dir / "Levels/8.xml", c.text);
    EditorBoard x = PaintedBoard();
    // A turn of 45 is set beforehand, so a result of 0 shows that the load reset it and did not
    // just leave it alone.
    x.profile.isRotateMode = 45;
    const auto before = Grid(x);
    const bool loaded = OnLoadButtonPressed(x, "8", dir.path()).loaded;
    EXPECT_EQ(loaded, c.loads) << x.message;
    if (c.loads) {
      EXPECT_EQ(x.profile.isRotateMode, c.rotate);
      EXPECT_EQ(Grid(x), Grid(painted));
    } else {
      EXPECT_EQ(Grid(x), before);  // the board is untouched by a file it cannot read
    }
  }
  EditorBoard m;
  EXPECT_FALSE(OnLoadButtonPressed(m, "9", dir.path()).loaded);
  EXPECT_EQ(m.message, "Levels/9.xml File doesn't exist");
  EXPECT_FALSE(OnLoadButtonPressed(m, "x", dir.path()).loaded);
  EXPECT_EQ(m.message, "Please enter valid level no.");
}

TEST(EditorLevelFile, MetalFlagInTheFileGivesTheMetalKey) {
  TempFolder dir;
  EditorBoard b = PaintedBoard();
  ASSERT_TRUE(OnSaveButtonPressed(b, "3", dir.path()).written);
  std::string t = *Files::ReadText(dir / "Levels/3.xml");
  const std::string from = "ColorGroup=\"\" isMetal=\"true\"";
  // The first metal cell gets an ordinary key beside its flag. The flag wins on loading: the cell
  // becomes key "20", not "4".
  t.replace(t.find(from), from.size(), "ColorGroup=\"4\" isMetal=\"true\"");
  Write(dir / "Levels/3.xml", t);
  EditorBoard x;
  ASSERT_TRUE(OnLoadButtonPressed(x, "3", dir.path()).loaded);
  EXPECT_EQ(x.At(3, 0)->piece.ColorGroup, "20");
  EXPECT_TRUE(x.At(3, 0)->piece.isMetal);
}

// Columns are cut in pairs so that a half keeps its side of the square. With half-columns 3 and 4
// shown, the cut starts at 2 and ends after 5, leaving 4 columns and the picture ".2 0.".
TEST(EditorLevelFile, TrimmingCutsWholeSquares) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> halves;  // (row, half-column) shown on a 5 x 4 board
    int rows, columns;
    std::vector<std::string> picture;
  } cases[] = {
      {"first occupied half-column 3 moves by one square", {{2, 3}, {2, 4}}, 1, 4, {".2 0."}},
      {"content at the corner stays", {{0, 0}, {0, 1}}, 1, 2, {"02"}},
      {"odd empty half-columns at the right", {{1, 0}, {1, 1}, {1, 2}}, 1, 4, {"02 0."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorBoard b = FreshBoard(5, 4);
    for (auto [r, col] : c.halves) {
      Piece& p = b.At(r, col)->piece;
      p.isVisible = true;
      // Even half-columns are first halves with code "0", odd ones second halves with code "2", so
      // a cut by an odd number would show in the picture.
      p.VisibleNo = col % 2 == 0 ? "0" : "2";
      p.ColorGroup = "1";
    }
    TrimBoard(b);
    EXPECT_EQ(b.profile.row, c.rows);
    EXPECT_EQ(b.profile.column, c.columns);
    EXPECT_EQ(Grid(b), c.picture);
    for (int i = 0; i < b.Size(); ++i) {
      const Piece& p = b.listOfPieces[static_cast<std::size_t>(i)].piece;
      // Trimming has to renumber the ids from 1 and recompute the positions for the smaller board,
      // since a load refuses a cell whose id is off its place.
      EXPECT_EQ(p.pieceId, i + 1);
      EXPECT_EQ(p.originalPosition, HalfPosition(c.rows, c.columns, p.rowId, p.colId));
    }
  }
  // The trimming save writes the trimmed board and reloads it; a refused one keeps the board.
  TempFolder dir;
  EditorBoard b = FreshBoard(6, 6);
  b.profile.Square = 2;
  ToggleTool(b, Tool::Square, true);
  ClickAt(b, SecondHalf(b, 2, 2));
  ASSERT_TRUE(OnSaveAS(b, "5", dir.path()).written) << b.message;
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"02 02", "02 02"}));
  EditorBoard empty = FreshBoard(4, 4);
  EXPECT_FALSE(OnSaveAS(empty, "6", dir.path()).written);
  EXPECT_EQ(empty.profile.row, 4);
}

TEST(EditorLevelFile, TrayLayoutIsWrittenOnlyWhenItNamesEveryGroup) {
  TempFolder dir;
  EditorBoard b = PaintedBoard();
  // The order of the names is free: one list starts with Group_1, the other with Group_0, and both
  // are kept because each names both groups.
  b.GroupPos_P = "Group_1:-150,20;Group_0:150,20";
  b.GroupPos_L = "Group_0:10,10;Group_1:-10,10";
  b.GroupRotate_P = "Group_1:0;Group_0:0";
  b.GroupRotate_L = "Group_0:0;Group_1:0";
  b.groupHolderScale = 0.5f;
  ASSERT_TRUE(OnSaveButtonPressed(b, "2", dir.path()).written);
  std::string t = *Files::ReadText(dir / "Levels/2.xml");
  EXPECT_NE(t.find("<GroupScale>0.5</GroupScale>"), std::string::npos);
  EXPECT_NE(t.find("<GroupPos_P>Group_1:-150,20;Group_0:150,20</GroupPos_P>"), std::string::npos);
  // A third group appears: the old layout no longer names it and is left out.
  SelectColor(b, "8");
  b.profile.Square = 1;
  ToggleTool(b, Tool::Square, true);
  ClickAt(b, SecondHalf(b, 0, 3));
  ASSERT_TRUE(OnSaveButtonPressed(b, "2", dir.path()).written) << b.message;
  t = *Files::ReadText(dir / "Levels/2.xml");
  EXPECT_EQ(t.find("GroupPos_P"), std::string::npos);
  EXPECT_NE(b.message.find("tray layout left out"), std::string::npos);
  // The tray save edits the file in place and checks it first.
  b.GroupPos_P = "Group_0:1,1;Group_1:2,2;Group_2:3,3";
  b.GroupPos_L = b.GroupPos_P;
  b.GroupRotate_P = "Group_0:0;Group_1:90;Group_2:0";
  b.GroupRotate_L = b.GroupRotate_P;
  // The scale written is the argument 0.6, not the board's groupHolderScale, which is still 0.5.
  ASSERT_TRUE(SaveTrayLayoutToFile(dir / "Levels/2.xml", 0.6f, b).ok());
  t = *Files::ReadText(dir / "Levels/2.xml");
  EXPECT_NE(t.find("<GroupScale>0.6</GroupScale>"), std::string::npos);
  EXPECT_NE(t.find("<GroupRotate_P>Group_0:0;Group_1:90;Group_2:0</GroupRotate_P>"), std::string::npos);
  // Only one of three groups is named now, so the save is refused and the file must keep its
  // earlier bytes.
  b.GroupPos_P = "Group_0:1,1";
  EXPECT_FALSE(SaveTrayLayoutToFile(dir / "Levels/2.xml", 0.6f, b).ok());
  EXPECT_EQ(*Files::ReadText(dir / "Levels/2.xml"), t);
  EXPECT_FALSE(SaveTrayLayoutToFile(dir / "Levels/99.xml", 0.6f, b).ok());
}

}  // namespace
}  // namespace pel::editor
