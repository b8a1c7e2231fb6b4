// The editor's board in a scene: the component `LevelCreater` holds the board model and projects it
// onto the board object, one object per half-cell (named with its id, tagged "piece", the (id - 1)-th
// child of the board) with a faint frame as its first child (the pointer target, cut along the
// square's rising diagonal so each half takes its own triangle) and "img_Default" holding the four
// triangle pictures "0" .. "3". A press on a half-cell is the editor's click.
// After a grouping that shows its groups, each group k has a preview "Group_k" under the group holder
// (half the group's size, a transparent image) holding "Holder" (the group's size, scaled 0.5) with one
// half-cell copy per member at its in-group position; in rotate levels also the hidden handle "Rorate",
// and the holder turns about the mean of the members. The tray layout panel copies these previews.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/board/editor_board.h"
#include "editor/paint/board_click.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"

namespace pel {
class Dropdown;
class InputField;
class Text;
class Toggle;
}  // namespace pel

namespace pel::editor {

class BottomViewSetter;
class LevelFolderChooser;

class LevelCreater final : public ComponentT<LevelCreater>, public PointerDownHandler {
 public:
  EditorBoard board;
  // Called after every click that changed the board (the scene refreshes its texts).
  std::function<void(ClickOutcome)> onClick;

  // Makes the half-cell objects anew from the model (after a board operation or a load).
  void RebuildBoard();
  // Brings every half-cell object's pictures, tints and the board's scale in line with the model.
  void Refresh();

  void OnPointerDown(PointerEventData& e) override;

  // ---- The control panel (level_creater_controls.cpp); each handler reads its control. ----
  Handle<GameObject> levelInfo, HexObjectives, SquareObjectives, squareBlocksParent, HexBlocksParent,
      squarePriorityBlocks, hexPriorityBlocks;
  Handle<GameObject> gamePlayBtn, saveBtn;
  Handle<Text> txt_LevelMode, txt_ErrorLabel;
  Handle<Dropdown> dd_LevelType, dd_TopPanel;
  Handle<InputField> input_RowCount, input_ColumnCount, input_SquareCount, input_CircleCol, input_CircleRow,
      input_ShapeRowCol, input_LevelNumber, input_LevelXmlPath, input_obstacleCount_Square, input_obstacleCount_Hex;
  std::array<Handle<Toggle>, kToolCount> toolSwitches;
  Handle<Toggle> tgl_isRotateMode, tgl_isRotateMode90;
  Handle<GameObject> selectedOstacle;
  Handle<GameObject> Bottomview;
  // The holder of the group previews (kept out of sight: the tray panel shows copies of them) and the
  // last rotate handle made.
  Handle<GameObject> groupHolderTransform, RorateObj;
  Handle<LevelFolderChooser> folderChooser;

  // Every tool switch and both rotate switches: the model's exclusivity rules, then every switch shown
  // as the model has it (without notifications).
  void ToggleButtonManager(Toggle* sender);
  void selectColor(GameObject* obj);
  void selectMetal();
  void OnLevelModeSelected();
  void OnLevelTypeSelected();
  void OnRowValueEntered();
  void OnColValueEntered();
  void OnLevelNoEntered();
  void OnSquareValueEntered();
  void OnShapeRowColValueEntered();
  void OnCircleColValueEntered();
  void OnCircleRowValueEntered();
  void OnGeneratrBoard();
  void OnGeneratrBoardWithAddRC();
  void OnGenerateBoardWithAddRCTop();
  void OnTopPanelOptionSelected(int optNo);
  // The folder button: the base folder (inside the data folder only) is made when missing, handed to
  // the platform's opener (which logs it) and shown in the editor's own folder chooser.
  void OnOpenPath();
  void OnLevelSelect(bool nextLevel);
  void OnZoomOutButtonPressed(bool isZoomIn);
  void OnResetButtonPrssed();
  void OnObstacleSelected(GameObject* thisObstacle);
  void OnObstcleCountValueEntered() {}
  void OnErrorShow(const std::string& msg);
  void OnClearingLog();
  void OnSaveButtonPressed();
  void OnLoadButtonPressed();
  void OnSaveAS();
  // Plays the level: the companion keeps its number and type, and the game starts from its loading scene.
  void OnGamePlay();
  // Renumbers the groups and computes their sizes and positions; the old previews go, and with
  // `isShowGroup` every group gets a new preview.
  void OnGroupGenerate(bool isShowGroup);
  // The preview of group `groupNo` (none for a group without members).
  void ShowWithBevel(int groupNo);
  void OnsetBottomViewButtonPressed();
  void OnBottomview();
  void OnBlockPrioriyEntered(InputField* thisBlock);
  // The base folder the level field names, checked to lie inside the data folder; empty (with the reason
  // on the message line) when it does not.
  std::string CheckedBaseFolder();

  void Start() override;
  void Update() override;

 private:
  void ShowSwitches();
  void AfterBoardChange();
  // The play button becomes pressable (after a load that found its file or a save that wrote one).
  void EnablePlay();
  bool built_ = false;
  std::string shownMessage_;
};

// A board object named "GridBoard" under `parent` (centred), with its `LevelCreater`, and beside it the
// inactive group holder "GroupHolder".
LevelCreater* BuildLevelCreaterBoard(GameObject* parent);

}  // namespace pel::editor
