// The profile editor on the window stack, driven through the engine's input (taps, typed and pasted
// text, editing keys, the back key): the character filter, the length rule of Save, the match record,
// the stored nickname, the avatar button and the three close modes.
#include <gtest/gtest.h>

#include "customise/profile/edit_profile_popup.h"
#include "customise_world.h"
#include "platform/services/notification_service.h"
#include "platform/ui/widgets/input_field.h"
#include "kit/services/tournament_controller.h"
#include "state/profile/xml_to_class.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

using test::CustomiseWorld;

constexpr const char* kEditor = "UICanvas/EditProfilePopup/SafeArea/MainContent/";

TEST(NicknameRulesTest, RefusedCategoriesLengthsAndTheRatio) {
  struct Char {
    char32_t c;
    bool accepted;
  };
  const Char chars[] = {
      {U'a', true},         {U'\u00E9', true},        {U'\u0416', true},   {U'7', true},       {U' ', true},
      {U'!', true},         {U'\u4E2D', true},        {U'\u0905', true},   {U'_', true},       {U'$', true},  // Sc passes
      {U'\U0001F600', false},                                                                                 // emoji: So
      {U'\u2605', false},                                                                                     // star: So
      {U'\u0301', false},   {U'\u0941', false},                                                          // Mn
      {U'^', false},        {U'`', false},            {U'\U0001F3FB', false},                                 // Sk (skin tone)
      {U'\u00A9', false},   {char32_t{0xD800}, false}, {char32_t{0xDFFF}, false}};                             // So, Cs
  for (const Char& k : chars) EXPECT_EQ(NicknameAccepts(k.c), k.accepted) << std::hex << static_cast<unsigned>(k.c);
  struct Ratio {
    int won, lost;
    const char* text;
  };
  // The percentage is won / (won + lost), cut and not rounded: 2 of 3 is 66.67 and reads "66%". No
  // games gives "0%" instead of a division by zero. The largest int plus 1 would overflow an int
  // sum, yet must still read "99%", and a negative win count reads "0%".
  for (const Ratio& r : {Ratio{2, 1, "66%"}, Ratio{0, 0, "0%"}, Ratio{5, 0, "100%"}, Ratio{1, 3, "25%"}, Ratio{0, 4, "0%"},
                         Ratio{2147483647, 1, "99%"}, Ratio{-3, 1, "0%"}})
    EXPECT_EQ(WinRatioText(r.won, r.lost), r.text) << r.won << "/" << r.lost;
  struct Length {
    const char* utf8;
    int units;
  };
  // Lengths count UTF-16 units, neither bytes nor characters: the emoji is 4 bytes in UTF-8 but a
  // surrogate pair, so 2 units, and the two Chinese characters are 6 bytes but also 2 units.
  for (const Length& l : {Length{"ab", 2}, Length{"\xF0\x9F\x98\x80", 2}, Length{"\xC3\xA9z", 2}, Length{"\xE4\xB8\xAD\xE4\xB8\xAD", 2},
                          Length{"", 0}})
    EXPECT_EQ(Utf16Length(l.utf8), l.units) << l.utf8;
}

class EditProfileTest : public ::testing::Test {
 protected:
  // UserProfile holds a plain pointer to this fixture's member, so the destructor has to clear it
  // before the member goes away; the next test would otherwise notify a dead object.
  EditProfileTest() { UserProfile::SetNotifications(&notices); }
  ~EditProfileTest() override { UserProfile::SetNotifications(nullptr); }

  // The close mode is set between the spawn and the first advance, so the frames of the opening
  // already run with it.
  EditProfilePopup* Open(int closeMode = 1) {
    GameObject* win = c.w.stack->SpawnUIScreen("EditProfilePopup", false, true);
    auto* e = win ? win->GetComponent<EditProfilePopup>() : nullptr;
    if (e) e->CloseBtnShow = closeMode;
    c.w.Advance(1.2);
    return e;
  }
  // True only when Save and the close button are both usable, since the editor enables the two
  // together; a false result does not tell which one is off.
  bool SaveEnabled(EditProfilePopup* e) { return e->saveButton->interactable && e->CloseBtn->interactable; }
  float SaveAlpha(EditProfilePopup* e) { return e->saveButton->gameObject()->GetComponent<Image>()->color.a; }
  float SaveTextAlpha(EditProfilePopup* e) {
    return e->saveButton->gameObject()->Find("txt-send")->GetComponent<Text>()->color.a;
  }
  // The whole string arrives as one input event, the way a paste does. The extra step gives the
  // editor a frame to react before the test looks at the buttons.
  void Type(const std::string& utf8) {
    c.w.harness.Step({InputEvent::Typed(utf8)});
    c.w.Step();
  }
  void Key(KeyCode key) {
    c.w.harness.Step({InputEvent::Key(key)});
    c.w.Step();
  }
  // The nickname of the player record as saved to its file.
  std::string SavedNickname() {
    // Reads the file back instead of the live record, so it proves the save reached the disk. The
    // bracketed text cannot be mistaken for a nickname used here.
    auto saved = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, (c.w.root / "persistent").string());
    return saved ? saved->_UserNickName : "(unreadable)";
  }
  int Shown(std::string_view name) {
    int n = 0;
    for (const std::string& s : notices.shown()) n += s == name;
    return n;
  }

  CustomiseWorld c;
  LoggedNotificationService notices;
};

TEST_F(EditProfileTest, SaveNeedsThreeUnitsEmojiNeverEnterAndATapOnSaveKeepsTheTypedName) {
  c.w.profile->userProfileData()->_UserNickName = "NA";
  EditProfilePopup* e = Open();
  ASSERT_NE(e, nullptr);
  InputField* field = e->inputField.Get();
  EXPECT_EQ(field->text(), "") << "\"NA\" is no nickname";
  EXPECT_FALSE(SaveEnabled(e));
  EXPECT_FLOAT_EQ(SaveAlpha(e), EditProfilePopup::kDisabledAlpha);
  EXPECT_FLOAT_EQ(SaveTextAlpha(e), EditProfilePopup::kDisabledAlpha);
  ASSERT_TRUE(test::Tap(c.w.harness, std::string(kEditor) + "InputField"));
  ASSERT_TRUE(field->isFocused());
  Type("J\xF0\x9F\x98\x80o");  // a pasted emoji between two letters
  EXPECT_EQ(field->text(), "Jo");
  EXPECT_FALSE(SaveEnabled(e)) << "two letters";
  // Both parts of this emoji must be dropped, the hand and the skin tone after it. If either this
  // or the accent got in, "Jo" would reach three units or more and Save would open.
  Type("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // an emoji with a skin tone, typed alone
  Type("\xCC\x81");                          // a combining accent
  EXPECT_EQ(field->text(), "Jo");
  Type("e");
  EXPECT_TRUE(SaveEnabled(e)) << "three letters";
  EXPECT_FLOAT_EQ(SaveAlpha(e), 1.0f);
  EXPECT_FLOAT_EQ(SaveTextAlpha(e), 1.0f);
  Key(KeyCode::Backspace);
  EXPECT_FALSE(SaveEnabled(e)) << "deleted back to two";
  EXPECT_FLOAT_EQ(SaveAlpha(e), EditProfilePopup::kDisabledAlpha);
  Type("y");
  // The press on Save ends the editing first, so the typed name is the one saved.
  ASSERT_TRUE(test::Tap(c.w.harness, std::string(kEditor) + "btnSave"));
  c.w.Advance(1.5);
  EXPECT_EQ(c.w.profile->userProfileData()->_UserNickName, "Joy");
  EXPECT_EQ(SavedNickname(), "Joy");
  EXPECT_EQ(Shown("ProfileUpdateNotification"), 1);
  EXPECT_EQ(c.w.Top(), "MainMenu");
}

TEST_F(EditProfileTest, TheStoredNameAndTheRecordAsShown) {
  struct Case {
    const char* stored;
    int won, lost, tied;
    const char *field, *games, *wonText, *tiedText, *ratio;
  };
  // Ties count as games but not in the ratio: 7 won, 0 lost and 2 tied show 9 games and "100%",
  // and three ties alone show 3 games and "0%". Both "NA" and an empty name leave the field empty.
  for (const Case& k : {Case{"Mira", 0, 0, 3, "Mira", "3", "0", "3", "0%"}, Case{"NA", 2, 1, 0, "", "3", "2", "0", "66%"},
                        Case{"", 7, 0, 2, "", "9", "7", "2", "100%"}}) {
    SCOPED_TRACE(k.stored);
    UserProfileData* d = c.w.profile->userProfileData();
    d->_UserNickName = k.stored;
    d->_TotalMultiplayerWon = k.won;
    d->_TotalMultiplayerLost = k.lost;
    d->_TotalMultiplayerTied = k.tied;
    EditProfilePopup* e = Open();
    EXPECT_EQ(e->inputField->text(), k.field);
    EXPECT_FALSE(SaveEnabled(e)) << "a stored name does not enable saving by itself";
    EXPECT_EQ(e->totalMultiplayerGame->text, k.games);
    EXPECT_EQ(e->totalMultiplayerWon->text, k.wonText);
    EXPECT_EQ(e->totalMultiplayertied->text, k.tiedText);
    EXPECT_EQ(e->winLossRatio->text, k.ratio);
    c.CloseTop();
    ASSERT_EQ(c.w.Top(), "MainMenu");
  }
  EXPECT_EQ(Shown("ProfileUpdateNotification"), 0) << "the first picture notifies nothing";
}

TEST_F(EditProfileTest, TheAvatarButtonOpensTheAvatarTabAndAnEquipThereRepaintsAndNotifiesOnce) {
  EditProfilePopup* e = Open();
  ASSERT_TRUE(test::Tap(c.w.harness, std::string(kEditor) + "btnChangeAvatar"));
  c.w.Advance(1.5);
  ASSERT_EQ(c.w.Top(), "CustomizeShopPopup");
  auto* shop = c.w.stack->PeekScreen()->GetComponent<CustomizeShopPopup>();
  EXPECT_EQ(shop->shownTab(), 2);
  // Taken while the shop still covers the editor, so the next check shows that the picture changes
  // at the equip and not on return.
  const SpritePtr before = e->avatar->sprite;
  c.Tap(CustomiseWorld::Cell(shop, CustomiseKind::Avatar, 2), "checkOff");
  EXPECT_NE(e->avatar->sprite, before);
  EXPECT_EQ(e->previousSp, e->avatar->sprite);
  EXPECT_EQ(Shown("ProfileUpdateNotification"), 1);
  c.CloseTop();
  EXPECT_EQ(c.w.Top(), "EditProfilePopup");
  c.CloseTop();
  // Closed, the editor no longer listens to the shop.
  shop = c.OpenShop(Origin::profile);
  c.Tap(CustomiseWorld::Cell(shop, CustomiseKind::Avatar, 3), "checkOff");
  EXPECT_EQ(Shown("ProfileUpdateNotification"), 1);
}

TEST_F(EditProfileTest, CloseModesTheBackKeyAndTheLeaderboardAskingAgainWhileNoNameExists) {
  struct Case {
    int mode;
    bool closeShown, reopened;
  };
  // Mode 2 has to come last, as its case saves a name. Mode 1 alone shows the close button and
  // gets true from OnBackButton, and mode 2 alone brings the editor back.
  for (const Case& k : {Case{1, true, false}, Case{0, false, false}, Case{2, false, true}}) {
    SCOPED_TRACE(k.mode);
    c.w.profile->userProfileData()->_UserNickName = "NA";
    EditProfilePopup* e = Open(k.mode);
    EXPECT_EQ(e->mainCloseBtn->activeSelf(), k.closeShown);
    EXPECT_EQ(e->OnBackButton(), k.mode == 1);
    // The back key closes the editor in every mode; mode 2 without a name asks for one again.
    test::PressBack(c.w.harness);
    c.w.Advance(1.0);
    ASSERT_EQ(c.w.Top(), k.reopened ? "EditProfilePopup" : "MainMenu");
    if (!k.reopened) continue;
    // The editor is fetched from the stack again because the one that asks now is not the one the
    // back key closed.
    EditProfilePopup* again = c.w.stack->PeekScreen()->GetComponent<EditProfilePopup>();
    EXPECT_EQ(again->CloseBtnShow, 2);
    EXPECT_FALSE(again->mainCloseBtn->activeSelf());
    // With a name saved the editor closes for good (the leaderboard is asked for with a name).
    ASSERT_TRUE(test::Tap(c.w.harness, std::string(kEditor) + "InputField"));
    Type("Pax");
    ASSERT_TRUE(test::Tap(c.w.harness, std::string(kEditor) + "btnSave"));
    c.w.Advance(1.5);
    EXPECT_EQ(c.w.profile->userProfileData()->_UserNickName, "Pax");
    EXPECT_EQ(c.w.Top(), "MainMenu");
  }
}

TEST_F(EditProfileTest, TheLeaderboardWithoutANameOpensTheEditorInItsModeAndWithOneOfflineTheConnectionNotice) {
  c.w.profile->userProfileData()->_UserNickName = "";
  // The request reaches the editor through the join that CustomiseWorld makes in its constructor
  // with WireNicknameEditor.
  TournamentController::LeaderBoardCalled();
  c.w.Advance(1.2);
  ASSERT_EQ(c.w.Top(), "EditProfilePopup");
  EXPECT_EQ(c.w.stack->PeekScreen()->GetComponent<EditProfilePopup>()->CloseBtnShow, 2);
  c.CloseTop();
  c.w.Advance(1.2);
  ASSERT_EQ(c.w.Top(), "EditProfilePopup") << "still no name";
  // The name is written to the record behind the open editor, without Save. Closing then finds a
  // name and goes on to the leaderboard, which offline ends at the connection notice.
  // CustomiseWorld turns the network back on when it is destroyed.
  c.w.profile->userProfileData()->_UserNickName = "Pax";
  DeviceNetwork::SetInternetAvailable(false);
  c.CloseTop();
  c.w.Advance(1.2);
  EXPECT_EQ(c.w.Top(), "ConnectionLostPopup");
}

}  // namespace
}  // namespace pel
