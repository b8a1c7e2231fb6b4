// The mode selection window and button area (mode_selection.h).
#include "menus/mode_selection.h"

#include <string>

#include "kit/help/help_tips_popup.h"
#include "menus/main_menu.h"
#include "platform/storage/settings_store.h"
#include "shell/locale/locale_manager.h"
#include "state/core/settings_keys.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {

// Both spellings count because the window carries "(Clone)" only until the stack renames it. An
// object of this type under another name fails the test, so a locale change leaves its Expert text
// alone.
bool GameModeSelection::IsWindowCopy() const {
  const std::string& n = gameObject()->name();
  return n == "ModeSelection(Clone)" || n == "ModeSelection";
}

void GameModeSelection::OnEnable() {
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { OnLocalChanged(); });
  // The subscription only reports later changes, so the text is filled in once here on every show,
  // including shows after the rename.
  if (LocaleManager::Instance() != nullptr) OnLocalChanged();
  // Only a freshly built window copy (not yet renamed by the stack) starts the screen's behaviour.
  if (gameObject()->name() != "ModeSelection(Clone)") return;
  // Start tests this flag instead of the name, since the stack may have renamed the copy by the
  // time Start runs.
  freshCopy_ = true;
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  // A missing key reads as 0, so the tip is requested on each fresh copy until the stored value is
  // exactly 1.
  if (settings && settings->GetInt(keys::MainMenuTips, 0) != 1) {
    Invoke("OnDisplayHelpTips", kHelpTipDelay, [this] { OnDisplayHelpTips(); });
  }
  ShowExpertState(true);
}

void GameModeSelection::OnLocalChanged() {
  if (IsWindowCopy()) ShowExpertState(false);
}

// Points help tip 1 at the parent of the first listed button, which is "SafeArea" in the window
// built below, so the tip gets the whole button area and not one button. The target is resolved
// before the popup is spawned, so no tip opens with nothing to point at.
void GameModeSelection::OnDisplayHelpTips() {
  if (ButtonanimatorList.empty()) return;
  GameObject* first = ButtonanimatorList.front().Get();
  GameObject* target = first ? first->parent() : nullptr;
  if (target == nullptr) return;
  GameObject* window = StackManager::Instance()->SpawnUIScreen("HelpTipsPopup", false, true);
  if (HelpTipsPopup* tip = window ? window->GetComponent<HelpTipsPopup>() : nullptr) tip->OnPlayHelpTip(1, target);
}

void GameModeSelection::Start() {
  // The routine runs from the first frame of the opened window (the opening itself may switch the copy
  // off and on, which would cancel a call made while it was being built).
  if (!freshCopy_) return;
  // The numbers index ButtonanimatorList: 0 is Classic and 1 is Expert. Multiplayer sits at index
  // 2 and is never drawn.
  rndNo = {0, 1};
  ButtonAnim();
}

void GameModeSelection::OnDisable() {
  // Drops whatever is still pending: the help tip, the next bounce or a help window waiting out
  // its delay.
  CancelInvoke();
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  localeSub_ = 0;
}

// Expert is locked while the unlock frontier is below the start level. With a start of 5, frontier
// 4 shows the locked text with "5" filled in, and frontier 5 shows the open text. Without a
// profile the frontier counts as 1. Pass false for `looks` to refresh the text alone.
void GameModeSelection::ShowExpertState(bool looks) {
  GameObject* expert = gameObject()->Find("SafeArea/btnExpertMode");
  if (expert == nullptr) return;
  MainMenu* menu = MainMenu::Instance();
  const int start = menu ? menu->ExpertMode_StartLevel : 5;
  UserProfile* profile = UserProfile::Instance();
  const int frontier = profile ? profile->LastUnlockLevel() : 1;
  const bool locked = frontier < start;
  if (GameObject* desc = expert->Find("txtExpertDesc")) {
    if (locked) {
      ShowTextById(desc, "txtExpertLockedDesc", std::to_string(start));
    } else {
      ShowTextById(desc, "txtExpertDesc", "");
    }
  }
  // A locale change stops here, because the stripe and the cover carry no text.
  if (!looks) return;
  if (GameObject* open = expert->Find("expert_anim")) open->SetActive(!locked);
  if (GameObject* lockedLook = expert->Find("img_LockedBG")) lockedLook->SetActive(locked);
}

void GameModeSelection::ButtonAnim() {
  // Every 5.1 s one of the two mode buttons plays its attention animation, both once per cycle of two.
  if (rndNo.empty()) rndNo = {0, 1};
  // Draws without replacement. From {0, 1} a draw of position 1 plays Expert and leaves {0}; the
  // next draw must play Classic, and the empty list is then refilled. The 1 s wait here plus the
  // 4.1 s below make up the 5.1 s period, and the first bounce comes 1 s after Start.
  Invoke("ButtonAnim", 1.0f, [this] {
    const int at = random.Range(0, static_cast<int>(rndNo.size()));
    const int index = rndNo[static_cast<std::size_t>(at)];
    rndNo.erase(rndNo.begin() + at);
    if (index < static_cast<int>(ButtonanimatorList.size())) {
      GameObject* button = ButtonanimatorList[static_cast<std::size_t>(index)].Get();
      if (button && button->activeInHierarchy()) {
        if (Animator* a = button->GetComponent<Animator>()) a->SetTrigger("resetTrigger");
      }
    }
    // Scheduled outside the checks above, so a hidden or missing button uses up its turn without
    // ending the cycle.
    Invoke("ButtonAnim", 2.1f + 2.0f, [this] { ButtonAnim(); });
  });
}

void GameModeSelection::OnModePlayButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  StackManager::Instance()->SpawnUIScreen("ModeSelection", false, true);
}

// This handler and the next two take no gate or lock themselves, because the main menu's handlers
// start with their own. Locking input here first would make the menu refuse the same tap. Without
// a main menu the tap does nothing.
void GameModeSelection::OnClassicButtonPressed() {
  if (MainMenu* m = MainMenu::Instance()) m->OnClassicButtonPressed();
}
void GameModeSelection::OnExpertButtonPressed() {
  if (MainMenu* m = MainMenu::Instance()) m->OnExpertButtonPressed();
}
void GameModeSelection::OnMultiPlayerButtonPressed() {
  if (MainMenu* m = MainMenu::Instance()) m->OnMultiplayerButtonPressed();
}

// Input is locked only after the gate and the top-window test have passed, so a refused tap costs
// the player no lock time.
void GameModeSelection::OpenHelp(const char* window) {
  if (!InputController::canInput()) return;
  const std::string top = StackManager::Instance()->PeekScreenName();
  if (top != "MainMenu" && top != "ModeSelection") return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  // The delayed call keeps its own copy of the text, so it does not depend on the caller's pointer
  // staying valid.
  const std::string name = window;
  Invoke("OnModeHelp", Constants::MethodInvokeDelay(),
         [name] { StackManager::Instance()->SpawnUIScreen(name, false, true); });
}

void GameModeSelection::OnClassicModeHelpClicked() { OpenHelp("ClassicModeHelpPopup"); }
void GameModeSelection::OnExpertModeHelpClicked() { OpenHelp("ExpertModeHelpPopup"); }

void GameModeSelection::OnBackButtonPressed() { StackManager::Instance()->OnBackButtonPressed(true); }

namespace {

// The attention animation of a mode button: a short bounce of its scale when "resetTrigger" fires.
std::shared_ptr<AnimatorController> AttentionController() {
  auto clip = std::make_shared<AnimationClip>("Attention", false);
  // Both axes share the same keys, so the button keeps its proportions, and the last key returns
  // to 1 so that repeated bounces leave no change in size.
  clip->Curve("", AnimProperty::ScaleX, {{0, 1}, {0.15f, 1.08f}, {0.3f, 0.97f}, {0.45f, 1}})
      .Curve("", AnimProperty::ScaleY, {{0, 1}, {0.15f, 1.08f}, {0.3f, 0.97f}, {0.45f, 1}});
  auto controller = std::make_shared<AnimatorController>();
  // The trigger can start the bounce from any state. The way back to Idle has no condition, so the
  // button returns without a second trigger.
  controller->Trigger("resetTrigger")
      .State("Idle", nullptr)
      .State("Attention", clip)
      .AnyStateTransition("Attention", {{"resetTrigger"}}, true)
      .Transition("Attention", "Idle", {}, true, 1.0f);
  return controller;
}

std::unique_ptr<GameObject> BuildModeSelection(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  GameModeSelection* screen = root->AddComponent<GameModeSelection>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  AddImage(AddBox(safe, "panel", {520, 700}, {0, 0}), popup::kPanel);
  AddTextById(safe, "txt_title", "txt_modeSelectionTitle", {480, 70}, {0, 280}, 44);
  auto controller = AttentionController();
  struct Mode {
    const char* name;
    const char* label;
    float y;
    Color color;
    void (GameModeSelection::*tap)();
  };
  // The order fixes each button's index in ButtonanimatorList, which ButtonAnim relies on: Classic
  // and Expert must stay first and second. ShowExpertState finds "btnExpertMode" by its name under
  // "SafeArea", so renaming either breaks the locked state.
  const Mode modes[] = {
      {"btnClassicMode", "txtClassicCaps", 160, Color{0.25f, 0.55f, 0.35f, 1}, &GameModeSelection::OnClassicButtonPressed},
      {"btnExpertMode", "txt_RotateCap", 10, Color{0.3f, 0.42f, 0.75f, 1}, &GameModeSelection::OnExpertButtonPressed},
      {"btnMultiplayerMode", "txt_menuMultiplayer", -140, Color{0.85f, 0.5f, 0.2f, 1},
       &GameModeSelection::OnMultiPlayerButtonPressed}};
  for (const Mode& m : modes) {
    Button* b = AddButton(safe, m.name, m.label, {400, 110}, {0, m.y}, m.color);
    b->BindTemplate(screen, m.tap);
    if (GameObject* label = b->gameObject()->Find("Text")) {
      // Raises the label to leave room for the description line that Classic and Expert get at
      // -28.
      RectTransform::Ensure(label)->SetAnchoredPosition({0, 18});
    }
    // Each button has its own Animator, so one can bounce alone, while all three share a single
    // controller.
    b->gameObject()->AddComponent<Animator>()->controller = controller;
    screen->ButtonanimatorList.push_back(b->gameObject());
  }
  GameObject* expert = safe->Find("btnExpertMode");
  // The open look (a bright stripe) and the locked look (a dark cover) of the Expert button.
  GameObject* open = AddBox(expert, "expert_anim", {400, 8}, {0, -51});
  // The stripe is 8 high and centred at -51, so it spans -55 to -47 and sits flush with the lower
  // edge of the 110 high button.
  AddImage(open, Color{0.95f, 0.75f, 0.2f, 1});
  GameObject* locked = AddBox(expert, "img_LockedBG", {400, 110}, {0, 0});
  AddImage(locked, Color{0, 0, 0, 0.45f});
  locked->SetActive(false);
  // The Expert text is left to ShowExpertState, since it depends on progress; the Classic
  // description below is fixed.
  AddValueText(expert, "txtExpertDesc", "txtExpertDesc", {380, 36}, {0, -28}, 22);
  AddTextById(safe->Find("btnClassicMode"), "txtClassicDesc", "txt_classicModeDesc", {380, 36}, {0, -28}, 22);
  // The help buttons share the height of their mode button. At x 230 and 56 wide they span 202 to
  // 258, just clear of the mode button's edge at 200 and inside the panel's edge at 260.
  AddButton(safe, "btnClassicHelp", "txt_helpMark", {56, 56}, {230, 160}, popup::kGold)
      ->BindTemplate(screen, &GameModeSelection::OnClassicModeHelpClicked);
  AddButton(safe, "btnExpertHelp", "txt_helpMark", {56, 56}, {230, 10}, popup::kGold)
      ->BindTemplate(screen, &GameModeSelection::OnExpertModeHelpClicked);
  AddButton(safe, "btnBack", "txt_close", {220, 70}, {0, -290}, popup::kStop)
      ->BindTemplate(screen, &GameModeSelection::OnBackButtonPressed);
  return root;
}

}  // namespace

void RegisterModeSelectionTemplate() { WindowTemplates::Register("ModeSelection", BuildModeSelection); }

}  // namespace pel
