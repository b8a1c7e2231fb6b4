// The pause popup (pause_popup.h).
#include "gameplay/display/pause_popup.h"

#include "kit/art/display_art.h"
#include "gameplay/display/game_play_ui.h"
#include "gameplay/display/level_pause.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "kit/popups/customise_tabs.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_answers.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {

// Holds the level clock while the popup is enabled, and turns each button tap into a gated and,
// for most buttons, delayed action. BuildPausePopup makes the template and binds its buttons to
// the "Pressed" methods; these ask GatedTap first, and the window buttons then Invoke the method
// that works on the window stack. The holding_ flag pairs the pause made here with one resume in
// OnDisable, so no button handler touches the clock itself. The switches are drawn from
// AudioManager's state, which stays the one record of what is on.
void PausePopup::OnEnable() {
  PauseLevelClock();
  holding_ = true;
  UserProfile* profile = UserProfile::Instance();
  // In a match the shop button is hidden and the panel is cut from the template's height of 600 to
  // 400; its width of 480 is kept by passing the current x back.
  if (profile && profile->GetGameType() == GameType::MultiplayerMode) {
    if (GameObject* shop = SpotShop.Get()) shop->SetActive(false);
    if (RectTransform* rt = mainContent.Get() ? mainContent->GetComponent<RectTransform>() : nullptr)
      rt->SetSizeDelta({rt->sizeDelta().x, kMatchPanelHeight});
  }
  if (GamePlayUI* display = GamePlayUI::Instance(); display && display->art())
    ApplyDisplayPictures(gameObject(), *display->art());
  // Zero seconds puts the knobs in place at once, so opening the popup shows no sliding switch.
  DrawSwitch(tSound.Get(), AudioManager::isSoundEnabled(), 0);
  DrawSwitch(tMusic.Get(), AudioManager::isMusicEnabled(), 0);
}

void PausePopup::OnDisable() {
  // A disable without a matching enable must not release a clock this popup never held. The flag
  // drops before the resume, so a second call returns here.
  if (!holding_) return;
  holding_ = false;
  ResumeLevelClock();
}

// Points the copied handles at the copy's own objects instead of the template's. A new handle
// field must join this list, or a clone would keep acting on the object it was copied from.
void PausePopup::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&tSound, &tMusic, &SpotShop, &mainContent}) map.Remap(*h);
}

void PausePopup::DrawSwitch(GameObject* toggle, bool on, float seconds) {
  DrawOnOffSwitch(toggle, on, seconds, onBadge, offBadge);
}

// The arguments swap places on the way to AcceptPopupTap. A false result means the tap was
// refused, and callers then do nothing.
bool PausePopup::GatedTap(bool closeSound, float lock) { return AcceptPopupTap(lock, closeSound); }

void PausePopup::OnSoundBtnPressed() {
  if (!GatedTap(false, 1.0f)) return;
  // The state has not flipped yet, so its opposite is what the knob must show: with sound on, the
  // switch slides to off here and SoundManage makes that true 0.5 s later.
  DrawSwitch(tSound.Get(), !AudioManager::isSoundEnabled(), kSwitchSeconds);
  Invoke("SoundManage", 0.5, [this] { SoundManage(); });
}

void PausePopup::SoundManage() { AudioManager::ToggleSoundStatus(); }

void PausePopup::OnMusicBtnPressed() {
  if (!GatedTap(false, 1.0f)) return;
  // Drawn before the toggle for a reason: after it, the negation would give the old state and the
  // knob would stay put.
  DrawSwitch(tMusic.Get(), !AudioManager::isMusicEnabled(), kSwitchSeconds);
  AudioManager::ToggleMusicStatus();
}

void PausePopup::OnCloseButtonPressed() {
  if (GatedTap(true)) Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

void PausePopup::OnPlayButtonPressed() {
  if (GatedTap(true)) Invoke("OnPlayButton", Constants::MethodInvokeDelay(), [this] { OnPlayButton(); });
}

void PausePopup::OnEpisodeButtonPressed() {
  if (GatedTap(true)) Invoke("OnEpisodeButton", Constants::MethodInvokeDelay(), [this] { OnEpisodeButton(); });
}

void PausePopup::OnSpotShopButtonPressed() {
  if (GatedTap(true)) Invoke("OnSpotShopButton", Constants::MethodInvokeDelay(), [this] { OnSpotShopButton(); });
}

void PausePopup::OnCloseButton() {
  StackManager* stack = StackManager::Instance();
  // The call arrives after a delay, and another window may be on top by then; without this test
  // the back step would close that one instead.
  if (stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

// Resuming is just closing: the clock is released by OnDisable, so nothing more is needed here.
void PausePopup::OnPlayButton() { OnCloseButton(); }

void PausePopup::OnEpisodeButton() {
  StackManager* stack = StackManager::Instance();
  // Both back steps below count on this popup being on top, so a late call with another window
  // there does nothing.
  if (stack->PeekScreen() != gameObject()) return;
  stack->OnBackButtonPressed(true);  // this popup
  GameObject* level = stack->PeekScreen();
  // With the popup gone, the level window must be next. If it is not, the method stops with only
  // the popup closed.
  if (level == nullptr || level->name() != "Gameplay") return;
  // Marked before the back step, so the flow already knows the home button was used when the level
  // window closes.
  if (auto* flow = level->GetComponent<GameplayFlow>()) flow->MarkHomeButtonPressed();
  stack->OnBackButtonPressed(true);  // the level window, routed to the menu
  UserProfile* profile = UserProfile::Instance();
  // A match may end the back step on some other screen; the menu is then opened here, but not a
  // second time if it is already on top.
  if (profile && profile->GetGameType() == GameType::MultiplayerMode && stack->PeekScreenName() != "MainMenu")
    stack->SpawnUIScreen("MainMenu", false, true);
}

void PausePopup::OnSpotShopButton() {
  // The pause popup is not closed first, so it stays on the stack beneath the shop. A null window
  // skips the tab choice.
  if (GameObject* w = StackManager::Instance()->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false))
    CustomiseTabs::Choose(*w, Origin::none);
}

namespace {

// An on/off switch whose knob is drawn as a disc.
GameObject* AddSwitch(GameObject* parent, const std::string& name, Vec2 pos) {
  GameObject* toggle = AddOnOffSwitch(parent, name, pos);
  // The path must match the children AddOnOffSwitch makes, since the result is used without a
  // check.
  toggle->Find("btnOn/btnOn_sliced")->AddComponent<DisplayPictureTag>()->picture = DisplayPicture::Disc;
  return toggle;
}

// Builds the template tree and hands its ownership to the caller. The handles stored on the popup
// here refer to template objects until RemapReferences runs on a copy.
std::unique_ptr<GameObject> BuildPausePopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  PausePopup* popup = root->AddComponent<PausePopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 600}, popup::kPanel);
  popup->mainContent = content;
  AddTextById(content, "txt_title", "txt_pausedTitle", {300, 70}, {0, 240}, 44);
  AddButton(content, "btnClose", "txt_close", {110, 50}, {170, 250}, popup::kStop)
      ->BindTemplate(popup, &PausePopup::OnCloseButtonPressed);
  AddTextById(content, "txt_sound", "txt_sound", {220, 56}, {-90, 150}, 32);
  GameObject* sound = AddSwitch(content, "tSound", {120, 150});
  sound->GetComponent<Button>()->BindTemplate(popup, &PausePopup::OnSoundBtnPressed);
  popup->tSound = sound;
  AddTextById(content, "txt_music", "txt_music", {220, 56}, {-90, 70}, 32);
  GameObject* music = AddSwitch(content, "tMusic", {120, 70});
  music->GetComponent<Button>()->BindTemplate(popup, &PausePopup::OnMusicBtnPressed);
  popup->tMusic = music;
  // The three large buttons sit 95 apart (-30, -125, -220) and are 76 high, which leaves a gap of
  // 19 between them.
  AddButton(content, "btnResume", "txt_resume", {300, 76}, {0, -30}, popup::kGo)
      ->BindTemplate(popup, &PausePopup::OnPlayButtonPressed);
  AddButton(content, "btnHome", "txt_home", {300, 76}, {0, -125}, popup::kStop)
      ->BindTemplate(popup, &PausePopup::OnEpisodeButtonPressed);
  Button* shop = AddButton(content, "SpotShop", "txt_theme", {300, 76}, {0, -220}, Color{0.45f, 0.35f, 0.65f, 1});
  shop->BindTemplate(popup, &PausePopup::OnSpotShopButtonPressed);
  popup->SpotShop = shop->gameObject();
  return root;
}

}  // namespace

void RegisterPausePopupTemplate() { WindowTemplates::Register("PausePopup", BuildPausePopup); }

}  // namespace pel
