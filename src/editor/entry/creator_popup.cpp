// The developer popup "CreatorPopup" (creator_popup.h).
#include "editor/entry/creator_popup.h"

#include "kit/popups/popup_parts.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets/input_field.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel::editor {
namespace {

// Turns a typed level text into the profile's current level and variant, and keeps the popup's
// field and switch in step with the profile. Typing goes through onValueChang to ApplyLevelText,
// and OnDisable applies the field's text again as the popup goes away. The step buttons read the
// field, compute the neighbouring level, and write it both to the profile and back into the field.
// Enabling the popup refills the field and redraws the switch from the profile. The builder at the
// end makes the template and binds its widgets to these handlers.
constexpr int kMaxLevel = 100000;

// Gives none for text that is no integer as well as for numbers out of range, such as 0 or 100001,
// so callers need only one test.
std::optional<int> LevelOf(std::string_view text) {
  const std::optional<int> n = ParseInt32(text);
  if (!n || *n < 1 || *n > kMaxLevel) return std::nullopt;
  return n;
}

}  // namespace

// Parts after the second are dropped: "12_h_x" is cut at the first "_", the rest "h_x" is cut
// again at its own "_", and the result is level 12 with variant "_h". The two halves are judged
// separately, so "abc_h" gives a variant and no level.
CreatorLevelText ReadCreatorLevelText(std::string_view text) {
  CreatorLevelText out;
  const std::size_t cut = text.find('_');
  if (cut == std::string_view::npos) {
    out.level = LevelOf(text);
    return out;
  }
  std::string_view rest = text.substr(cut + 1);
  out.variant = "_" + std::string(rest.substr(0, rest.find('_')));
  out.level = LevelOf(text.substr(0, cut));
  return out;
}

std::optional<int> SteppedCreatorLevel(std::string_view text, int step) {
  const std::optional<int> level = LevelOf(text.substr(0, text.find('_')));
  if (!level) return std::nullopt;
  // The range check in LevelOf keeps the sum far from overflow. A step back from 1 stays at 1 and
  // a step on from 100000 stays at 100000.
  return std::max(1, std::min(kMaxLevel, *level + step));
}

// Writes only the parts that were read. A plain number leaves loadedLevelType alone; clearing it
// is left to Step.
void CreatorPopup::ApplyLevelText(std::string_view text) {
  const CreatorLevelText read = ReadCreatorLevelText(text);
  if (read.variant)
    if (UserProfile* p = UserProfile::Instance()) p->loadedLevelType = *read.variant;
  if (read.level) UserProfile::SetCurrentLevel(*read.level);
}

void CreatorPopup::onValueChang() {
  const InputField* field = inputField.Get();
  const std::string text = field ? field->text() : std::string();
  Log("CreatorPopup", "called : " + text);
  ApplyLevelText(text);
}

void CreatorPopup::OnDisable() {
  if (const InputField* field = inputField.Get()) ApplyLevelText(field->text());
}

void CreatorPopup::SetOnStartUI() {
  // Filled without notice, so that showing the popup does not run onValueChang as if the developer
  // had typed.
  if (InputField* field = inputField.Get()) field->SetTextWithoutNotify(std::to_string(UserProfile::CurrentLevel()));
  const UserProfile* p = UserProfile::Instance();
  // Without a profile the switch is drawn as off.
  ButtonAnim(persistentSwitch.Get(), p && p->LoadPersistant, 0);
}

void CreatorPopup::ButtonAnim(GameObject* t, bool status, float delay) { DrawOnOffSwitch(t, status, delay, onBadge, offBadge); }

void CreatorPopup::OnSoundBtnPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  UserProfile* p = UserProfile::Instance();
  if (!p) return;
  // IsEpisodeAvailable is set to the opposite of LoadPersistant on each flip, so the two must be
  // changed together. The switch is drawn last, from the new value.
  p->LoadPersistant = !p->LoadPersistant;
  Constants::IsEpisodeAvailable = !p->LoadPersistant;
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(buttonSwapSound);
  ButtonAnim(persistentSwitch.Get(), p->LoadPersistant, kSwitchSeconds);
}

// A refused tap schedules nothing. An accepted one runs OnPreButton after the invoke delay, so the
// field is read then and not at the moment of the tap.
void CreatorPopup::OnPreButtonPressed() {
  if (AcceptPopupTap(kTapLock, true)) Invoke("OnPreButton", Constants::MethodInvokeDelay(), [this] { OnPreButton(); });
}

void CreatorPopup::OnNextButtonPressed() {
  if (AcceptPopupTap(kTapLock, true)) Invoke("OnNextButton", Constants::MethodInvokeDelay(), [this] { OnNextButton(); });
}

void CreatorPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(kTapLock, true)) Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

// Does nothing at all when the text holds no level. From "12_h" a step on shows "13" and clears
// the variant, because the new text no longer carries one; if it stayed, the profile would pair
// level 13 with "_h", and applying "13" on disable would not remove it.
void CreatorPopup::Step(int step) {
  InputField* field = inputField.Get();
  if (!field) return;
  const std::string text = field->text();
  const std::optional<int> level = SteppedCreatorLevel(text, step);
  if (!level) return;
  if (text.find('_') != std::string::npos)
    if (UserProfile* p = UserProfile::Instance()) p->loadedLevelType.clear();
  UserProfile::SetCurrentLevel(*level);
  field->SetTextWithoutNotify(std::to_string(*level));
}

void CreatorPopup::OnPreButton() { Step(-1); }
void CreatorPopup::OnNextButton() { Step(+1); }

void CreatorPopup::OnCloseButton() {
  if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
}

// The builder sets these handles to the template's own children; a clone has to point at its
// copies instead.
void CreatorPopup::RemapReferences(const CloneMap& map) {
  map.Remap(inputField);
  map.Remap(persistentSwitch);
}

namespace {

std::unique_ptr<GameObject> BuildCreatorPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  CreatorPopup* popup = root->AddComponent<CreatorPopup>();
  popup->buttonSwapSound = UIAudioController::LoadClip("Sounds/ButtonSwap");
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 480}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_creatorTitle", {480, 70}, {0, 180}, 42);
  AddTextById(content, "txt_level", "txt_creatorLevel", {400, 44}, {0, 110}, 28);
  // The level field: what is typed is the developer's (a number with an optional "_" suffix).
  GameObject* fieldBox = AddBox(content, "inputField", {200, 64}, {0, 50});
  AddImage(fieldBox, Color{0.95f, 0.95f, 0.97f, 1});
  GameObject* typedObject = AddBox(fieldBox, "Text", {180, 56});
  Text* typed = typedObject->AddComponent<Text>();
  typed->fontSize = 30;
  typed->color = Color{0.1f, 0.1f, 0.15f, 1};
  typed->alignment = TextAnchor::MiddleCenter;
  // The label lies over the field's box and must not catch the taps meant for the input field.
  typed->raycastTarget = false;
  auto* field = fieldBox->AddComponent<InputField>();
  field->textComponent = typed;
  // The highest level takes six characters and the "_" a seventh, which leaves five for the
  // variant's name.
  field->characterLimit = 12;
  field->onValueChanged.BindTemplate(popup, &CreatorPopup::OnFieldChanged);
  popup->inputField = field;
  AddButton(content, "btnPre", "txt_creatorPrevious", {90, 64}, {-160, 50}, popup::kGo)
      ->BindTemplate(popup, &CreatorPopup::OnPreButtonPressed);
  AddButton(content, "btnNext", "txt_creatorNext", {90, 64}, {160, 50}, popup::kGo)
      ->BindTemplate(popup, &CreatorPopup::OnNextButtonPressed);
  AddTextById(content, "txt_persistent", "txt_creatorDataFolder", {300, 60}, {-80, -60}, 26)->wrap = true;
  GameObject* toggle = AddOnOffSwitch(content, "btnPersistent", {170, -60});
  toggle->GetComponent<Button>()->BindTemplate(popup, &CreatorPopup::OnSoundBtnPressed);
  popup->persistentSwitch = Handle<GameObject>(toggle);
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -180}, popup::kStop)
      ->BindTemplate(popup, &CreatorPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

// The developer switch is read at the moment of this call; turning it on later registers nothing
// until the function is called again.
void RegisterEditorWindows() {
  if (!Constants::difficultyGUI) return;
  WindowTemplates::Register("CreatorPopup", BuildCreatorPopup);
}

}  // namespace pel::editor
