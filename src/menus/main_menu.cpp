// The stand-in main menu, level window and pause popup, and the main scene's shell (main_menu.h).
#include "menus/main_menu.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/quit_game_popup.h"
#include "shell/windows/stack_manager.h"
#include "shell/locale/locale_formatted_text.h"
#include "shell/locale/locale_table.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/text_lookup.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {
constexpr Color kPanel{0.16f, 0.2f, 0.32f, 1};
constexpr Color kGo{0.25f, 0.55f, 0.35f, 1};
constexpr Color kStop{0.75f, 0.3f, 0.25f, 1};

}  // namespace

// ---------------------------------------------------------------- main menu

MainMenu* MainMenu::Instance() {
  if (MainMenu* m = instance_.Get()) return m;
  if (Engine* e = Engine::Current()) instance_ = e->FindComponent<MainMenu>();
  return instance_.Get();
}

void MainMenu::Start() {
  instance_ = this;
  // The menu is part of the scene and pushes itself, so no window-open event announces it: its own
  // start switches the music to the menu track (which follows the music switch).
  if (UIAudioController* audio = UIAudioController::Instance()) audio->EnableBGSoundForMainMenu();
  StackManager::Instance()->PushScreen(gameObject());
}

void MainMenu::OnEnable() {
  statusSub_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
      this, [this](bool s, const std::string& n, bool f) { OnScreenChangedEvent(s, n, f); });
}

void MainMenu::OnDisable() {
  StackManager::OnScreenStatusChangedEvent.Unsubscribe(statusSub_);
  statusSub_ = 0;
}

void MainMenu::OnScreenChangedEvent(bool /*isSpawned*/, const std::string& /*name*/, bool /*flag*/) {
  InputController::DisableInputForDelay(kTapLock);
}

void MainMenu::OnPlayButton() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  if (UserProfile* profile = UserProfile::Instance()) {
    profile->SetGameType(GameType::NormalMode);
    profile->SetGameMode(GameModes::ClassicMode);
    UserProfile::SetCurrentLevel(std::max(1, profile->ClassicLastUnlockLevel()));
  }
  Invoke("OpenGameplay", Constants::MethodInvokeDelay(),
         [] { StackManager::Instance()->SpawnUIScreen("Gameplay", false, true); });
}

void MainMenu::OnDDButton() {
  if (!InputController::canInput() || !Constants::difficultyGUI) return;
  InputController::DisableInputForDelay(kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  StackManager::Instance()->SpawnUIScreen("Dynamic_Difficulty", false, true);
}

// ---------------------------------------------------------------- stand-in level window

void GameplayStandIn::Start() {
  // "Level ###" with the level number in place; the label keeps id, key and number, so a change of
  // language shows the number in the new language's text.
  GameObject* label = gameObject()->Find("SafeArea/txt_level");
  Text* t = label ? label->GetComponent<Text>() : nullptr;
  if (!t) return;
  const std::string level = std::to_string(UserProfile::CurrentLevel());
  t->SetText(ReplaceAll(BuiltInEnglishText("txt_levelNo"), "###", level));
  LocalizationExtention::setTextWithkey(t, "txt_levelNo", level, "###");
}

void GameplayStandIn::DestroyHintShuffleDeleteShareHelp() {
  helpAvailable = false;
  ++helpDismissals;
}

void GameplayStandIn::OnPauseButton() { StackManager::Instance()->SpawnUIScreen("PausePopup", false, true); }

void GameplayStandIn::OnPauseButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(MainMenu::kTapLock);
  UIAudioController::Instance()->OnButtonTap();
  Invoke("OnPauseButton", Constants::MethodInvokeDelay(), [this] { OnPauseButton(); });
}

// ---------------------------------------------------------------- stand-in pause popup

void PausePopupStandIn::OnEnable() { Constants::isGamePause = true; }
void PausePopupStandIn::OnDisable() { Constants::isGamePause = false; }

void PausePopupStandIn::OnResumeButtonPressed() {
  if (!InputController::canInput()) return;
  UIAudioController::Instance()->PlayButtonCloseSound();
  StackManager::Instance()->OnBackButtonPressed(true);
}

void PausePopupStandIn::OnHomeButtonPressed() {
  if (!InputController::canInput()) return;
  UIAudioController::Instance()->OnButtonTap();
  StackManager* stack = StackManager::Instance();
  stack->OnBackButtonPressed(true);  // the pause popup
  GameObject* level = stack->PeekScreen();
  if (level == nullptr || level->name() != "Gameplay") return;
  if (auto* flow = level->GetComponent<GameplayFlow>()) flow->MarkHomeButtonPressed();
  stack->OnBackButtonPressed(true);  // the level window, routed home
}

// ---------------------------------------------------------------- templates and scene

namespace {

std::unique_ptr<GameObject> BuildGameplay(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  GameplayStandIn* level = root->AddComponent<GameplayStandIn>();
  AddImage(root.get(), Color{0.1f, 0.12f, 0.18f, 1});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  // The level label carries a placeholder: its text component keeps the level number across languages.
  GameObject* label = AddBox(safe, "txt_level", {400, 80}, {0, 400});
  Text* levelText = label->AddComponent<Text>();
  levelText->fontSize = 48;
  levelText->alignment = TextAnchor::MiddleCenter;
  levelText->text = BuiltInEnglishText("txt_levelNo");
  label->AddComponent<Locale_FormattedText>()->txtID = "txt_levelNo";
  Button* pause = AddButton(safe, "btnPause", "txt_pause", {220, 80}, {0, -420}, kPanel);
  pause->BindTemplate(level, &GameplayStandIn::OnPauseButtonPressed);
  // Portrait: the level number above, the pause button below; landscape (a short screen): both along
  // the top, the number on the left and the pause button on the right.
  PlaceByOrientation(label, {0, 400}, {-400, 300});
  PlaceByOrientation(pause->gameObject(), {0, -420}, {400, 300});
  return root;
}

std::unique_ptr<GameObject> BuildPausePopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  PausePopupStandIn* popup = root->AddComponent<PausePopupStandIn>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 400}, kPanel);
  AddTextById(content, "txt_title", "txt_pausedTitle", {440, 80}, {0, 130}, 44);
  AddButton(content, "btnResume", "txt_resume", {300, 80}, {0, 10}, kGo)
      ->BindTemplate(popup, &PausePopupStandIn::OnResumeButtonPressed);
  AddButton(content, "btnHome", "txt_home", {300, 80}, {0, -110}, kStop)
      ->BindTemplate(popup, &PausePopupStandIn::OnHomeButtonPressed);
  return root;
}

}  // namespace

void RegisterMenuWindowTemplates() {
  WindowTemplates::Register("Gameplay", BuildGameplay);
  WindowTemplates::Register("PausePopup", BuildPausePopup);
}

GameObject* BuildMainMenuScene(Engine& engine) {
  RegisterShellWindowTemplates();
  RegisterMenuWindowTemplates();

  GameObject* canvasObject = engine.CreateObject("UICanvas");
  RectTransform::Ensure(canvasObject);
  canvasObject->AddComponent<Canvas>();
  CanvasScaler* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {640, 1136};
  scaler->matchWidthOrHeight = 1;
  HitTester::AddTo(canvasObject);

  engine.CreateObject("InputController")->AddComponent<InputController>();
  StackManager* stack = engine.CreateObject("StackManager")->AddComponent<StackManager>();
  stack->UICanvas = canvasObject;

  GameObject* menu = AddStretchChild(canvasObject, "MainMenu");
  HitTester::AddTo(menu);
  AddImage(menu, Color{0.12f, 0.16f, 0.26f, 1});
  MainMenu* component = menu->AddComponent<MainMenu>();
  GameObject* safe = AddStretchChild(menu, "SafeArea");
  Text* title = AddTextById(safe, "txt_title", "txt_gameTitle", {560, 120}, {0, 300}, 64);
  Button* play = AddButton(safe, "btnPlay", "txt_play", {300, 100}, {0, -100}, kGo);
  play->AddListener([component] { component->OnPlayButton(); });
  // Portrait: the title above the play button; landscape: side by side.
  PlaceByOrientation(title->gameObject(), {0, 300}, {-260, 0});
  PlaceByOrientation(play->gameObject(), {0, -100}, {260, 0});
  // The developer button of the tuning panel, only with the developer switch.
  if (Constants::difficultyGUI) {
    Button* dd = AddButton(safe, "btnDD", "txt_ddTitle", {300, 70}, {0, -250}, kPanel);
    dd->AddListener([component] { component->OnDDButton(); });
    PlaceByOrientation(dd->gameObject(), {0, -250}, {260, -150});
  }
  stack->AddPrespawnedScreen(menu, true);
  return menu;
}

}  // namespace pel
