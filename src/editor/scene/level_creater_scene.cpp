// The editor's scene (level_creater_scene.h).
#include "editor/scene/level_creater_scene.h"

#include <string>

#include "editor/scene/bottom_view_setter.h"
#include "editor/scene/editor_art.h"
#include "editor/scene/editor_widgets.h"
#include "editor/scene/level_creater.h"
#include "editor/scene/level_folder_chooser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/slider.h"
#include "shell/locale/locale_manager.h"
#include "shell/windows/window_parts.h"

namespace pel::editor {
namespace {

constexpr Color kBackground{0.16f, 0.18f, 0.24f, 1.0f};
constexpr Color kStrip{0.11f, 0.12f, 0.17f, 1.0f};
constexpr int kSmall = 16;

// All pages share one place on the panel and overlap; OnTopPanelOptionSelected decides which of
// them is visible.
GameObject* Page(GameObject* top, const std::string& name) {
  GameObject* p = AddBox(top, name, {960, 84}, {62, 0});
  return p;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& id, Vec2 size, Vec2 at, int font = kSmall) {
  Text* t = AddTextById(parent, name, id, size, at, font);
  // A label must not catch presses meant for a control beneath it.
  t->raycastTarget = false;
  return t;
}

// A label and a number field on one line of a column.
InputField* LabelledField(GameObject* column, const std::string& fieldName, const std::string& labelId, float y,
                          void (LevelCreater::*handler)(), LevelCreater* editor) {
  // The label's name keeps the field's part from the underscore on: "input_RowCount" gives
  // "lbl_RowCount". A field name without an underscore would make substr throw.
  Label(column, "lbl" + fieldName.substr(fieldName.find('_')), labelId, {110, 26}, {-40, y}, 14);
  InputField* f = AddField(column, fieldName, {74, 26}, {57, y}, kSmall, "", InputField::ContentType::IntegerNumber);
  f->characterLimit = 3;
  // The value counts as typed (the end of the editing only repeats it).
  f->onValueChanged.AddListener([editor, handler](std::string) { (editor->*handler)(); });
  f->onEndEdit.AddListener([editor, handler](std::string) { (editor->*handler)(); });
  return f;
}

void BuildTopPanel(GameObject* canvas, LevelCreater* e) {
  GameObject* top = AddBox(canvas, "TopPanel", {1136, 90}, {0, 275});
  AddImage(top, kStrip);
  e->txt_LevelMode = Label(top, "txt_LevelMode", "txt_editorPage", {150, 24}, {-480, 24});
  // The order of these entries is a contract with OnTopPanelOptionSelected, which takes the index:
  // 0 level, 1 objectives, 2 obstacles, 3 priorities.
  Dropdown* pages = AddTextDropdown(top, "dd_TopPanel",
                                    {"txt_editorPageLevel", "txt_editorPageObjectives", "txt_editorPageObstacles", "txt_editorPagePriorities"},
                                    {150, 32}, {-480, -12}, kSmall);
  pages->onValueChanged.AddListener([e](int v) { e->OnTopPanelOptionSelected(v); });
  e->dd_TopPanel = pages;

  GameObject* info = Page(top, "levelInfo");
  e->levelInfo = info;
  // OnLevelModeSelected accepts the indices 0 to 2 only, and LevelTypeOfEntry turns them into
  // level types, so the order of these three entries matters.
  Dropdown* type = AddTextDropdown(info, "dd_LevelType", {"txt_editorClassic", "txt_editorMaster", "txt_editorExpert"},
                                   {120, 34}, {-405, 0}, kSmall);
  type->onValueChanged.AddListener([e](int) { e->OnLevelTypeSelected(); });
  e->dd_LevelType = type;
  Label(info, "lblLevel", "txt_editorLevelNo", {60, 34}, {-310, 0});
  // The listeners keep the plain pointer e, so the editor component has to live as long as these
  // controls.
  AddSmallButton(info, "btnPreviousLevel", "txt_editorPrevious", {34, 34}, {-260, 0}, 18)->AddListener([e] { e->OnLevelSelect(false); });
  InputField* number = AddField(info, "input_LevelNumber", {64, 34}, {-208, 0}, 18, "", InputField::ContentType::IntegerNumber);
  number->characterLimit = 6;
  // The level number follows every keystroke, so the model is up to date even if a button is
  // pressed before the editing ends.
  number->onValueChanged.AddListener([e](std::string) { e->OnLevelNoEntered(); });
  number->onEndEdit.AddListener([e](std::string) { e->OnLevelNoEntered(); });
  e->input_LevelNumber = number;
  AddSmallButton(info, "btnNextLevel", "txt_editorNext", {34, 34}, {-156, 0}, 18)->AddListener([e] { e->OnLevelSelect(true); });
  InputField* path = AddField(info, "input_LevelXmlPath", {230, 34}, {-16, 0}, 12);
  path->characterLimit = 1024;
  e->input_LevelXmlPath = path;
  AddSmallButton(info, "btnFolder", "txt_editorFolderButton", {70, 34}, {151, 0}, kSmall)->AddListener([e] { e->OnOpenPath(); });
  AddSmallButton(info, "btnLoad", "txt_editorLoad", {72, 34}, {226, 0}, kSmall)->AddListener([e] { e->OnLoadButtonPressed(); });
  Button* save = AddSmallButton(info, "saveBtn", "txt_editorSave", {72, 34}, {300, 0}, kSmall, kGoColor);
  save->AddListener([e] { e->OnSaveButtonPressed(); });
  e->saveBtn = save->gameObject();
  AddSmallButton(info, "btnSaveAs", "txt_editorSaveTrimmed", {80, 34}, {378, 0}, 13)->AddListener([e] { e->OnSaveAS(); });
  Button* play = AddSmallButton(info, "gamePlayBtn", "txt_editorPlay", {60, 34}, {446, 0}, kSmall, kGoColor);
  play->AddListener([e] { e->OnGamePlay(); });
  // Play starts disabled and dimmed. EnablePlay undoes both after a successful load or save.
  play->interactable = false;
  play->gameObject()->GetComponent<Image>()->color.a = 0.35f;
  e->gamePlayBtn = play->gameObject();

  GameObject* objectives = Page(top, "SquareObjectives");
  e->SquareObjectives = objectives;
  Label(objectives, "lblObstacleCount", "txt_editorObstacleCount", {200, 34}, {-340, 0});
  InputField* count = AddField(objectives, "input_obstacleCount_Square", {70, 34}, {-200, 0}, 18, "", InputField::ContentType::IntegerNumber);
  count->onEndEdit.AddListener([e](std::string) { e->OnObstcleCountValueEntered(); });
  e->input_obstacleCount_Square = count;

  GameObject* obstacles = Page(top, "squareBlocksParent");
  e->squareBlocksParent = obstacles;
  Label(obstacles, "lblObstacles", "txt_editorObstacles", {160, 34}, {-380, 0});
  const Color looks[] = {{0.45f, 0.42f, 0.4f, 1}, {0.55f, 0.8f, 0.95f, 1}, {0.8f, 0.6f, 0.25f, 1}, {0.3f, 0.3f, 0.32f, 1}};
  for (int i = 0; i < 4; ++i) {
    // The swatches stand 60 apart, from x = -270 for the first to -90 for the fourth.
    GameObject* swatch = AddBox(obstacles, "Obstacle" + std::to_string(i + 1), {48, 48}, {-270 + 60.0f * static_cast<float>(i), 0});
    AddImage(swatch, looks[i]);
    Button* b = swatch->AddComponent<Button>();
    // The object itself is passed on, and its name appears in the message, so "Obstacle1" to
    // "Obstacle4" are visible to the user.
    b->AddListener([e, swatch] { e->OnObstacleSelected(swatch); });
  }

  GameObject* priorities = Page(top, "squarePriorityBlocks");
  e->squarePriorityBlocks = priorities;
  Label(priorities, "lblPriorities", "txt_editorPriorities", {170, 34}, {-390, 0});
  // The blocks stand 92 apart around x, the label 22 to the left and the field 22 to the right.
  // Block 1 has x = -280 with its field at -258; block 8 has x = 364 with its field at 386.
  for (int k = 1; k <= 8; ++k) {
    const float x = -280 + 92.0f * static_cast<float>(k - 1);
    Label(priorities, "lblBlock_" + std::to_string(k), "txt_editorBlock", {40, 30}, {x - 22, 0});
    // The name "Block_k" is also data: OnBlockPrioriyEntered passes it to the model to tell which
    // priority was typed.
    InputField* f = AddField(priorities, "Block_" + std::to_string(k), {44, 30}, {x + 22, 0}, kSmall, "", InputField::ContentType::IntegerNumber);
    f->characterLimit = 3;
    // Only the end of editing is listened to, because the handler writes the field's text back and
    // would otherwise replace it while the user types.
    f->onEndEdit.AddListener([e, f](std::string) { e->OnBlockPrioriyEntered(f); });
  }
  // The hexagon pages exist for the page list but are never shown.
  for (const char* hex : {"HexObjectives", "HexBlocksParent", "hexPriorityBlocks"}) {
    GameObject* p = Page(top, hex);
    // Each page goes into its own handle, since OnTopPanelOptionSelected hides pages through these
    // handles. Of the three count fields only the one on "HexObjectives" is kept.
    if (std::string(hex) == "HexObjectives") e->HexObjectives = p;
    if (std::string(hex) == "HexBlocksParent") e->HexBlocksParent = p;
    if (std::string(hex) == "hexPriorityBlocks") e->hexPriorityBlocks = p;
    InputField* hexCount = AddField(p, "input_obstacleCount_Hex", {70, 34}, {0, 0}, 18);
    if (std::string(hex) == "HexObjectives") e->input_obstacleCount_Hex = hexCount;
  }
  // This comes last because a page whose handle is not yet set cannot be hidden. It leaves only
  // the level page visible, matching the selector's first entry.
  e->OnTopPanelOptionSelected(0);
}

void BuildLeftColumn(GameObject* canvas, LevelCreater* e) {
  GameObject* col = AddBox(canvas, "BoardPanel", {200, 480}, {-464, -40});
  AddImage(col, kStrip);
  // y is the centre of the next row. Rows are 28 apart for controls 26 high, and a new section
  // adds 6 more. The column starts at 222 and its last button ends up at -138, inside the 480-high
  // panel, whose lower edge is at -240.
  float y = 222;
  const float step = 28;
  // The field is stored in the handle that the given handler reads; a mismatched pair would make
  // typing here change the model from another field's text.
  e->input_RowCount = LabelledField(col, "input_RowCount", "txt_editorRows", y, &LevelCreater::OnRowValueEntered, e);
  y -= step;
  e->input_ColumnCount = LabelledField(col, "input_ColumnCount", "txt_editorColumns", y, &LevelCreater::OnColValueEntered, e);
  y -= step;
  AddSmallButton(col, "btnGenerate", "txt_editorGenerate", {184, 26}, {0, y}, kSmall, kGoColor)->AddListener([e] { e->OnGeneratrBoard(); });
  y -= step;
  AddSmallButton(col, "btnGrowBottomRight", "txt_editorGrowBottomRight", {184, 26}, {0, y}, 14)
      ->AddListener([e] { e->OnGeneratrBoardWithAddRC(); });
  y -= step;
  AddSmallButton(col, "btnGrowTopLeft", "txt_editorGrowTopLeft", {184, 26}, {0, y}, 14)
      ->AddListener([e] { e->OnGenerateBoardWithAddRCTop(); });
  y -= step + 6;
  e->input_SquareCount = LabelledField(col, "input_SquareCount", "txt_editorStampSize", y, &LevelCreater::OnSquareValueEntered, e);
  y -= step;
  e->input_ShapeRowCol = LabelledField(col, "input_ShapeRowCol", "txt_editorShapeWidth", y, &LevelCreater::OnShapeRowColValueEntered, e);
  y -= step;
  e->input_CircleCol = LabelledField(col, "input_CircleCol", "txt_editorCircleColumns", y, &LevelCreater::OnCircleColValueEntered, e);
  y -= step;
  e->input_CircleRow = LabelledField(col, "input_CircleRow", "txt_editorCircleRows", y, &LevelCreater::OnCircleRowValueEntered, e);
  y -= step + 6;
  Toggle* r45 = AddSwitch(col, "tgl_isRotateMode", "txt_editorRotate45", {184, 26}, {0, y}, kSmall);
  // The listener passes the switch and not the new value, because ToggleButtonManager identifies
  // the sender by pointer and reads its state from it. The handle set on the next line is what it
  // compares with.
  r45->onValueChanged.AddListener([e, r45](bool) { e->ToggleButtonManager(r45); });
  e->tgl_isRotateMode = r45;
  y -= step;
  Toggle* r90 = AddSwitch(col, "tgl_isRotateMode90", "txt_editorRotate90", {184, 26}, {0, y}, kSmall);
  r90->onValueChanged.AddListener([e, r90](bool) { e->ToggleButtonManager(r90); });
  e->tgl_isRotateMode90 = r90;
  y -= step + 6;
  // The argument true zooms in and false zooms out. The third button goes back through the reset
  // handler.
  AddSmallButton(col, "btnZoomIn", "txt_editorZoomIn", {56, 26}, {-62, y}, 18)->AddListener([e] { e->OnZoomOutButtonPressed(true); });
  AddSmallButton(col, "btnZoomOut", "txt_editorZoomOut", {56, 26}, {0, y}, 18)->AddListener([e] { e->OnZoomOutButtonPressed(false); });
  AddSmallButton(col, "btnZoomReset", "txt_editorZoomReset", {56, 26}, {62, y}, 14)->AddListener([e] { e->OnResetButtonPrssed(); });
  y -= step + 6;
  // This button starts the whole tray sequence: grouping, previews and, after a delay, the panel.
  AddSmallButton(col, "btnTray", "txt_editorTray", {184, 30}, {0, y}, kSmall, kGoColor)
      ->AddListener([e] { e->OnsetBottomViewButtonPressed(); });
}

void BuildToolColumn(GameObject* canvas, LevelCreater* e) {
  GameObject* col = AddBox(canvas, "ToolPanel", {250, 500}, {443, -30});
  AddImage(col, kStrip);
  for (int i = 0; i < kToolCount; ++i) {
    // Even indices go to the left column and odd ones to the right, and the integer division i / 2
    // gives the row. Tool 5 lands at x = 61 and y = 226 - 28 * 2 = 170.
    const float x = i % 2 == 0 ? -61.0f : 61.0f;
    const float y = 226 - 28.0f * static_cast<float>(i / 2);
    const std::string name = ToolSwitchName(static_cast<Tool>(i));
    // The text id is built from the switch's name without its first four characters, so a name of
    // fewer than four would make substr throw. Renaming a switch also changes the text it looks
    // up.
    Toggle* t = AddSwitch(col, name, "txt_" + name.substr(4) + "Tool", {118, 26}, {x, y}, 13);
    t->onValueChanged.AddListener([e, t](bool) { e->ToggleButtonManager(t); });
    // The index must stay equal to the Tool value, because ToggleButtonManager casts it back to
    // find the tool.
    e->toolSwitches[static_cast<std::size_t>(i)] = t;
  }
}

void BuildSwatches(GameObject* canvas, LevelCreater* e) {
  GameObject* row = AddBox(canvas, "Swatches", {680, 50}, {-27, -295});
  AddImage(row, kStrip);
  // Colours only for the keys the game's themes draw (0 .. 11), and metal.
  for (int k = 0; k <= 12; ++k) {
    // The thirteenth swatch jumps from the running number to kMetalKey. Its key still has to be a
    // valid index into GroupColor(), which is read for it below.
    const int key = k < 12 ? k : kMetalKey;
    // The name is the colour key as text, and selectColor reads it from there. Steps of 52 from
    // -312 put the last swatch at 312, so the row is centred.
    GameObject* swatch = AddBox(row, std::to_string(key), {42, 42}, {-312 + 52.0f * static_cast<float>(k), 0});
    AddImage(swatch, GroupColor()[static_cast<std::size_t>(key)]);
    Button* b = swatch->AddComponent<Button>();
    if (key == kMetalKey) {
      // Metal takes two steps: the key is chosen like any other colour, then selectMetal is
      // applied on top. The other swatches do the first step only.
      b->AddListener([e, swatch] {
        e->selectColor(swatch);
        e->selectMetal();
      });
    } else {
      b->AddListener([e, swatch] { e->selectColor(swatch); });
    }
  }
}

void BuildTrayButtons(BottomViewSetter* tray) {
  GameObject* panel = tray->gameObject();
  AddSmallButton(panel, "btnSaveLayout", "txt_editorSaveLayout", {160, 44}, {-100, -280}, 18, kGoColor)
      ->AddListener([tray] { tray->OnSaveGroupPositionButtonPressed(); });
  AddSmallButton(panel, "btnCloseLayout", "txt_close", {160, 44}, {100, -280}, 18)->AddListener([tray] { tray->Closebutton(); });
  // The copies' scale: a track, its fill and a knob.
  Label(panel, "lblScale", "txt_editorTrayScale", {120, 30}, {-400, -280});
  GameObject* track = AddBox(panel, "ScaleSlider", {200, 16}, {-230, -280});
  AddImage(track, Color{0.3f, 0.32f, 0.4f, 1});
  GameObject* fillArea = AddStretchChild(track, "Fill Area");
  GameObject* fill = AddStretchChild(fillArea, "Fill");
  // Fill and knob let presses through, so they reach the track, which carries the slider.
  AddImage(fill, kGoColor)->raycastTarget = false;
  GameObject* handleArea = AddStretchChild(track, "Handle Slide Area");
  GameObject* knob = AddBox(handleArea, "Handle", {22, 30});
  AddImage(knob, Color::White())->raycastTarget = false;
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = knob->GetComponent<RectTransform>();
  // The range is set before the starting value, so 0.7 lies between the limits when it is
  // assigned.
  slider->SetMinValue(0.2f);
  slider->SetMaxValue(1.2f);
  // The silent setter, used before the listener is attached, keeps the tray from being rescaled
  // while the scene is still being built.
  slider->SetValueWithoutNotify(0.7f);
  slider->onValueChanged.AddListener([tray](float v) { tray->MainVolumeControl(v); });
  tray->ScaleSlider = slider;
}

}  // namespace

LevelCreater* BuildLevelCreaterScene(Engine& engine) {
  // The texts follow the player's language: the game's scene brings its language manager, which goes
  // with that scene, so the editor's scene has its own.
  if (!LocaleManager::Instance()) engine.CreateObject("LocaleManager")->AddComponent<LocaleManager>();
  GameObject* canvas = engine.CreateObject("EditorCanvas");
  RectTransform::Ensure(canvas);
  canvas->AddComponent<Canvas>();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1136, 640};
  scaler->matchWidthOrHeight = 1;
  // The canvas needs its hit tester for presses to reach the board's frames and the controls.
  HitTester::AddTo(canvas);
  // The background is the first child, so everything added later is drawn over it.
  AddImage(AddStretchChild(canvas, "Background"), kBackground);
  // The board's area between the panels; the board's own fit (5.4 squares' worth) is drawn at 0.8.
  GameObject* area = AddBox(canvas, "BoardArea", {100, 100}, {-27, -30});
  area->SetLocalScale({0.8f, 0.8f, 1.0f});
  // The board comes before the panels because their builders store controls in this component and
  // bind listeners to it.
  LevelCreater* e = BuildLevelCreaterBoard(area);
  // The stamp sizes start at 1 (their fields empty).
  e->board.profile.Square = e->board.profile.ShapeRowCol = e->board.profile.CircleCol = e->board.profile.CircleRow = 1;
  BuildTopPanel(canvas, e);
  GameObject* line = AddBox(canvas, "MessageLine", {1120, 26}, {0, 217});
  Text* message = line->AddComponent<Text>();
  message->fontSize = kSmall;
  message->color = Color{1.0f, 0.85f, 0.4f, 1};
  message->alignment = TextAnchor::MiddleCenter;
  message->raycastTarget = false;
  // LevelCreater::Update copies board.message into this text, so refusals and other messages from
  // any handler appear on this line.
  e->txt_ErrorLabel = message;
  BuildLeftColumn(canvas, e);
  BuildToolColumn(canvas, e);
  BuildSwatches(canvas, e);
  // The tray and the folder chooser are built after the panels, so they are drawn above them when
  // open.
  BottomViewSetter* tray = BuildBottomView(canvas, e);
  BuildTrayButtons(tray);
  // The tray has to start inactive: OnBottomview takes an active panel as already open and returns
  // without filling it.
  tray->gameObject()->SetActive(false);
  e->Bottomview = tray->gameObject();
  e->folderChooser = BuildLevelFolderChooser(canvas);
  return e;
}

void RegisterLevelCreaterScene(Engine& engine) {
  // Registering only stores the builder under this name; the scene's objects are made when the
  // engine runs it. The returned component is not needed, as the canvas owns everything that was
  // built.
  engine.RegisterScene("LevelCreater", [](Engine& e, Scene&) { BuildLevelCreaterScene(e); });
}

}  // namespace pel::editor
