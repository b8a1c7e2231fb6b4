// The templates of the settings window, its toast, the brightness popup and the small windows its rows
// open (settings_popup.h).
#include <string>

#include "platform/engine/game_object.h"
#include "kit/palette.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/clipper.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "settings/audio_replace_manager.h"
#include "settings/select_language.h"
#include "settings/settings_popup.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/popup_transitions.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

namespace {

// Builds windows as object trees in code and registers a builder for each name, so a window can be
// made when its name is asked for. Each window builder sets up a root with its component, a
// dimmer, a safe area and a content panel, then binds the buttons to methods of that component.
// The settings builder also fills the handles that SettingsPopup later uses to show, hide and move
// rows, so its tree and those handles must stay in step. ShowToast works on a live window instead
// and adds the toast when it is first needed.
constexpr Vec2 kCentre{0.5f, 0.5f};
// Shared by the rows, their buttons and the scroll view, so a row is exactly as wide as the view
// that masks it.
constexpr float kRowWidth = 520, kRowHeight = 72;

// A row of the list: a fixed height in the vertical layout.
GameObject* AddRow(GameObject* list, const std::string& name) {
  GameObject* row = AddBox(list, name, {kRowWidth, kRowHeight});
  // The list's layout takes the row's height from here.
  row->AddComponent<LayoutElement>()->preferredHeight = kRowHeight;
  return row;
}

// A row with a label and a switch bound to `handler`.
GameObject* AddSwitchRow(GameObject* list, SettingsPopup* popup, const std::string& row, const std::string& textId,
                         const std::string& switchName, void (SettingsPopup::*handler)()) {
  GameObject* r = AddRow(list, row);
  AddImage(r, palette::kRow);
  // Measured from the row's centre, the label runs from -250 to 90. That leaves 10 units at the
  // row's left edge and keeps it clear of the switch centred at 180.
  Text* label = AddTextById(r, "txt_label", textId, {340, kRowHeight}, {-80, 0}, 30);
  label->alignment = TextAnchor::MiddleLeft;
  GameObject* toggle = AddOnOffSwitch(r, switchName, {180, 0});
  // Relies on AddOnOffSwitch giving its object a Button.
  toggle->GetComponent<Button>()->BindTemplate(popup, handler);
  // The switch is returned, not the row, because DrawSwitch works on it; a caller that needs the
  // row takes its parent.
  return toggle;
}

// A row that is one button with its label.
GameObject* AddButtonRow(GameObject* list, SettingsPopup* popup, const std::string& row, const std::string& button,
                         const std::string& textId, void (SettingsPopup::*handler)()) {
  GameObject* r = AddRow(list, row);
  // The button is as large as the row, so a tap anywhere on the row counts.
  Button* b = AddButton(r, button, textId, {kRowWidth, kRowHeight}, {0, 0}, palette::kRow);
  b->BindTemplate(popup, handler);
  // The row is returned, so hiding or moving it acts on the list entry and leaves no gap.
  return r;
}

// The caller owns the returned tree. The component is added before any row, since the rows bind
// their handlers to it.
std::unique_ptr<GameObject> BuildSettingsPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  SettingsPopup* popup = root->AddComponent<SettingsPopup>();
  // Loaded while the template is built, so a tap does not have to wait for the clip.
  popup->buttonSwapSound = UIAudioController::LoadClip("Sounds/ButtonSwap");
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {580, 1040}, popup::kPanel);
  // Landscape shows about 800 canvas units of height: the panel keeps within them, its rows scrolling.
  PlaceForOrientations(content, kCentre, {0, 0}, {580, 1040}, kCentre, {0, 0}, {1400, 760});
  // The title keeps near the panel's top edge in both layouts: 470 of 520 units above the centre
  // in portrait, 320 of 380 in landscape.
  PlaceByOrientation(AddTextById(content, "txt_title", "txt_menuSettings", {360, 70}, {0, 470}, 44)->gameObject(),
                     {0, 470}, {0, 320});
  Button* close = AddButton(content, "btnClose", "txt_close", {120, 54}, {210, 470}, popup::kStop);
  close->BindTemplate(popup, &SettingsPopup::OnCloseButtonPressed);
  // In landscape the button reaches from 550 to 670, inside the panel's right edge at 700.
  PlaceByOrientation(close->gameObject(), {210, 470}, {610, 320});

  // The scrolling list of rows: a masked view over a content that grows with its rows.
  GameObject* view = AddBox(content, "ScrollView", {kRowWidth, 770});
  // In portrait the view runs from 425 down to -345, just above the user id, whose top is at -355.
  // In landscape it takes the left side, from -560 to -40, and the id, copy button and version
  // stand to its right.
  PlaceForOrientations(view, kCentre, {0, 40}, {kRowWidth, 770}, kCentre, {-300, -40}, {kRowWidth, 600});
  view->AddComponent<RectMask>();
  AddImage(view, Color{0, 0, 0, 0.15f});
  ScrollRect* scroll = AddVerticalScrollContent(view, "Content", 8);
  GameObject* list = scroll->content.Get()->gameObject();
  // Off from the start, as OnEnable expects; its delayed EnableScroll turns scrolling on.
  scroll->SetEnabled(false);
  // This must be the view and not the list inside it, because OnEnable looks for the ScrollRect on
  // this object.
  popup->scrollContent = view;

  popup->tSound = AddSwitchRow(list, popup, "SoundRow", "txt_sound", "tSound", &SettingsPopup::OnSoundBtnPressed);
  popup->tMusic = AddSwitchRow(list, popup, "MusicRow", "txt_music", "tMusic", &SettingsPopup::OnMusicBtnPressed);
  popup->tEmoji = AddSwitchRow(list, popup, "Emoji", "txt_settingsEmoji", "tEmoji", &SettingsPopup::OnEmojiBtnPressed);
  // The handle needs the whole row, so that hiding emoji takes the label away with the switch.
  popup->Emoji = popup->tEmoji->parent();
  AddButtonRow(list, popup, "LanguageRow", "btnLanguage", "txt_settingsLanguage",
               &SettingsPopup::OnLanguageChangeButtonPressed);
  // Personalised ads and legal stand here in the template; each showing moves them to the end.
  popup->AdsPersonalize = AddButtonRow(list, popup, "AdsPersonalize", "btnPersonalize", "txt_settingsPersonalize",
                                       &SettingsPopup::OnPersonalizeClick);
  popup->Legal = AddButtonRow(list, popup, "Legal", "btnLegal", "txt_settingsLegal", &SettingsPopup::OnLegalButtonClick);
  popup->Profile = AddButtonRow(list, popup, "Profile", "btnEditProfile", "txt_settingsEditProfile",
                                &SettingsPopup::OnEditProfileButtonPressed);
  // The login row: the social-network button with its two faces and its line, the hidden sign-in
  // button of the other platform, and the note under it.
  GameObject* loginRow = AddRow(list, "LoginRow");
  Button* fb = AddButton(loginRow, "btnFacebook", "txt_settingsLogin", {kRowWidth, kRowHeight}, {0, 0},
                         Color{0.23f, 0.35f, 0.6f, 1});
  fb->BindTemplate(popup, &SettingsPopup::OnLoginToFacebookButtonPressed);
  GameObject* fbObject = fb->gameObject();
  // The button's own label serves twice: as the login face, and as the sign by which
  // OnLoginResponse knows that the row exists.
  popup->loginText = fbObject->Find("Text");
  popup->fbLogin = popup->loginText;
  // The logout face lies exactly over the login face, so one of the two has to be hidden at any
  // time.
  popup->fbLogout = AddTextById(fbObject, "fbLogout", "txt_settingsLogout", {kRowWidth, kRowHeight}, {0, 0}, 32)->gameObject();
  // Hidden until SetUpLoginRow or a login response picks the face.
  popup->fbLogout->SetActive(false);
  // With a row height of 72 the line's y is -36 + 4 = -32, just above the button's lower edge.
  GameObject* line = AddBox(fbObject, "imgLine_sliced", {kRowWidth - 40, 3}, {0, -kRowHeight / 2 + 4});
  // Not a raycast target, so a tap on the line still reaches the button.
  AddImage(line, Color{1, 1, 1, 0.35f})->raycastTarget = false;
  popup->fbButton = fbObject;
  // It fills the same rectangle as the social-network button and would cover it, so it starts
  // hidden.
  Button* apple = AddButton(loginRow, "btnApple", "txt_settingsLogin", {kRowWidth, kRowHeight}, {0, 0}, palette::kRow);
  apple->BindTemplate(popup, &SettingsPopup::OnAppleLoginButtonPressed);
  apple->gameObject()->SetActive(false);
  popup->AppleSignInButton = apple->gameObject();
  // A row of its own below the login row, which is why SetUpLoginRow hides it through its own
  // handle.
  GameObject* note = AddRow(list, "LoginNote");
  AddTextById(note, "txt_note", "txt_settingsLoginNote", {kRowWidth, kRowHeight}, {0, 0}, 24);
  popup->settingObj = note;
  AddButtonRow(list, popup, "SupportRow", "btnSupport", "txt_settingsSupport", &SettingsPopup::OnSupportButtonPressed);
  AddButtonRow(list, popup, "RateRow", "btnRateUs", "txt_menuRateUs", &SettingsPopup::OnRateUsButtonPressed);
  AddButtonRow(list, popup, "ShareRow", "btnShare", "txt_settingsShare", &SettingsPopup::OnShareButtonPressed);
  AddButtonRow(list, popup, "MoreGamesRow", "btnMoreGames", "txt_menuMoreGames", &SettingsPopup::OnMoreGamesButtonPressed);

  // The developer row of the sound replacement tool (hidden outside development builds).
  popup->DevSounds = AddButtonRow(list, popup, "DevSoundsRow", "btnSounds", "txt_settingsDevSounds",
                                  &SettingsPopup::OnReplaceSoundsButtonPressed);

  // The user id with its copy button, and the version.
  GameObject* uid = AddBox(content, "txtUID", {540, 60}, {0, -385});
  // In landscape the id runs from 50 to 670, leaving 90 units between it and the list.
  PlaceForOrientations(uid, kCentre, {0, -385}, {540, 60}, kCentre, {360, 100}, {620, 60});
  Text* uidText = uid->AddComponent<Text>();
  uidText->fontSize = 20;
  uidText->alignment = TextAnchor::MiddleCenter;
  popup->txtUID = uid;
  Button* copy = AddButton(content, "btnCopy", "txt_settingsCopy", {160, 54}, {-120, -455}, popup::kGo);
  copy->BindTemplate(popup, &SettingsPopup::OnCopyToClipboardButton);
  // In landscape the id, this button and the version form a column at x 360, 90 units apart: 100,
  // 10 and -80.
  PlaceByOrientation(copy->gameObject(), {-120, -455}, {360, 10});
  GameObject* version = AddBox(content, "txtAppVersion", {260, 40}, {120, -455});
  // In portrait the version shares a line with the copy button: the button ends at -40 and the
  // version starts at -10.
  PlaceByOrientation(version, {120, -455}, {360, -80});
  Text* versionText = version->AddComponent<Text>();
  versionText->fontSize = 22;
  versionText->alignment = TextAnchor::MiddleCenter;
  versionText->color = Color{1, 1, 1, 0.7f};
  popup->txtAppVersion = version;
  return root;
}

// The toast: fills the window; its picture "img-bg" with the text stands above the centre.
GameObject* BuildCustomToast(GameObject* parent) {
  GameObject* toast = parent->CreateChild("CustomToast");
  RectTransform* rt = RectTransform::Ensure(toast);
  // Anchors in opposite corners with a zero size delta make the toast as large as its parent,
  // whatever that size is.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  GameObject* bg = AddBox(toast, "img-bg", {460, 70});
  // Neither the picture nor its text takes taps, so the buttons beneath stay usable while the
  // toast is up.
  AddImage(bg, Color{0.08f, 0.08f, 0.1f, 0.85f})->raycastTarget = false;
  Text* text = AddBox(bg, "txt_toast", {440, 60})->AddComponent<Text>();
  text->fontSize = 26;
  text->alignment = TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return toast;
}

// The windows the rows open until their own screens exist: a title, a line and a close button.
class SettingsStandInWindow : public ComponentT<SettingsStandInWindow> {
 public:
  void OnCloseButtonPressed() {
    // The same gate as the other close buttons; a refused tap does not close the window.
    if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
  }
};

// The pointers refer to string literals, which live as long as the program, so a copied entry
// stays valid.
struct StandIn {
  const char* window;
  const char* title;
  const char* line;
};

// A new entry here is enough to get a window; the registration loop builds each one from its
// texts.
constexpr StandIn kStandIns[] = {
    {"SupportPopup", "txt_settingsSupport", "txt_standInSupportLine"},
    {"DisconnectingFromFacebookPopup", "txt_settingsLogout", "txt_standInDisconnectLine"},
};

std::unique_ptr<GameObject> BuildStandIn(const StandIn& s, const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* window = root->AddComponent<SettingsStandInWindow>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 420}, popup::kPanel);
  AddTextById(content, "txt_title", s.title, {460, 70}, {0, 140}, 40);
  // The message may be longer than the 440 units of its box, so it wraps.
  AddTextById(content, "txt_message", s.line, {440, 160}, {0, 10}, 28)->wrap = true;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -140}, popup::kStop)
      ->BindTemplate(window, &SettingsStandInWindow::OnCloseButtonPressed);
  return root;
}

std::unique_ptr<GameObject> BuildBrightnessPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* popup = root->AddComponent<BrightnessPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {460, 300}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_brightness", {420, 70}, {0, 70}, 40);
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -70}, popup::kStop)
      ->BindTemplate(popup, &BrightnessPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

void SettingsPopup::ShowToast(const std::string& text) {
  GameObject* window = gameObject();
  // The toast is recognised by its object name, so BuildCustomToast must keep using the same one.
  GameObject* toast = window->Find("CustomToast");
  if (toast == nullptr) {
    toast = BuildCustomToast(window);
    toast->SetLocalScale({1, 1, 1});
    RectTransform* rt = toast->GetComponent<RectTransform>();
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    // The builder leaves the picture at the centre; the lift to kToastY happens here, once for
    // each toast built.
    if (GameObject* bg = toast->Find("img-bg")) bg->GetComponent<RectTransform>()->SetAnchoredPosition3D({0, kToastY, 0});
  }
  // The text is set on a reused toast too, so a newer message replaces the one still showing.
  if (Text* t = toast->Find("img-bg/txt_toast") ? toast->Find("img-bg/txt_toast")->GetComponent<Text>() : nullptr)
    t->SetText(text);
  // One toast at a time: a second copy while it is shown keeps it up for the full time again.
  CancelInvoke("HideToast");
  Handle<GameObject> shown = toast;
  // If a second toast is asked for 1 s after the first, it goes at 2.5 s and not at 1.5 s. The
  // handle makes the timer harmless when the toast has already been destroyed with its window.
  Invoke("HideToast", kToastSeconds, [shown] {
    if (GameObject* t = shown.Get()) t->engine()->Destroy(t);
  });
}

void RegisterSettingsWindowTemplates() {
  WindowTemplates::Register("SettingsPopup", BuildSettingsPopup);
  WindowTemplates::Register("BrightnessPopup", BuildBrightnessPopup);
  RegisterSelectLanguageTemplate();
  RegisterReplaceSoundsTemplate();
  for (const StandIn& s : kStandIns) {
    if (WindowTemplates::Has(s.window)) continue;
    // The entry is captured by value, so the stored builder does not depend on the loop's
    // reference.
    WindowTemplates::Register(s.window, [s](const std::string& name) { return BuildStandIn(s, name); });
  }
}

}  // namespace pel
