// The editor's board in a scene: the component `LevelCreater` holds the board model and projects it
// onto the board object, one object per half-cell (named with its id, tagged "piece", the (id - 1)-th
// child of the board) with a faint frame as its first child (the pointer target, cut along the
// square's rising diagonal so each half takes its own triangle) and "img_Default" holding the four
// triangle pictures "0" .. "3". A press on a half-cell is the editor's click.
#pragma once
#include <functional>

#include "editor/board/editor_board.h"
#include "editor/paint/board_click.h"
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace pel::editor {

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

 private:
  bool built_ = false;
};

// A board object named "GridBoard" under `parent` (centred), with its `LevelCreater`.
LevelCreater* BuildLevelCreaterBoard(GameObject* parent);

}  // namespace pel::editor
