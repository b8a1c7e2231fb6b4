// The developer panel (lvl_creater_panel.h).
#include "editor/entry/lvl_creater_panel.h"

#include "editor/entry/level_creater_manager.h"
#include "editor/scene/editor_widgets.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/ui/rect_transform.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel::editor {
namespace {

// Lets a developer choose a level number and type over the running game, then play that level or
// open it in the editor's scene. The panel keeps its own levelNo, copies it to the profile for the
// game, and hands it to LevelCreaterManager for the editor. Enabling the panel creates that
// companion if needed, switches level reading to the data folder and prepares the folders. Play
// requests leave through the hooks, while the edit request loads the scene directly. A placer
// component looks at the window stack on each update and builds the panel where it is absent.
constexpr int kMaxLevel = 100000;

GameModes ModeOf(LevelType t) {
  switch (t) {
    case LevelType::ClassicMode: return GameModes::ClassicMode;
    case LevelType::ExpertMode: return GameModes::ExpertMode;
    case LevelType::MasterMode: return GameModes::MasterMode;
  }
  // Reached only for a value outside the three enumerators.
  return GameModes::ClassicMode;
}

}  // namespace

void LvlCreaterPanel::ShowLevel() {
  if (InputField* f = inputField_LevelNo.Get()) f->SetTextWithoutNotify(std::to_string(levelNo));
}

void LvlCreaterPanel::OnEnable() {
  // Comes first because setLevelMode, the type choice and the edit button all look the companion
  // up through Instance() and do nothing without it.
  EnsureLevelCreaterManager(*engine());
  levelNo = UserProfile::CurrentLevel();
  ShowLevel();
  UserProfile* p = UserProfile::Instance();
  if (p) p->LoadPersistant = true;
  Constants::IsEpisodeAvailable = false;
  // The profile's own path wins when it is set; otherwise the platform's data folder is used.
  const std::string base = p && !p->persistantPath.empty() ? p->persistantPath : Files::PersistentDataPath();
  if (!Files::DirectoryExists(base + "/Levels")) {
    for (const char* folder : {"/Levels", "/MasterLevels", "/RotateLevels"}) {
      Status made = Files::CreateDirectory(base + folder);
      // A folder that cannot be made is only logged, and the panel still opens.
      if (!made.ok()) LogWarning("LvlCreaterPanel", made.error());
    }
  }
  Invoke("setLevelMode", 1.0, [this] { setLevelMode(); });
}

void LvlCreaterPanel::setLevelMode() {
  const LevelCreaterManager* m = LevelCreaterManager::Instance();
  Dropdown* dd = dd_LevelType.Get();
  if (m && dd) dd->SetValue(EntryOfLevelType(m->currentLevelType));
}

// The entry is checked against 0 to 2 before it is converted, so LevelTypeOfEntry sees only the
// three entries. Both the profile's game mode and the companion's type are set, so that the game
// and the editor agree on the type.
void LvlCreaterPanel::OnLevelTypeSelected() {
  const Dropdown* dd = dd_LevelType.Get();
  if (!dd || dd->value() < 0 || dd->value() > 2) return;
  const LevelType t = LevelTypeOfEntry(dd->value());
  if (UserProfile* p = UserProfile::Instance()) p->SetGameMode(ModeOf(t));
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->currentLevelType = t;
}

// Text that is no level from 1 to 100000 changes nothing: levelNo keeps its last valid value, and
// the field is not rewritten.
void LvlCreaterPanel::OnLevelNoEntered() {
  const InputField* f = inputField_LevelNo.Get();
  const std::optional<int> n = f ? ParseInt32(f->text()) : std::nullopt;
  if (!n || *n < 1 || *n > kMaxLevel) return;
  levelNo = *n;
  UserProfile::SetCurrentLevel(levelNo);
}

void LvlCreaterPanel::OnLevelSelect(bool isNext) {
  if (isNext) {
    levelNo = std::min(kMaxLevel, levelNo + 1);
    UserProfile::SetCurrentLevel(levelNo);
  } else if (levelNo > 1) {
    --levelNo;
  }
  ShowLevel();
}

// The level is saved before the hook runs, since the level window plays the profile's current
// level and would otherwise start the old one.
void LvlCreaterPanel::LoadNextLevel() {
  levelNo = std::min(kMaxLevel, levelNo + 1);
  UserProfile::SetCurrentLevel(levelNo);
  ShowLevel();
  // Each hook is tested before its call, because calling an empty std::function throws.
  if (hooks.gameplayShown && hooks.gameplayShown() && hooks.nextLevelInGameplay) hooks.nextLevelInGameplay();
}

void LvlCreaterPanel::OnLevelCreaterPlay() {
  // Takes over a number that is still only typed in the field.
  OnLevelNoEntered();
  // When the field's text was refused, nothing has been saved yet; this saves the last valid
  // levelNo.
  UserProfile::SetCurrentLevel(levelNo);
  if (hooks.mainMenuShown && hooks.mainMenuShown()) {
    if (UserProfile* p = UserProfile::Instance()) p->SetGameType(GameType::NormalMode);
    if (hooks.playFromMainMenu) hooks.playFromMainMenu();
  } else if (hooks.gameplayShown && hooks.gameplayShown() && hooks.nextLevelInGameplay) {
    hooks.nextLevelInGameplay();
  }
}

// The number and the flag are written to the companion before the scene is requested, as it
// outlives the load and carries them to the editor. levelCreaterGameplay turns the button off
// entirely.
void LvlCreaterPanel::OnLevelCreaterEdit() {
  LevelCreaterManager* m = LevelCreaterManager::Instance();
  if (!m || m->levelCreaterGameplay) return;
  OnLevelNoEntered();
  m->levelNo = levelNo;
  m->isComingFromGamePlay = true;
  if (!engine()->LoadSceneAsync("LevelCreater")) LogError("LvlCreaterPanel", "no scene \"LevelCreater\" in this program");
}

void LvlCreaterPanel::RemapReferences(const CloneMap& map) {
  map.Remap(inputField_LevelNo);
  map.Remap(dd_LevelType);
}

GameObject* BuildLvlCreaterPanel(GameObject* parent) {
  // Two short rows in the window's top-left corner, which the menu and the level window leave free in
  // landscape.
  GameObject* o = AddBox(parent, "LvlCreaterPanel", {284, 112});
  RectTransform* rt = o->GetComponent<RectTransform>();
  // Anchor and pivot are both the top-left corner, so the offset (6, -6) puts the panel's own
  // corner 6 units right of and 6 below the parent's.
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({6, -6});
  AddImage(o, Color{0.08f, 0.09f, 0.13f, 0.9f});
  // Built inactive so the panel starts (and shows its level) once it is whole.
  o->SetActive(false);
  auto* panel = o->AddComponent<LvlCreaterPanel>();
  // Positions count from the panel's middle. In the upper row the button at -116 with width 40
  // spans -136 to -96, and the field at -56 with width 76 starts at -94, a gap of 2. A changed
  // width has to be balanced along the row.
  AddSmallButton(o, "btnPrevious", "txt_editorPrevious", {40, 46}, {-116, 27}, 22)->AddListener([panel] { panel->OnPrevious(); });
  InputField* field = AddField(o, "inputField_LevelNo", {76, 46}, {-56, 27}, 22, "", InputField::ContentType::IntegerNumber);
  // Six characters hold the highest level, 100000; larger six-digit numbers can be typed but
  // OnLevelNoEntered refuses them.
  field->characterLimit = 6;
  field->onEndEdit.AddListener([panel](std::string s) { panel->OnFieldEdited(std::move(s)); });
  panel->inputField_LevelNo = field;
  AddSmallButton(o, "btnNext", "txt_editorNext", {40, 46}, {4, 27}, 22)->AddListener([panel] { panel->OnNext(); });
  // The dropdown's value is an index into this list, so the order must match the one
  // LevelTypeOfEntry and EntryOfLevelType use.
  Dropdown* dd = AddTextDropdown(o, "dd_LevelType", {"txt_editorClassic", "txt_editorMaster", "txt_editorExpert"},
                                 {108, 46}, {80, 27}, 18);
  dd->onValueChanged.AddListener([panel](int v) { panel->OnTypeChosen(v); });
  panel->dd_LevelType = dd;
  AddSmallButton(o, "btnPlay", "txt_editorPlay", {86, 46}, {-91, -27}, 20, kGoColor)->AddListener([panel] { panel->OnLevelCreaterPlay(); });
  AddSmallButton(o, "btnEdit", "txt_editorEdit", {86, 46}, {0, -27}, 20)->AddListener([panel] { panel->OnLevelCreaterEdit(); });
  AddSmallButton(o, "btnNextLevel", "txt_editorNextLevel", {86, 46}, {91, -27}, 20)->AddListener([panel] { panel->LoadNextLevel(); });
  o->SetActive(true);
  return o;
}

namespace {

// Puts the panel on the main menu and the level window as they open: only while the developer switch
// is on and the editor has been opened in this run (its companion exists), so a developer run that
// never opens the editor plays the shipped levels as before.
class LvlCreaterPanelPlacer final : public ComponentT<LvlCreaterPanelPlacer> {
 public:
  // The main menu pushes itself without the stack's spawn notice, so the stack's windows are looked at
  // each frame (a handful of names).
  void Update() override {
    if (!Constants::difficultyGUI || !LevelCreaterManager::Instance()) return;
    StackManager* stack = StackManager::Instance();
    if (!stack) return;
    for (GameObject* window : stack->WindowsTopFirst()) {
      if (window->name() != "MainMenu" && window->name() != "Gameplay") continue;
      // The search by name keeps this to one panel per window, although the check is repeated on
      // every update.
      if (!window->Find("LvlCreaterPanel")) BuildLvlCreaterPanel(window);
    }
  }
};

}  // namespace

// Unlike LevelCreaterManager, the placer is not marked to survive scene loads.
void AddLvlCreaterPanelPlacer(Engine& engine) {
  engine.CreateObject("LvlCreaterPanelPlacer")->AddComponent<LvlCreaterPanelPlacer>();
}

}  // namespace pel::editor
