// The square-board level editor's model, without any scene: the board profile (`LevelProfile`), the
// half-cells (`listOfPieces`, one `Piece` per half of a square plus the state of its four triangle
// pictures), the hidden list (`hideList`), the selected colour, the tool switches, the block
// priorities and the tray layout texts. Every operation on it is a plain function (here, in
// paint/ and in files/); the editor's scene is a projection of it. Not responsible for drawing,
// input or files.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "play/level_file_writer.h"
#include "play/piece.h"

namespace pel::editor {

// The largest board the editor makes: 23 rows of 23 squares, so that every board position lies
// within the +-1136 box that the group extents start from.
inline constexpr int kMaxRows = 23;
inline constexpr int kMaxSquares = 23;
// Size of one half-cell picture, added to a group's extent.
inline constexpr int kCellWidth = 136;
inline constexpr int kCellHeight = 120;
// Palette indices: 0 .. 20, 20 being the metal group key.
inline constexpr int kPaletteSize = 21;
inline constexpr int kMetalKey = 20;
inline constexpr const char* kMetalGroupKey = "20";
// Sprite families of the triangle pictures (`CircleImg`), and the metal picture.
inline constexpr int kCircleImgCount = 3;
inline constexpr int kMetalSprite = 3;
// Tints beside the palette indices.
inline constexpr int kTintWhite = -1;
inline constexpr int kTintBlack = -2;

// One of the four triangle pictures "img_Default/0" .. "img_Default/3" of a half-cell.
struct TriangleImage {
  bool active = false;
  int tint = kTintWhite;  // a palette index, kTintWhite or kTintBlack
  int sprite = 0;         // a `CircleImg` family, or kMetalSprite
  friend bool operator==(const TriangleImage&, const TriangleImage&) = default;
};

// A half-cell: its record and the look of its object.
struct EditorHalf {
  Piece piece;
  std::array<TriangleImage, 4> image;
  // The object's first child made fully transparent (a hidden half-cell rebuilt from a file).
  bool firstChildClear = false;
};

// The tool switches, in declaration order.
enum class Tool {
  BoardHideOrShow, SquareCircle, SquareCircleRC, Square, SquareUP,
  Shape1, Shape2, Shape3, Shape4, Shape5, Shape6, Shape7, Shape8, Shape9, Shape10, Shape11, Shape12,
  TriangleUP, TriangleDown, TriangleLeft, TriangleRight, Triangle, Triangle1, Triangle_Full, Triangle_Full1,
  HideOrShow, RowHideOrShow, ColHideOrShow, HideOrShow_Half, ColorSet, Circle, FullColorSet,
  WhiteColorSet, BlackColorSet,
  Count
};
inline constexpr int kToolCount = static_cast<int>(Tool::Count);
// "tgl_" + the tool's name, as the switch objects are named.
std::string ToolSwitchName(Tool tool);

struct LevelProfile {
  int row = 0;
  int column = 0;  // half-columns: twice the squares
  int Square = 0;
  int CircleCol = 0;
  int CircleRow = 0;
  int isRotateMode = 0;  // 0, 45 or 90
  int ShapeRowCol = 0;
  float currentScale = 1.0f;  // the last board fit (x and y; z is 0)
};

enum class LevelType { ClassicMode = 0, ExpertMode = 1, MasterMode = 2 };
// "Levels/", "RotateLevels/" or "MasterLevels/".
std::string_view LevelTypeFolder(LevelType type);
// The editor's dropdown lists Classic, Master, Expert.
LevelType LevelTypeOfEntry(int entry);
int EntryOfLevelType(LevelType type);

struct EditorBoard {
  LevelProfile profile;
  std::vector<EditorHalf> listOfPieces;
  std::vector<int> hideList;
  int GroupColorID = 0;
  bool isMetalSelected = false;
  int circleNo = 0;
  std::array<bool, kToolCount> toggles{};
  bool tgl_isRotateMode = false;
  bool tgl_isRotateMode90 = false;
  std::vector<BlockPriority> priorityBlocks;
  int totalPercentage = 0;
  std::vector<std::string> totalNoOfGroup;
  float groupHolderScale = 0.7f;
  std::string GroupPos_P, GroupPos_L, GroupRotate_P, GroupRotate_L;
  std::string fileType;
  int currentLevelNo = 0;
  LevelType levelType = LevelType::ClassicMode;
  // The board object's scale (zoom) and the white frame's scale (x, y; z is 0 or 1).
  float boardScale = 1.0f;
  std::array<float, 3> frameScale{1.0f, 1.0f, 1.0f};
  bool hasBoardObject = true;
  // The message line (`txt_ErrorLabel`).
  std::string message;
  // Where trace lines go; none by default.
  std::function<void(std::string_view)> trace;

  bool On(Tool t) const { return toggles[static_cast<int>(t)]; }
  void Trace(std::string_view line) const {
    if (trace) trace(line);
  }
  int Size() const { return static_cast<int>(listOfPieces.size()); }
  // The half at (row, half-column), or none; relies on the list being in id order without gaps.
  EditorHalf* At(int row, int col);
  bool Listed(int value) const;
  void Unlist(int value);  // removes the first equal entry
  void List(int value) { hideList.push_back(value); }
};

// Board position of the half-cell (row, col) on a board of `rows` rows and `columns` half-columns.
Vector2 HalfPosition(int rows, int columns, int row, int col);

// ---- Controls ----

// The change handler of every tool switch and of the rotate switches: `isOn` is the switch's new
// state. Turning a rotate switch on switches the other off from code without its off-handling, so
// the new mode stays.
void ToggleTool(EditorBoard& b, Tool tool, bool isOn);
void ToggleRotate(EditorBoard& b, bool ninety, bool isOn);
// Swatches: "0" .. "11" select a colour; "20" is the metal swatch (colour 20, then metal).
void SelectColor(EditorBoard& b, std::string_view swatchName);
void SelectMetal(EditorBoard& b);

// Field handlers; the column field is entered in squares.
void OnRowValueEntered(EditorBoard& b, std::string_view text);
void OnColValueEntered(EditorBoard& b, std::string_view text);
void OnSquareValueEntered(EditorBoard& b, std::string_view text);
void OnShapeRowColValueEntered(EditorBoard& b, std::string_view text);
void OnCircleColValueEntered(EditorBoard& b, std::string_view text);
void OnCircleRowValueEntered(EditorBoard& b, std::string_view text);
// The level number; a change of number forgets the loaded file's suffix.
void OnLevelNoEntered(EditorBoard& b, std::string_view text);

// ---- Board operations ----

inline constexpr const char* kSizeMessage = "Please enter valid Row/Column size";

// A fresh, blank board of the entered size. False (with the message) when the size is refused.
bool OnGeneratrBoard(EditorBoard& b);
// Grows (or trims) the board to the entered size at the bottom and right, keeping the content.
bool OnGeneratrBoardWithAddRC(EditorBoard& b);
// Grows at the top and left: the content moves down and right, and the board is rebuilt from the
// moved records (LoadGridFromXML) so that what is shown is what is held; nothing is saved.
bool OnGenerateBoardWithAddRCTop(EditorBoard& b);
void ResetGrid(EditorBoard& b, bool isGenerate);
// Builds the half-cells of the current size; with `isGenerate` existing half-cells are kept and
// renumbered (the hidden list follows by the values before the rebuild).
void CreateSquareGrid(EditorBoard& b, bool isGenerate);
void SetScalePropertyOfBoard(EditorBoard& b);
void OnZoomOutButtonPressed(EditorBoard& b, bool isZoomIn);
void OnResetButtonPrssed(EditorBoard& b);
// Rebuilds every half's pictures from its record and the hidden list from the invisible halves, as a
// board read from a file is rebuilt: images off, then the shown code's image on with the record's
// sprite family and group tint (an unknown family or key draws plain); hidden halves get a clear
// first child.
void LoadGridFromXML(EditorBoard& b);
// Hides one half as a fresh board has it.
void HideAsFresh(EditorBoard& b, EditorHalf& h);

// The number stepper: the next level number to load, or 0 when it stops.
int OnLevelSelect(EditorBoard& b, std::string_view fieldText, bool nextLevel);

// The priority total line of the priorities page ("" without priorities).
std::string PriorityTotalText(const EditorBoard& b);

}  // namespace pel::editor
