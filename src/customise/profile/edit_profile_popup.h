// The profile editor, the window "EditProfilePopup": the nickname (at least 3 UTF-16 units; marks,
// surrogates, modifier symbols and other symbols such as emoji are refused as they are typed or pasted),
// the avatar with a button to the shop's avatar tab, and the match record (games, won, tied, the win
// ratio without ties). The opener sets `CloseBtnShow` right after opening: 1 an ordinary popup, 0 no
// close button, 2 no close button and the leaderboard is asked for again when the editor closes.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace pel {

class Button;
class InputField;

// Whether a nickname may hold the character: not of the general categories Mn, Cs, Sk or So.
bool NicknameAccepts(char32_t c);
// The ratio text: "0%" without a decided game, else won * 100 / (won + lost), rounded down, and "%".
std::string WinRatioText(int won, int lost);
// Length in UTF-16 units.
int Utf16Length(const std::string& utf8);

class EditProfilePopup : public ComponentT<EditProfilePopup> {
 public:
  static constexpr float kDisabledAlpha = 0.2f;
  static constexpr int kShortestNickname = 3;

  Handle<InputField> inputField;
  Handle<Button> saveButton, CloseBtn;
  Handle<GameObject> mainCloseBtn;
  Handle<Image> avatar;
  Handle<Text> totalMultiplayerGame, totalMultiplayerWon, totalMultiplayertied, winLossRatio;
  std::string nickName;
  SpritePtr previousSp;
  int CloseBtnShow = 1;
  bool isCallLeaderboard = false;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnSaveButtonPressed();
  void OnChangeAvatarButtonPressed();
  void OnCloseButtonPressed();
  void OnClearTextButtonPressed();
  bool OnBackButton() const { return CloseBtnShow == 1; }
  void setProfilePicture();

 private:
  void ApplyLength(const std::string& text);
  void SetSaveEnabled(bool enabled);
  SubscriptionId avatarSub_ = 0;
};

void RegisterEditProfileTemplate();

}  // namespace pel
