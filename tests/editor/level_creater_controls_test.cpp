// The editor's scene as a designer works it, through real hit testing: the size fields and the board
// buttons, the tool switches (the model's exclusivity, shown on every switch), the rotate switches, the
// colour and metal swatches, the pages, the obstacle swatches, zoom, the folder button kept inside the
// data folder, and the picture of the whole screen with a painted board.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/entry/level_creater_manager.h"
#include "editor/scene/bottom_view_setter.h"
#include "editor/scene/level_creater.h"
#include "platform/ui/widgets/slider.h"
#include "editor/scene/level_creater_scene.h"
#include "editor/scene/level_folder_chooser.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "shell/locale/locale_manager.h"
#include "platform/storage/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/input_field.h"
#include "platform/ui/widgets/toggle.h"
#include "state/profile/user_profile.h"
#include "support/golden.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"

namespace pel::editor {
namespace {

namespace fs = std::filesystem;

// Builds the editor scene on a 960 x 540 screen and drives it by object path. The data folder is
// set before the scene is built, because the folder field shows it from the start. It is a global
// setting, so the destructor clears it for the next test.
struct ControlsScene {
  explicit ControlsScene(const std::string& dataFolder) {
    Files::SetPersistentDataPath(dataFolder);
    h.engine().SetScreenSize(960, 540);
    editor = BuildLevelCreaterScene(h.engine());
    h.Step();
  }
  ~ControlsScene() { Files::SetPersistentDataPath(""); }
  // Goes through hit testing, so a hidden or covered control fails here. The extra step lets the
  // scene take up the change before the caller checks it.
  void Tap(const std::string& path) {
    EXPECT_TRUE(::pel::test::Tap(h, "EditorCanvas/" + path));
    h.Step();
  }
  // Sets the text without opening the field for editing. Fields that take their value at the end
  // of editing, like the block priorities below, need ActivateInputField and DeactivateInputField
  // around SetText.
  void Type(InputField* f, const std::string& text) {
    f->SetText(text);
    h.Step();
  }
  // Reads the switch on screen, not the model's toggles array, so a test can compare the two.
  bool SwitchOn(Tool t) const { return editor->toolSwitches[static_cast<std::size_t>(t)]->isOn(); }
  ::pel::test::EngineHarness h;
  // Declared after the harness because it is built from the harness's engine; members are
  // destroyed in reverse order, so it also goes first.
  UiSystem ui{h.engine()};
  LevelCreater* editor = nullptr;
};

TEST(LevelCreaterControls, FieldsButtonsAndSwitchesDriveTheBoard) {
  test::TempFolder tmp("pel-controls-");
  ControlsScene s(tmp.path());
  EditorBoard& b = s.editor->board;
  EXPECT_EQ(s.editor->input_LevelXmlPath->text(), tmp.path() + "/");
  s.Type(s.editor->input_RowCount.Get(), "5");
  s.Type(s.editor->input_ColumnCount.Get(), "4");
  s.Tap("BoardPanel/btnGenerate");
  EXPECT_EQ(b.profile.row, 5);
  // The field counts squares while the profile counts halves: 4 squares become 8 columns, and 5
  // rows of 8 give 40 pieces, each with a child object.
  EXPECT_EQ(b.profile.column, 8);
  ASSERT_EQ(b.Size(), 40);
  EXPECT_EQ(s.editor->gameObject()->childCount(), 40u) << "the board objects follow the model";
  // Fewer than 3 rows: the message, the board kept.
  s.Type(s.editor->input_RowCount.Get(), "2");
  s.Tap("BoardPanel/btnGenerate");
  EXPECT_EQ(b.message, kSizeMessage);
  EXPECT_EQ(b.Size(), 40);
  s.h.Step();
  EXPECT_EQ(s.editor->txt_ErrorLabel->text, kSizeMessage) << "the message line shows the model's message";

  // The colour tool keeps one of its variants on beside it; any other tool clears them, and every switch
  // shows what the model holds.
  s.Tap("ToolPanel/tgl_ColorSet");
  EXPECT_TRUE(s.SwitchOn(Tool::ColorSet));
  EXPECT_TRUE(s.SwitchOn(Tool::FullColorSet));
  s.Tap("ToolPanel/tgl_Shape3");
  // Walks through all the switches, so one left on by the colour tool, such as FullColorSet, fails
  // under its own name. Screen and model are checked separately because either could lag behind.
  for (int i = 0; i < kToolCount; ++i) {
    SCOPED_TRACE(ToolSwitchName(static_cast<Tool>(i)));
    EXPECT_EQ(s.SwitchOn(static_cast<Tool>(i)), static_cast<Tool>(i) == Tool::Shape3);
    EXPECT_EQ(b.toggles[static_cast<std::size_t>(i)], static_cast<Tool>(i) == Tool::Shape3);
  }
  // Rotate 90 after 45: the mode stays 90, the 45 switch goes off, and the tools are cleared.
  s.Tap("BoardPanel/tgl_isRotateMode");
  EXPECT_EQ(b.profile.isRotateMode, 45);
  // Turning on 90 switches 45 off, and that switch going off must not set the mode back to 0.
  s.Tap("BoardPanel/tgl_isRotateMode90");
  EXPECT_EQ(b.profile.isRotateMode, 90);
  EXPECT_FALSE(s.editor->tgl_isRotateMode->isOn());
  EXPECT_TRUE(s.editor->tgl_isRotateMode90->isOn());
  EXPECT_FALSE(s.SwitchOn(Tool::Shape3));

  // Swatches: a colour by its name; metal is colour 20 and metal.
  s.Tap("Swatches/7");
  EXPECT_EQ(b.GroupColorID, 7);
  EXPECT_FALSE(b.isMetalSelected);
  s.Tap("Swatches/20");
  EXPECT_EQ(b.GroupColorID, 20);
  EXPECT_TRUE(b.isMetalSelected);
  EXPECT_EQ(s.editor->gameObject()->engine()->FindObject("Swatches")->childCount(), 13u) << "colours 0-11 and metal";

  // Zoom: 0.1 a press within 0.3 .. 1.0, and back to 1.
  const float fitted = b.boardScale;
  s.Tap("BoardPanel/btnZoomIn");
  // A press of btnZoomIn lowers the scale by 0.1 and stops at 0.3: 1.0 becomes 0.9, and 0.35
  // becomes 0.3. The starting scale is read first because it depends on how the board was fitted.
  EXPECT_NEAR(b.boardScale, std::clamp(fitted - 0.1f, 0.3f, 1.0f), 1e-5);
  EXPECT_NEAR(s.editor->gameObject()->localScale().x, b.boardScale, 1e-5);
  s.Tap("BoardPanel/btnZoomReset");
  EXPECT_FLOAT_EQ(b.boardScale, 1.0f);

  // Playing needs a level number: none is played as level 0.
  UserProfile::SetCurrentLevel(3);
  // Called directly, since the play button cannot be pressed before a save or a load. The level
  // number field is still empty, and the player's level 3 must survive the refusal.
  s.editor->OnGamePlay();
  EXPECT_EQ(b.message, "Please enter valid level no.");
  EXPECT_EQ(UserProfile::CurrentLevel(), 3);
}

TEST(LevelCreaterControls, PagesAndObstacleSwatches) {
  test::TempFolder tmp("pel-pages-");
  ControlsScene s(tmp.path());
  LevelCreater* e = s.editor;
  struct Row {
    int option;
    const char* shown;
  };
  for (const Row& r : {Row{0, "levelInfo"}, Row{1, "SquareObjectives"}, Row{2, "squareBlocksParent"}, Row{3, "squarePriorityBlocks"}}) {
    SCOPED_TRACE(r.option);
    e->dd_TopPanel->SetValue(r.option);
    s.h.Step();
    // Checks the seven pages against the one expected name, so a page left open from the previous
    // option fails too. The three hex pages stay closed for these four options.
    for (const Handle<GameObject>* page : {&e->levelInfo, &e->SquareObjectives, &e->squareBlocksParent, &e->squarePriorityBlocks,
                                           &e->HexObjectives, &e->HexBlocksParent, &e->hexPriorityBlocks})
      EXPECT_EQ((*page)->activeSelf(), (*page)->name() == r.shown) << (*page)->name();
  }
  // A priority typed on its page, then the total shown when the page is picked again.
  InputField* block1 = s.h.engine().FindObject("Block_1")->GetComponent<InputField>();
  block1->ActivateInputField();
  block1->SetText("60");
  block1->DeactivateInputField();  // the end of the editing enters the value
  s.h.Step();
  EXPECT_EQ(e->board.totalPercentage, 60);
  // Leaves the page first, so that picking option 3 again is a real change and brings up the
  // total.
  e->dd_TopPanel->SetValue(0);
  e->dd_TopPanel->SetValue(3);
  EXPECT_EQ(e->board.message, "Total 60% of 1 block");
  // The obstacle swatches say which one is picked and nothing else.
  e->dd_TopPanel->SetValue(2);
  s.h.Step();
  // A copy, not a reference, so the comparison below is with the board as it was before the tap.
  const EditorBoard before = e->board;
  s.Tap("TopPanel/squareBlocksParent/Obstacle2");
  EXPECT_EQ(e->board.message, "Current Selected obstacle Obstacle2");
  EXPECT_EQ(e->selectedOstacle->name(), "Obstacle2");
  EXPECT_EQ(e->board.listOfPieces.size(), before.listOfPieces.size());
}

TEST(LevelCreaterControls, TheFolderButtonStaysInsideTheDataFolder) {
  test::TempFolder tmp("pel-folderbtn-");
  // The data folder sits one level inside the temporary folder, so a folder wrongly made beside it
  // can be noticed and is still removed with the rest.
  const fs::path data = fs::path(tmp.path()) / "data";
  fs::create_directories(data / "Levels");
  ControlsScene s(data.string());
  LevelCreater* e = s.editor;
  std::vector<std::string> opened;
  // The hook records the address in place of opening it. It is global and refers to a local list,
  // so it has to be cleared before the test ends.
  UserProfile::promptHooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
  struct Row {
    std::string text;
    bool taken;
  };
  const std::string outside = (fs::path(tmp.path()) / "outside").string();
  // The refused texts reach the same outside folder by a relative path, by a full path and through
  // the data folder itself. The accepted row comes last because the chooser it opens is used after
  // the loop.
  for (const Row& r : {Row{"../outside", false}, Row{outside, false}, Row{data.string() + "/../outside", false},
                       Row{"mine/levels", true}}) {
    SCOPED_TRACE(r.text);
    opened.clear();
    e->input_LevelXmlPath->SetText(r.text);
    s.Tap("TopPanel/levelInfo/btnFolder");
    EXPECT_EQ(fs::exists(outside), false) << "a folder was made outside the data folder";
    if (r.taken) {
      // Neither mine nor mine/levels existed before, so the button makes the missing folders on
      // the way.
      EXPECT_TRUE(fs::is_directory(data / "mine" / "levels"));
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], "file://" + fs::canonical(data / "mine" / "levels").string());
      EXPECT_TRUE(e->folderChooser->gameObject()->activeSelf());
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(e->board.message.rfind("Refused: ", 0), 0u) << e->board.message;
    }
  }
  // The chooser goes up to the data folder and no further, lists its folders, and hands the choice over.
  LevelFolderChooser* chooser = e->folderChooser.Get();
  // Three steps up are one more than the depth of mine/levels, so the last one has to stop at the
  // data folder.
  chooser->Up();
  chooser->Up();
  chooser->Up();
  EXPECT_EQ(chooser->current, fs::canonical(data).string());
  EXPECT_EQ(chooser->listed(), (std::vector<std::string>{"Levels", "mine"}));
  // Entries are numbered in the order listed, so folder_0 is Levels.
  s.Tap("FolderChooser/folder_0");
  EXPECT_EQ(chooser->current, fs::canonical(data / "Levels").string());
  s.Tap("FolderChooser/btnChoose");
  EXPECT_EQ(e->input_LevelXmlPath->text(), fs::canonical(data / "Levels").string() + "/");
  EXPECT_FALSE(chooser->gameObject()->activeSelf());
  UserProfile::promptHooks.openUrl = nullptr;
}

TEST(LevelCreaterControls, ComingBackFromTheGameLoadsTheCarriedLevelHalfASecondLater) {
  test::TempFolder tmp("pel-back-");
  const fs::path data = fs::path(tmp.path());
  fs::create_directories(data / "MasterLevels");
  {
    // A level saved by an editor first.
    ControlsScene first(data.string());
    EditorBoard& b = first.editor->board;
    first.Type(first.editor->input_RowCount.Get(), "3");
    first.Type(first.editor->input_ColumnCount.Get(), "3");
    first.Tap("BoardPanel/btnGenerate");
    first.Tap("ToolPanel/tgl_Square");
    first.editor->dd_LevelType->SetValue(1);  // Master
    // Paints through the model: position 2 is the first half of square 1 in row 0.
    ClickAt(b, 2);
    first.Type(first.editor->input_LevelNumber.Get(), "4");
    Button* play = first.editor->gamePlayBtn->GetComponent<Button>();
    EXPECT_FALSE(play->interactable) << "nothing to play before a save or a load";
    EXPECT_LT(first.editor->gamePlayBtn->GetComponent<Image>()->color.a, 1.0f);
    first.Tap("TopPanel/levelInfo/saveBtn");
    ASSERT_TRUE(fs::exists(data / "MasterLevels" / "4.xml")) << b.message;
    EXPECT_TRUE(play->interactable);
    EXPECT_FLOAT_EQ(first.editor->gamePlayBtn->GetComponent<Image>()->color.a, 1.0f);
  }
  test::EngineHarness h;
  LevelCreaterManager* m = EnsureLevelCreaterManager(h.engine());
  // Fills the companion as a return from the game would. This has to happen before the scene is
  // built, since the scene reads the flag when it starts and clears it.
  m->levelNo = 4;
  m->currentLevelType = LevelType::MasterMode;
  m->isComingFromGamePlay = true;
  Files::SetPersistentDataPath(data.string());
  h.engine().SetScreenSize(960, 540);
  UiSystem ui(h.engine());
  LevelCreater* e = BuildLevelCreaterScene(h.engine());
  h.Step();
  EXPECT_FALSE(m->isComingFromGamePlay);
  EXPECT_EQ(e->input_LevelNumber->text(), "4");
  EXPECT_EQ(e->dd_LevelType->value(), 1);
  EXPECT_EQ(e->board.Size(), 0) << "loaded before its time";
  // Just past the half second. The saved board had 3 rows of 3 squares, so 3 * 6 = 18 halves
  // appear.
  h.Advance(0.55);
  EXPECT_EQ(e->board.Size(), 18);
  EXPECT_EQ(e->board.message, "Reading MasterLevels/4 Level");
  Files::SetPersistentDataPath("");
}

TEST(LevelCreaterControls, TheTrayButtonOpensTheLayoutASecondLaterAndItsSliderScalesEveryCopy) {
  ControlsScene s("/levels");
  EditorBoard& b = s.editor->board;
  s.Type(s.editor->input_RowCount.Get(), "3");
  s.Type(s.editor->input_ColumnCount.Get(), "3");
  s.Tap("BoardPanel/btnGenerate");
  s.Tap("ToolPanel/tgl_Square");
  s.Tap("Swatches/2");
  // Positions 1 and 5 lie in squares 0 and 2 of the first row. The empty square between them keeps
  // the two colours apart, which gives the two groups expected in the tray.
  ClickAt(b, 1);
  s.Tap("Swatches/4");
  ClickAt(b, 5);
  s.Tap("BoardPanel/btnTray");
  GameObject* panel = s.editor->Bottomview.Get();
  EXPECT_FALSE(panel->activeSelf());
  s.h.Advance(1.05);
  ASSERT_TRUE(panel->activeSelf());
  // The panel is open by now; the further wait gives the tray time to fill its holders before they
  // are counted.
  s.h.Advance(0.2);
  auto* tray = panel->GetComponent<BottomViewSetter>();
  ASSERT_EQ(tray->groupHolderTransform->childCount(), 2u);
  EXPECT_FLOAT_EQ(tray->ScaleSlider->value(), 0.7f) << "the slider shows the editor's tray scale";
  // One slider move must reach three places: the copies in both holders and the scale kept on the
  // board.
  tray->ScaleSlider->SetValue(0.5f);
  for (GameObject* holder : {tray->groupHolderTransform, tray->groupHolderTransform_L})
    for (const auto& copy : holder->children()) EXPECT_FLOAT_EQ(copy->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(b.groupHolderScale, 0.5f);
  s.Tap("Bottomview/btnCloseLayout");
  EXPECT_FALSE(panel->activeSelf());
}

// The editor's own scene carries the player's language (the game's scene, with its language manager, is
// gone while the editor is open).
TEST(LevelCreaterControls, TheEditorSpeaksThePlayersLanguage) {
  test::TempFolder tmp("pel-spanish-");
  // Lives outside the inner block because the engine only gets a pointer to it and must be gone
  // first. It is also destroyed before the temporary folder that holds its file.
  SettingsStore store(tmp.path() + "/settings.sqlite3");
  // A player who chose Spanish (the first run's choice from the device language is behind them).
  store.SetString("CurrentLanguage", "Spanish");
  store.SetInt("DefaultLanguage", 1);
  {
    test::EngineHarness h;
    h.engine().SetSettingsStore(&store);
    h.engine().SetScreenSize(960, 540);
    UiSystem ui(h.engine());
    BuildLevelCreaterScene(h.engine());
    h.Step();
    // The language texts are built in the background, so the test joins that work and then steps
    // once more for the labels to take up the finished texts.
    h.FinishBackgroundWork([] {
      if (LocaleManager* m = LocaleManager::Instance()) m->JoinBuildsForTests();
    });
    h.Step();
    ASSERT_NE(LocaleManager::Instance(), nullptr);
    EXPECT_EQ(LocaleManager::Instance()->GetTextFromID("txt_editorGenerate"), "Tablero nuevo");
    EXPECT_EQ(test::TextAt(h, "EditorCanvas/BoardPanel/btnGenerate/Text"), "Tablero nuevo");
    EXPECT_EQ(test::TextAt(h, "EditorCanvas/ToolPanel/tgl_TriangleUP/Label"), "Triángulo arriba");
    const Dropdown* type = h.engine().FindObject("dd_LevelType")->GetComponent<Dropdown>();
    ASSERT_EQ(type->options().size(), 3u);
    EXPECT_EQ(type->options()[0].text, "Clásico");
    EXPECT_EQ(type->options()[1].text, "Maestro");
    EXPECT_EQ(test::TextAt(h, "EditorCanvas/TopPanel/levelInfo/dd_LevelType/Label"), "Clásico");
  }
  // The language manager keeps static state, so without this reset later tests could start in
  // Spanish.
  LocaleManager::ResetStaticsForTests();
}

TEST(LevelCreaterControls, TheScreenWithAPaintedBoardMatchesItsPicture) {
  ControlsScene s("/levels");
  ASSERT_TRUE(s.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  EditorBoard& b = s.editor->board;
  s.Type(s.editor->input_RowCount.Get(), "4");
  s.Type(s.editor->input_ColumnCount.Get(), "6");
  s.Tap("BoardPanel/btnGenerate");
  // The list position of square k's second half in row r.
  auto second = [&](int r, int k) { return r * b.profile.column + 2 * k + 1; };
  s.Tap("ToolPanel/tgl_Square");
  s.Type(s.editor->input_SquareCount.Get(), "2");
  s.Tap("Swatches/0");
  ClickAt(b, second(0, 0));
  s.Type(s.editor->input_SquareCount.Get(), "1");
  s.Tap("Swatches/5");
  ClickAt(b, second(0, 3));
  ClickAt(b, second(1, 3));
  s.Tap("Swatches/20");
  ClickAt(b, second(3, 5));
  s.Tap("ToolPanel/tgl_TriangleUP");
  s.Tap("Swatches/9");
  ClickAt(b, second(3, 2));
  // The clicks went straight to the model, so the scene is told to show them before the picture is
  // taken.
  s.editor->Refresh();
  s.Type(s.editor->input_LevelNumber.Get(), "7");
  s.h.Step();
  // Layout has to run before drawing, because the draw list that gets rasterized is built from the
  // placed elements.
  s.ui.LayoutNow();
  s.ui.DrawNow();
  ::pel::test::ExpectGolden(RasterizeToImage(s.ui.drawList(), s.ui.textures()), "editor_screen_landscape");
}

}  // namespace
}  // namespace pel::editor
