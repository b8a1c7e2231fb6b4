// The profile editor (edit_profile_popup.h).
#include "customise/profile/edit_profile_popup.h"

#include <algorithm>

#include "kit/art/customise_art.h"
#include "customise/customize_shop_popup.h"
#include "customise/profile/refused_characters_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/input_field.h"
#include "kit/popups/popup_parts.h"
#include "kit/services/tournament_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {

// Runs the profile editor: it shows the avatar and the multiplayer figures, checks the nickname as
// it is typed and saves it to the profile. Each added character passes NicknameAccepts, and each
// change of the text goes through ApplyLength, which switches the save button and the tick
// together. When an edit ends with a long enough text, that text is copied to nickName, and saving
// writes this copy, not the field's content. Listeners are added when the window is shown and
// removed when it is hidden. The template at the end builds the parts and hands them to the
// component.
bool NicknameAccepts(char32_t c) {
  const auto* end = std::end(refused_characters::kRanges);
  // Binary search for the first range that does not end before c, which needs the table sorted and
  // free of overlaps. With a range from 10 to 20, both 5 and 15 land on it; 5 lies before its
  // start and is accepted, 15 is refused.
  const auto* it = std::lower_bound(std::begin(refused_characters::kRanges), end, c,
                                    [](const refused_characters::Range& r, char32_t v) { return r.last < v; });
  return it == end || c < it->first;
}

// Ties are left out of the ratio, and the division drops the fraction: 2 won and 1 lost give 200 /
// 3, shown as "66%". No decided game gives "0%" and avoids a division by zero. The wide type keeps
// won * 100 from overflowing.
std::string WinRatioText(int won, int lost) {
  const long long decided = static_cast<long long>(won) + lost;
  if (decided <= 0) return "0%";
  return std::to_string(static_cast<long long>(won) * 100 / decided) + "%";
}

// Counts UTF-16 units from the lead bytes alone, so the input must be well-formed UTF-8. A plain
// letter counts 1, a two-byte accented letter 1 and a four-byte emoji 2, so one of each gives 4.
int Utf16Length(const std::string& utf8) {
  int units = 0;
  for (unsigned char b : utf8) {
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    units += b >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

void EditProfilePopup::OnEnable() {
  avatarSub_ = CustomizeShopPopup::OnAvatarChanged.Subscribe(this, [this] { setProfilePicture(); });
  setProfilePicture();
  UserProfile* p = UserProfile::instance.Get();
  UserProfileData* d = p ? p->userProfileData() : nullptr;
  // Without a profile or its data the figures all read 0.
  const int won = d ? d->_TotalMultiplayerWon : 0, lost = d ? d->_TotalMultiplayerLost : 0, tied = d ? d->_TotalMultiplayerTied : 0;
  if (Text* t = totalMultiplayerGame.Get()) t->text = std::to_string(static_cast<long long>(won) + lost + tied);
  if (Text* t = totalMultiplayerWon.Get()) t->text = std::to_string(won);
  if (Text* t = totalMultiplayertied.Get()) t->text = std::to_string(tied);
  if (Text* t = winLossRatio.Get()) t->text = WinRatioText(won, lost);
  // Saving stays off until the text changes, because the stored name is filled in below without a
  // notification.
  SetSaveEnabled(false);
  InputField* field = inputField.Get();
  if (!field) return;
  // "NA" is treated like an empty name, so the field keeps its content and the placeholder can
  // show.
  if (d && !d->_UserNickName.empty() && d->_UserNickName != "NA") field->SetTextWithoutNotify(d->_UserNickName);
  field->onEndEdit.AddListener([this](const std::string& text) {
    ApplyLength(text);
    // A text that is too short leaves nickName at its former value; ApplyLength has just switched
    // saving off for it.
    if (Utf16Length(text) >= kShortestNickname) nickName = text;
  });
  field->onValueChanged.AddListener([this](const std::string& text) { ApplyLength(text); });
  // Returning 0 drops the character, so a refused one never enters the field.
  field->onValidateInput = [](const std::string&, int, char32_t added) -> char32_t { return NicknameAccepts(added) ? added : 0; };
}

// Only the value 1 keeps the close button, and 2 also asks for the leaderboard call when the
// window is hidden. An opener has to set CloseBtnShow before Start runs for it to count here.
void EditProfilePopup::Start() {
  if (CloseBtnShow != 1)
    if (GameObject* close = mainCloseBtn.Get()) close->SetActive(false);
  if (CloseBtnShow == 2) isCallLeaderboard = true;
}

void EditProfilePopup::OnDisable() {
  CustomizeShopPopup::OnAvatarChanged.Unsubscribe(avatarSub_);
  avatarSub_ = 0;
  if (InputField* field = inputField.Get()) {
    // OnEnable adds its listeners at every showing, so leaving them would make each handler run
    // twice after the next one. This clears the whole list, including listeners added elsewhere.
    field->onEndEdit.RemoveAllListeners();
    field->onValueChanged.RemoveAllListeners();
    field->onValidateInput = nullptr;
  }
  // Made at any hiding, whether the nickname was saved or not.
  if (isCallLeaderboard) TournamentController::LeaderBoardCalled();
}

// The one rule for both field events. Length is in UTF-16 units, so a single emoji already counts
// as 2.
void EditProfilePopup::ApplyLength(const std::string& text) { SetSaveEnabled(Utf16Length(text) >= kShortestNickname); }

void EditProfilePopup::SetSaveEnabled(bool enabled) {
  // The tick beside the field saves too, so it is dimmed with the save button.
  const float alpha = enabled ? 1.0f : kDisabledAlpha;
  for (Button* b : {saveButton.Get(), CloseBtn.Get()}) {
    if (!b) continue;
    b->interactable = enabled;
    if (Image* img = b->gameObject()->GetComponent<Image>()) img->color = img->color.WithAlpha(alpha);
    // The save button's label is renamed "txt-send" in the template while the tick's keeps "Text",
    // so both names are tried.
    for (const char* label : {"txt-send", "Text"})
      if (GameObject* o = b->gameObject()->Find(label))
        if (Text* t = o->GetComponent<Text>()) t->color = t->color.WithAlpha(alpha);
  }
}

void EditProfilePopup::setProfilePicture() {
  UserProfile* p = UserProfile::instance.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!p || !ui) return;
  // A negative avatar id falls back to picture 0.
  SpritePtr picture = AvatarImageSprite(*ui, std::max(0, p->playerAvatarId));
  if (Image* img = avatar.Get()) img->sprite = picture;
  if (picture != previousSp) {
    // The first picture only fills previousSp, so opening the editor does not announce a profile
    // change; a different picture later does.
    if (previousSp) p->OnProfileUpdateNotification();
    previousSp = picture;
  }
}

namespace {

// The editor's buttons lock the input for 1 s.
bool Tap(bool closeSound) { return AcceptPopupTap(1.0f, closeSound); }

}  // namespace

void EditProfilePopup::OnSaveButtonPressed() {
  if (!Tap(false)) return;
  Invoke("OnSaveButton", Constants::MethodInvokeDelay(), [this] {
    CloseBtnShow = 1;
    if (UserProfile* p = UserProfile::instance.Get()) {
      // The name is written before the notification, so listeners that read the profile find the
      // new one.
      if (p->userProfileData()) p->userProfileData()->setUserNickName(nickName);
      p->OnProfileUpdateNotification();
    }
    StackManager::Instance()->OnBackButtonPressed(true);
  });
}

void EditProfilePopup::OnChangeAvatarButtonPressed() {
  if (!Tap(false)) return;
  Invoke("OnChangeAvatarButton", Constants::MethodInvokeDelay(), [] {
    GameObject* w = StackManager::Instance()->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false);
    // The profile origin leads setTab to the avatars tab. A picture equipped there comes back
    // through OnAvatarChanged.
    if (auto* shop = w ? w->GetComponent<CustomizeShopPopup>() : nullptr) shop->setTab(Origin::profile);
  });
}

void EditProfilePopup::OnCloseButtonPressed() {
  if (!Tap(true)) return;
  // Closes without touching the profile, so a typed name is dropped.
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [] { StackManager::Instance()->OnBackButtonPressed(true); });
}

void EditProfilePopup::OnClearTextButtonPressed() {
  if (!Tap(true)) return;
  Invoke("OnClearTextButton", Constants::MethodInvokeDelay(), [this] {
    // Emptied here as well, since the handler for changed text updates only the save state and
    // would leave the old name ready to be saved.
    nickName.clear();
    if (InputField* f = inputField.Get()) f->SetText("");
  });
}

// Points a cloned window at its own parts; a handle field added to the class needs a line here
// too.
void EditProfilePopup::RemapReferences(const CloneMap& map) {
  map.Remap(inputField);
  map.Remap(saveButton);
  map.Remap(CloseBtn);
  map.Remap(mainCloseBtn);
  map.Remap(avatar);
  for (Handle<Text>* h : {&totalMultiplayerGame, &totalMultiplayerWon, &totalMultiplayertied, &winLossRatio}) map.Remap(*h);
}

namespace {

// Adds a label and a value side by side and returns the value. The value has no text id, because
// OnEnable writes the number into it.
Text* StatRow(GameObject* parent, const std::string& name, const char* labelId, float y) {
  AddTextById(parent, name + "Label", labelId, {260, 40}, {-90, y}, 26);
  Text* value = AddBox(parent, name, {140, 40}, {150, y})->AddComponent<Text>();
  value->fontSize = 28;
  value->color = popup::kGold;
  value->alignment = TextAnchor::MiddleCenter;
  return value;
}

std::unique_ptr<GameObject> BuildEditProfile(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* popup = root->AddComponent<EditProfilePopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 760}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_editProfileTitle", {440, 60}, {0, 330}, 40, popup::kGold);
  Button* close = AddButton(content, "btnClose", "txt_close", {120, 54}, {180, 330}, popup::kStop);
  close->BindTemplate(popup, &EditProfilePopup::OnCloseButtonPressed);
  popup->mainCloseBtn = close->gameObject();
  GameObject* pic = AddBox(content, "imgAvatar", {150, 150}, {-120, 200});
  popup->avatar = AddImage(pic, Color::White());
  AddButton(content, "btnChangeAvatar", "txt_changeAvatar", {220, 60}, {110, 200}, popup::kGo)
      ->BindTemplate(popup, &EditProfilePopup::OnChangeAvatarButtonPressed);
  // The nickname field: a text, a placeholder, the clear button.
  GameObject* fieldBox = AddBox(content, "InputField", {300, 64}, {-60, 70});
  AddImage(fieldBox, Color{0.95f, 0.95f, 0.97f, 1});
  // The typed text is the player's, never a text id's.
  GameObject* typedObject = AddBox(fieldBox, "Text", {280, 56});
  Text* typed = typedObject->AddComponent<Text>();
  typed->fontSize = 28;
  typed->color = Color{0.1f, 0.1f, 0.15f, 1};
  typed->alignment = TextAnchor::MiddleLeft;
  typed->raycastTarget = false;
  Text* hint = AddTextById(fieldBox, "Placeholder", "txt_nicknameHint", {280, 56}, {0, 0}, 26, Color{0.5f, 0.5f, 0.55f, 1});
  // Created after the typed text and the hint, as it is given both.
  auto* field = fieldBox->AddComponent<InputField>();
  field->textComponent = typed;
  field->placeholder = hint;
  field->characterLimit = 16;
  popup->inputField = field;
  AddButton(content, "btnClear", "txt_clearMark", {64, 64}, {138, 70}, popup::kStop)
      ->BindTemplate(popup, &EditProfilePopup::OnClearTextButtonPressed);
  popup->totalMultiplayerGame = StatRow(content, "txt_games", "txt_gamesPlayed", -40);
  popup->totalMultiplayerWon = StatRow(content, "txt_won", "txt_gamesWon", -90);
  popup->totalMultiplayertied = StatRow(content, "txt_tied", "txt_gamesTied", -140);
  popup->winLossRatio = StatRow(content, "txt_ratio", "txt_winRatio", -190);
  Button* save = AddButton(content, "btnSave", "txt_save", {240, 70}, {0, -300}, popup::kGo);
  save->BindTemplate(popup, &EditProfilePopup::OnSaveButtonPressed);
  // SetSaveEnabled looks for this name when it dims the label.
  if (GameObject* label = save->gameObject()->Find("Text")) label->SetName("txt-send");
  popup->saveButton = save;
  // The second button that follows the save button's state: a small tick after the field that saves too.
  Button* done = AddButton(content, "btnDone", "txt_tick", {64, 64}, {212, 70}, popup::kGo);
  done->BindTemplate(popup, &EditProfilePopup::OnSaveButtonPressed);
  // Despite its name, CloseBtn holds the tick that saves; the button that closes without saving is
  // mainCloseBtn.
  popup->CloseBtn = done;
  return root;
}

}  // namespace

// The name is the key by which the window is opened, so it must match what openers pass.
void RegisterEditProfileTemplate() {
  WindowTemplates::Register("EditProfilePopup", BuildEditProfile);
}

}  // namespace pel
