// The editor's control panel: the handlers of LevelCreater's controls (level_creater.h).
#include <filesystem>

#include "editor/board/board_groups.h"
#include "editor/entry/level_creater_manager.h"
#include "editor/files/editor_level_file.h"
#include "editor/files/level_folder.h"
#include "editor/scene/bottom_view_setter.h"
#include "editor/scene/level_creater.h"
#include "editor/scene/level_folder_chooser.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/files.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/toggle.h"
#include "state/profile/user_profile.h"

namespace pel::editor {
namespace {

// A field that is not set reads as empty text, so the handlers treat a missing control like an
// empty one.
std::string TextOf(const Handle<InputField>& f) {
  const InputField* field = f.Get();
  return field ? field->text() : std::string();
}

void Show(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

void LevelCreater::Start() {
  if (InputField* path = input_LevelXmlPath.Get()) path->SetTextWithoutNotify(Files::PersistentDataPath() + "/");
  // The companion must exist before Instance() is read below, because it carries the level number
  // and type between the editor and the game.
  EnsureLevelCreaterManager(*engine());
  LevelCreaterManager* m = LevelCreaterManager::Instance();
  if (m && m->isComingFromGamePlay) {
    // The selector has to be set along with the model: the delayed load calls OnLevelModeSelected,
    // which copies the selector's entry back into board.levelType.
    if (Dropdown* dd = dd_LevelType.Get()) dd->SetValueWithoutNotify(EntryOfLevelType(m->currentLevelType));
    board.levelType = m->currentLevelType;
    board.currentLevelNo = m->levelNo;
    // Clearing the flag keeps a later start of the editor from loading the level again.
    m->isComingFromGamePlay = false;
    board.Trace(std::to_string(board.currentLevelNo));
    // The load takes its number from this field's text, not from board.currentLevelNo.
    if (InputField* n = input_LevelNumber.Get()) n->SetTextWithoutNotify(std::to_string(board.currentLevelNo));
    Invoke("OnLoadButtonPressed", 0.5, [this] { OnLoadButtonPressed(); });
  }
  ShowSwitches();
}

// Handlers and board operations only write board.message; this comparison carries it to the label.
// The text is set only when the message differs from the last one seen.
void LevelCreater::Update() {
  if (board.message == shownMessage_) return;
  shownMessage_ = board.message;
  if (Text* t = txt_ErrorLabel.Get()) t->SetText(shownMessage_);
}

void LevelCreater::EnablePlay() {
  GameObject* play = gamePlayBtn.Get();
  if (!play) return;
  if (Button* b = play->GetComponent<Button>()) b->interactable = true;
  // Until then the button is drawn dimmed.
  if (Image* look = play->GetComponent<Image>()) look->color.a = 1.0f;
}

void LevelCreater::OnErrorShow(const std::string& msg) { board.message = msg; }
void LevelCreater::OnClearingLog() { board.message.clear(); }

// The silent setters matter here: the switches' listeners call ToggleButtonManager, which calls
// this method, so a notifying setter would run the rules again for every switch it changed.
void LevelCreater::ShowSwitches() {
  for (int i = 0; i < kToolCount; ++i)
    if (Toggle* t = toolSwitches[static_cast<std::size_t>(i)].Get()) t->SetIsOnWithoutNotify(board.toggles[static_cast<std::size_t>(i)]);
  if (Toggle* t = tgl_isRotateMode.Get()) t->SetIsOnWithoutNotify(board.tgl_isRotateMode);
  if (Toggle* t = tgl_isRotateMode90.Get()) t->SetIsOnWithoutNotify(board.tgl_isRotateMode90);
}

// The switch has already flipped when this runs, so isOn() is the state the user asked for. The
// model may then turn other switches off or refuse the change, which is why all of them are
// redrawn at the end and not just the sender.
void LevelCreater::ToggleButtonManager(Toggle* sender) {
  if (!sender) return;
  board.Trace("sender : " + sender->gameObject()->name());
  if (sender == tgl_isRotateMode.Get() || sender == tgl_isRotateMode90.Get()) {
    ToggleRotate(board, sender == tgl_isRotateMode90.Get(), sender->isOn());
  } else {
    // A tool switch is recognised by its position: its index in toolSwitches is its Tool value and
    // its place in board.toggles.
    for (int i = 0; i < kToolCount; ++i) {
      if (toolSwitches[static_cast<std::size_t>(i)].Get() == sender) ToggleTool(board, static_cast<Tool>(i), sender->isOn());
    }
  }
  ShowSwitches();
}

void LevelCreater::selectColor(GameObject* obj) {
  if (obj) SelectColor(board, obj->name());
}

void LevelCreater::selectMetal() { SelectMetal(board); }

void LevelCreater::OnLevelModeSelected() {
  const Dropdown* dd = dd_LevelType.Get();
  // A missing selector or an entry outside 0 to 2 leaves the previous level type standing.
  if (!dd || dd->value() < 0 || dd->value() > 2) return;
  board.levelType = LevelTypeOfEntry(dd->value());
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->currentLevelType = board.levelType;
}

void LevelCreater::OnLevelTypeSelected() {
  if (const Dropdown* dd = dd_LevelType.Get()) board.Trace(std::to_string(dd->value()));
  OnLevelModeSelected();
}

// The number fields pass their raw text on, and the model's functions interpret it. The editor::
// prefix is needed because each member hides the free function of the same name.
void LevelCreater::OnRowValueEntered() { editor::OnRowValueEntered(board, TextOf(input_RowCount)); }
void LevelCreater::OnColValueEntered() { editor::OnColValueEntered(board, TextOf(input_ColumnCount)); }
void LevelCreater::OnLevelNoEntered() { editor::OnLevelNoEntered(board, TextOf(input_LevelNumber)); }
void LevelCreater::OnSquareValueEntered() { editor::OnSquareValueEntered(board, TextOf(input_SquareCount)); }
void LevelCreater::OnShapeRowColValueEntered() { editor::OnShapeRowColValueEntered(board, TextOf(input_ShapeRowCol)); }
void LevelCreater::OnCircleColValueEntered() { editor::OnCircleColValueEntered(board, TextOf(input_CircleCol)); }
void LevelCreater::OnCircleRowValueEntered() { editor::OnCircleRowValueEntered(board, TextOf(input_CircleRow)); }

void LevelCreater::AfterBoardChange() {
  RebuildBoard();
  if (InputField* r = input_RowCount.Get()) r->SetTextWithoutNotify(std::to_string(board.profile.row));
  // The model counts columns in half-cells while the field counts squares, so 12 columns are shown
  // as 6. Writing the fields silently keeps their listeners from feeding the values back into the
  // model.
  if (InputField* c = input_ColumnCount.Get()) c->SetTextWithoutNotify(std::to_string(board.profile.column / 2));
}

void LevelCreater::OnGeneratrBoard() {
  // A false result means the objects and the two size fields are left as they are.
  if (editor::OnGeneratrBoard(board)) AfterBoardChange();
}

void LevelCreater::OnGeneratrBoardWithAddRC() {
  if (editor::OnGeneratrBoardWithAddRC(board)) AfterBoardChange();
}

void LevelCreater::OnGenerateBoardWithAddRCTop() {
  if (editor::OnGenerateBoardWithAddRCTop(board)) AfterBoardChange();
}

// All seven pages are hidden first, so exactly one can be visible afterwards. Entry 3 and any
// number without its own case show the priorities page.
void LevelCreater::OnTopPanelOptionSelected(int optNo) {
  for (const Handle<GameObject>* page :
       {&levelInfo, &HexObjectives, &SquareObjectives, &squareBlocksParent, &HexBlocksParent, &squarePriorityBlocks, &hexPriorityBlocks})
    Show(*page, false);
  selectedOstacle = nullptr;
  if (optNo == 0) Show(levelInfo, true);
  else if (optNo == 1) Show(SquareObjectives, true);
  else if (optNo == 2) Show(squareBlocksParent, true);
  else Show(squarePriorityBlocks, true);
  if (optNo == 3) {
    // An empty total leaves the current message in place.
    const std::string total = PriorityTotalText(board);
    if (!total.empty()) board.message = total;
  }
}

// Callers stop on an empty result, with the reason already in board.message. The check depends on
// board.levelType, so saving and loading read the type selector before calling this.
std::string LevelCreater::CheckedBaseFolder() {
  const std::string root = Files::PersistentDataPath();
  auto base = CheckedLevelFolder(root, TextOf(input_LevelXmlPath));
  if (!base.ok()) {
    board.message = "Refused: " + base.error();
    return "";
  }
  // The level type's folder below it is checked too: a link there must not lead the files elsewhere.
  const std::string typed = *base + "/" + std::string(LevelTypeFolder(board.levelType));
  if (auto mode = CheckedLevelFolder(root, typed); !mode.ok()) {
    board.message = "Refused: " + mode.error();
    return "";
  }
  // The base folder is returned without the level type's folder.
  return *base;
}

void LevelCreater::OnOpenPath() {
  const std::string root = Files::PersistentDataPath();
  auto folder = CheckedLevelFolder(root, TextOf(input_LevelXmlPath));
  if (!folder.ok()) {
    board.message = "Refused: " + folder.error();
    return;
  }
  // The folder is created only after the check has accepted it, so a refused path leaves nothing
  // behind on disk.
  if (!Files::DirectoryExists(*folder)) {
    if (Status made = Files::CreateDirectory(*folder); !made.ok()) {
      board.message = "Refused: " + made.error();
      return;
    }
  }
  // The platform's opener only logs what it is given; the folder is shown in our own chooser.
  if (UserProfile::promptHooks.openUrl) UserProfile::promptHooks.openUrl("file://" + *folder);
  Log("LevelCreater", "folder: " + *folder);
  if (LevelFolderChooser* chooser = folderChooser.Get()) {
    chooser->root = root;
    // The callback is replaced at every opening. It only puts the chosen folder into the path
    // field, where the next save or load reads and checks it.
    chooser->onChosen = [this](const std::string& chosen) {
      if (InputField* path = input_LevelXmlPath.Get()) path->SetTextWithoutNotify(chosen + "/");
    };
    chooser->Open(*folder);
  }
}

void LevelCreater::OnLevelSelect(bool nextLevel) {
  const int n = editor::OnLevelSelect(board, TextOf(input_LevelNumber), nextLevel);
  // Zero or less means there is no level to go to; the field and the board stay unchanged.
  if (n <= 0) return;
  // The field is written before the load because the load reads its number from there.
  if (InputField* f = input_LevelNumber.Get()) f->SetTextWithoutNotify(std::to_string(n));
  OnLoadButtonPressed();
}

void LevelCreater::OnZoomOutButtonPressed(bool isZoomIn) {
  editor::OnZoomOutButtonPressed(board, isZoomIn);
  // Zooming changes only the board's scale, so the existing objects are refreshed and not made
  // anew.
  Refresh();
}

void LevelCreater::OnResetButtonPrssed() {
  editor::OnResetButtonPrssed(board);
  Refresh();
}

void LevelCreater::OnObstacleSelected(GameObject* thisObstacle) {
  if (!thisObstacle) return;
  board.message = "Current Selected obstacle " + thisObstacle->name();
  selectedOstacle = thisObstacle;
}

void LevelCreater::OnSaveButtonPressed() {
  OnLevelModeSelected();
  const std::string base = CheckedBaseFolder();
  if (base.empty()) return;
  // The order is fixed: the type selector first, then the folder check that uses the type, then
  // the write. If nothing was written, the play button and the companion's number keep their
  // state.
  const SaveOutcome saved = editor::OnSaveButtonPressed(board, TextOf(input_LevelNumber), base);
  if (!saved.written) return;
  EnablePlay();
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->levelNo = board.currentLevelNo;
}

void LevelCreater::OnLoadButtonPressed() {
  // The previews and the tray's copies go first, as the layout texts do.
  if (GameObject* previews = groupHolderTransform.Get()) {
    while (previews->childCount() > 0) engine()->Destroy(previews->children().front().get());
  }
  // Both of the tray's holders are emptied. This happens before the checks below, so a refused or
  // failed load also ends without previews.
  if (BottomViewSetter* tray = Bottomview.Get() ? Bottomview.Get()->GetComponent<BottomViewSetter>() : nullptr) {
    for (GameObject* holder : {tray->groupHolderTransform, tray->groupHolderTransform_L}) {
      while (holder && holder->childCount() > 0) engine()->Destroy(holder->children().front().get());
    }
  }
  OnLevelModeSelected();
  const std::string base = CheckedBaseFolder();
  if (base.empty()) return;
  editor::OnLevelNoEntered(board, TextOf(input_LevelNumber));
  const LoadOutcome loaded = editor::OnLoadButtonPressed(board, TextOf(input_LevelNumber), base);
  // On failure the board's objects are not rebuilt and the play button is left alone.
  if (!loaded.loaded) return;
  EnablePlay();
  AfterBoardChange();
  // A load can change the model's rotate switches, so the controls are brought in line with it.
  ShowSwitches();
  // The page selector goes to its second entry after a load.
  if (Dropdown* pages = dd_TopPanel.Get()) pages->SetValue(1);
}

void LevelCreater::OnSaveAS() {
  OnLevelModeSelected();
  const std::string base = CheckedBaseFolder();
  if (base.empty()) return;
  const SaveOutcome saved = editor::OnSaveAS(board, TextOf(input_LevelNumber), base);
  // The rebuild happens whether or not a file was written, because this operation works on the
  // board itself.
  AfterBoardChange();
  if (saved.written)
    if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->levelNo = board.currentLevelNo;
}

void LevelCreater::OnGamePlay() {
  // The number is read again, so the text now in the field decides which level is played.
  editor::OnLevelNoEntered(board, TextOf(input_LevelNumber));
  // The game has no level 0: without a level number nothing is played.
  if (board.currentLevelNo <= 0) {
    board.message = "Please enter valid level no.";
    return;
  }
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) {
    // The game receives only a number and a type. Nothing is saved here, so board changes that
    // were not saved do not reach it.
    m->levelNo = board.currentLevelNo;
    m->currentLevelType = board.levelType;
  }
  UserProfile::SetCurrentLevel(board.currentLevelNo);
  if (!engine()->LoadSceneAsync("LoadingScene")) board.message = "Not played: this program has no loading scene";
}

void LevelCreater::OnsetBottomViewButtonPressed() {
  // Metal is put in order before the grouping, because membership depends on each piece's metal
  // flag.
  NormaliseMetal(board);
  OnGroupGenerate(true);
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->levelNo = board.currentLevelNo;
  // The previews schedule this call too, but only for groups that have members; this one opens the
  // tray even when there are none.
  Invoke("OnBottomview", 1.0, [this] { OnBottomview(); });
}

void LevelCreater::OnBottomview() {
  GameObject* panel = Bottomview.Get();
  // Several delayed calls can arrive after one grouping. The first opens the panel, and the others
  // stop here while it is open.
  if (!panel || panel->activeSelf()) return;
  if (BottomViewSetter* tray = panel->GetComponent<BottomViewSetter>()) {
    const std::string base = CheckedBaseFolder();
    const int n = board.currentLevelNo;
    // Without an accepted folder or a positive level number the tray gets an empty path, and it
    // opens all the same.
    tray->levelFile = base.empty() || n <= 0 ? std::string() : LevelFilePath(base, board.levelType, n, board.fileType);
    panel->SetActive(true);
    tray->Show();
  }
}

void LevelCreater::OnBlockPrioriyEntered(InputField* thisBlock) {
  if (!thisBlock) return;
  // The field's object name says which block is meant. The model returns the text to display,
  // which may differ from what was typed.
  const std::string shown = editor::OnBlockPrioriyEntered(board, thisBlock->gameObject()->name(), thisBlock->text());
  thisBlock->SetTextWithoutNotify(shown);
}

}  // namespace pel::editor
