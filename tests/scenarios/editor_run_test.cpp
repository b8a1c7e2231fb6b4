// The level editor run as a designer meets it: `pelmora --developer --editor` starts in the editor
// (landscape), a board is made and painted with the mouse (Square stamps in three colours and metal, a
// triangle stamp), saved, its tray laid out and saved into the file, then played in the game through the
// developer panel, and opened again in the editor from the level window; in a second run the same level,
// made the same way, is solved by a finger that carries each tray group onto its place.
#include <fstream>
#include <iterator>

#include "player_run.h"

namespace pel::test {
namespace {

class EditorRun : public PlayerRun {};

// The screen point (pixels from the bottom-left of 960 x 540) of a square's lower-right half on the
// editor's board of `rows` x `squares`, as the editor's scene lays the board out.
std::string HalfPoint(int rows, int squares, int r, int k) {
  const double s = 5.4 / std::max(rows, squares);
  const double xb = 100.0 * k - 50.0 * (squares - 1) + 22, yb = 50.0 * (rows - 1) - 100.0 * r - 22;
  const double unit = 540.0 / 640.0;
  const int x = static_cast<int>(std::lround(480 + unit * (-27 + 0.8 * s * xb)));
  const int y = static_cast<int>(std::lround(270 + unit * (-30 + 0.8 * s * yb)));
  return std::to_string(x) + "," + std::to_string(y);
}

TEST_F(EditorRun, MakesSavesPlaysAndReopensALevel) {
  const std::string make =
      "AT 0.5 tap EditorCanvas/BoardPanel/input_RowCount\n"
      "AT 0.6 type 4\n"
      "AT 0.8 tap EditorCanvas/BoardPanel/input_ColumnCount\n"
      "AT 0.9 type 4\n"
      "AT 1.1 tap EditorCanvas/BoardPanel/btnGenerate\n"
      "AT 1.3 tap EditorCanvas/ToolPanel/tgl_Square\n"
      "AT 1.5 tap EditorCanvas/Swatches/3\n"
      "AT 1.7 tap " + HalfPoint(4, 4, 0, 2) + "\n"
      "AT 1.9 tap " + HalfPoint(4, 4, 1, 2) + "\n"
      "AT 2.1 tap EditorCanvas/Swatches/20\n"
      "AT 2.3 tap " + HalfPoint(4, 4, 0, 3) + "\n"
      "AT 2.5 tap EditorCanvas/BoardPanel/input_SquareCount\n"
      "AT 2.6 type 2\n"
      "AT 2.8 tap EditorCanvas/Swatches/0\n"
      "AT 3.0 tap " + HalfPoint(4, 4, 0, 0) + "\n"
      "AT 3.5 tap EditorCanvas/ToolPanel/tgl_TriangleUP\n"
      "AT 3.7 tap EditorCanvas/Swatches/6\n"
      "AT 3.9 tap " + HalfPoint(4, 4, 3, 1) + "\n"
      "AT 4.1 tap EditorCanvas/TopPanel/levelInfo/input_LevelNumber\n"
      "AT 4.2 type 1\n"
      "AT 4.4 tap EditorCanvas/TopPanel/levelInfo/saveBtn\n"
      "AT 4.6 screenshot 01_painted.png\n"
      "AT 4.6 dump 01_painted.json\n"
      "AT 4.8 tap EditorCanvas/BoardPanel/btnTray\n"
      "AT 6.4 tap EditorCanvas/Bottomview/btnSaveLayout\n"
      "AT 6.6 dump 02_tray.json\n"
      "AT 6.8 tap EditorCanvas/Bottomview/btnCloseLayout\n"
      "AT 7.0 tap EditorCanvas/TopPanel/levelInfo/gamePlayBtn\n"
      "AT 13 screenshot 03_menu.png\n"
      "AT 13 dump 03_menu.json\n"
      "AT 13.5 tap UICanvas/MainMenu/LvlCreaterPanel/btnPlay\n"
      "AT 17 screenshot 04_level.png\n"
      "AT 17 dump 04_level.json\n"
      // The first level's lesson covers the window until it is put away.
      "AT 17.3 tap UICanvas/Gameplay/HelpObj/btnRemoveHelp\n";
  const std::string script = make +
      "AT 18 tap UICanvas/Gameplay/LvlCreaterPanel/btnEdit\n"
      "AT 21 screenshot 05_back.png\n"
      "AT 21 dump 05_back.json\n";
  ASSERT_EQ(Run("editor", "960x540", script, "--developer --editor"), 0) << Log();

  const nlohmann::json painted = Dump("01_painted.json");
  EXPECT_EQ(painted["screen"], nlohmann::json({960, 540}));
  const std::string saved = TextOf(painted, "EditorCanvas/MessageLine");
  EXPECT_NE(saved.find("/Levels/1.xml  file saved"), std::string::npos) << saved;
  std::ifstream in(DataDir() / "Levels" / "1.xml");
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty()) << "no level file; log:\n" << Log();
  // Four groups' worth of painted halves on a 4 x 8 board, the metal square marked, the tray's layout in.
  std::size_t blocks = 0;
  for (std::size_t at = file.find("<BlockData"); at != std::string::npos; at = file.find("<BlockData", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 32u);
  EXPECT_NE(file.find("isMetal=\"true\""), std::string::npos);
  EXPECT_NE(file.find("<GroupPos_P>"), std::string::npos) << "the tray layout was not saved into the file";

  const nlohmann::json menu = Dump("03_menu.json");
  EXPECT_EQ(menu["topWindow"], "MainMenu");
  EXPECT_NE(Object(menu, "UICanvas/MainMenu/LvlCreaterPanel"), nullptr) << "no developer panel on the menu";
  EXPECT_EQ(TextOf(menu, "UICanvas/MainMenu/LvlCreaterPanel/inputField_LevelNo/Text"), "1");

  const nlohmann::json level = Dump("04_level.json");
  EXPECT_EQ(level["topWindow"], "Gameplay");
  // The painted level is what is played: three groups in the tray (the metal square is no group).
  EXPECT_EQ(TrayGroups(level).size(), 3u);

  const nlohmann::json back = Dump("05_back.json");
  EXPECT_NE(Object(back, "EditorCanvas/BoardArea/GridBoard/32"), nullptr) << "the level was not loaded back";
  EXPECT_EQ(TextOf(back, "EditorCanvas/MessageLine"), "Reading Levels/1 Level");
  EXPECT_EQ(TextOf(back, "EditorCanvas/TopPanel/levelInfo/input_LevelNumber/Text"), "1");

  // The same level made again in a second run is solved by a finger carrying each tray group onto its place.
  double at = 18.0;
  const std::string carry = CarryGroups(TrayGroups(level), at);  // moves `at` past the last carry
  const std::string solve = make + carry + "AT " + std::to_string(at + 5.0) + " dump solved.json\n";
  ASSERT_EQ(Run("solve", "960x540", solve, "--developer --editor"), 0) << Log();
  EXPECT_EQ(Log().find("script line"), std::string::npos) << Log();
  const nlohmann::json solved = Dump("solved.json");
  ASSERT_FALSE(Windows(solved).empty());
  EXPECT_EQ(Windows(solved).front(), "LevelCompletedPopupAB") << "the painted level was not solved";
}

}  // namespace
}  // namespace pel::test
