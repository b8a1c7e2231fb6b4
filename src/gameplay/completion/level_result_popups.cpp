// The stand-in level result popups: see level_result_popups.h.
#include "gameplay/completion/level_result_popups.h"

#include <string>

#include "gameplay/window/gameplay.h"
#include "platform/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr Color kPanel{0.16f, 0.2f, 0.32f, 1};
constexpr Color kGo{0.25f, 0.55f, 0.35f, 1};
constexpr Color kStop{0.75f, 0.3f, 0.25f, 1};
constexpr Color kStarOn{1.0f, 0.8f, 0.2f, 1};
constexpr Color kStarOff{1, 1, 1, 0.2f};
constexpr float kTapLock = 0.7f;

void SetFormatted(GameObject* o, std::string_view id, const std::string& value) {
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  if (!t) return;
  std::string text = BuiltInEnglishText(id);
  if (const auto at = text.find("###"); at != std::string::npos) text.replace(at, 3, value);
  t->SetText(text);
  LocalizationExtention::setFormattedTextWithID(t, id, TextFormation("###", value));
}

// A text the popup sets itself (a formatted text by id, when it is shown).
GameObject* ValueText(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, int fontSize) {
  GameObject* o = AddBox(parent, name, size, pos);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return o;
}

// Closes the popup on top and, the level being completed, the level window under it; opens home.
void GoHome() {
  StackManager* stack = StackManager::instance.Get();
  if (stack) stack->OnBackButtonPressed(true);
}

}  // namespace

void LevelCompletedPopupAB::OnEnable() {
  instance_ = this;
  UserProfile* profile = UserProfile::instance.Get();
  const Gameplay* level = Gameplay::Instance();
  const int stars = profile ? profile->Star : 1;
  if (GameObject* c = StarContainer.Get())
    for (int i = 1; i <= 3; ++i)
      if (GameObject* star = c->Find("Star_" + std::to_string(i)))
        if (Image* img = star->GetComponent<Image>()) img->color = i <= stars ? kStarOn : kStarOff;
  if (GameObject* c = StarContainer.Get()) SetFormatted(c->Find("txt_stars"), "txt_stars", std::to_string(stars));
  SetFormatted(EarnedCoins.Get(), "txt_earnedCoins", std::to_string(level ? level->lastCoinsPaid : 0));
  // The completion saved the coins without announcing them; the balances on screen catch up now that the
  // popup shows what was paid.
  if (profile) profile->setTotalCoinsFromDataBase();
}

void LevelCompletedPopupAB::OnDisable() {
  if (instance_.Get() == this) instance_ = Handle<LevelCompletedPopupAB>();
}

void LevelCompletedPopupAB::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&StarContainer, &EarnedCoins, &NextBtn, &HomeBtn}) map.Remap(*h);
}

void LevelCompletedPopupAB::OnNextLevelButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
  Invoke("OnNextLevelButton", Constants::MethodInvokeDelay(), [this] { OnNextLevelButton(); });
}

void LevelCompletedPopupAB::OnNextLevelButton() {
  StackManager* stack = StackManager::instance.Get();
  Gameplay* level = Gameplay::Instance();
  UserProfile* profile = UserProfile::instance.Get();
  if (!stack || stack->PeekScreen() != gameObject() || !level || !profile) return;
  const GameModes mode = profile->GetGameMode();
  int next = UserProfile::CurrentLevel();
  if (mode != GameModes::DailyChallangeMode) {
    next += 1;
    if (next > profile->GetTotalLevelsInMode(mode)) {
      // The mode has no next level yet (its "more levels coming soon" notice is not built): home.
      Log("LevelCompletedPopupAB", "no level " + std::to_string(next) + " in this mode; back home");
      GoHome();
      return;
    }
  }
  stack->DeSpawnUIScreen(0);  // this popup
  level->levelCompleted = false;
  UserProfile::SetCurrentLevel(next);
  level->NextLevelFromLevelComplete();
}

void LevelCompletedPopupAB::OnHomeButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
  GoHome();
}

void LevelFailedPopupAB::OnHomeButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
  GoHome();
}

namespace {

std::unique_ptr<GameObject> BuildLevelCompleted(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelCompletedPopupAB* popup = root->AddComponent<LevelCompletedPopupAB>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 560}, kPanel);
  AddTextById(content, "txt_title", "txt_levelCompleteTitle", {460, 80}, {0, 210}, 44);
  GameObject* stars = AddBox(content, "StarContainer", {420, 140}, {0, 90});
  for (int i = 1; i <= 3; ++i) {
    GameObject* star = AddBox(stars, "Star_" + std::to_string(i), {90, 90}, {static_cast<float>(i - 2) * 120.0f, 20});
    AddImage(star, kStarOff)->raycastTarget = false;
  }
  ValueText(stars, "txt_stars", {300, 40}, {0, -50}, 28);
  popup->StarContainer = stars;
  popup->EarnedCoins = ValueText(content, "EarnedCoins", {400, 50}, {0, -20}, 34);
  Button* next = AddButton(content, "NextBtn", "txt_next", {300, 80}, {0, -120}, kGo);
  next->BindTemplate(popup, &LevelCompletedPopupAB::OnNextLevelButtonPressed);
  popup->NextBtn = next->gameObject();
  Button* home = AddButton(content, "btnHome", "txt_home", {300, 80}, {0, -220}, kStop);
  home->BindTemplate(popup, &LevelCompletedPopupAB::OnHomeButtonPressed);
  popup->HomeBtn = home->gameObject();
  return root;
}

std::unique_ptr<GameObject> BuildLevelFailed(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelFailedPopupAB* popup = root->AddComponent<LevelFailedPopupAB>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 320}, kPanel);
  AddTextById(content, "txt_title", "txt_levelFailedTitle", {440, 80}, {0, 80}, 44);
  AddButton(content, "btnHome", "txt_home", {300, 80}, {0, -60}, kStop)
      ->BindTemplate(popup, &LevelFailedPopupAB::OnHomeButtonPressed);
  return root;
}

}  // namespace

void RegisterLevelResultWindowTemplates() {
  WindowTemplates::Register("LevelCompletedPopupAB", BuildLevelCompleted);
  WindowTemplates::Register("LevelFailedPopupAB", BuildLevelFailed);
}

}  // namespace pel
