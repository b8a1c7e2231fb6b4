// The settings window over the menu: its switches and their timings, the rows by the multiplayer switch
// and personalised ads, the rows that open windows (each after its delay), the user id with its copy
// and one toast, rating, sharing, more games, the texts refilled on a change of language, and the
// erasure check when it closes.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/build_info.h"
#include "platform/services/facebook_manager.h"
#include "settings/audio_replace_manager.h"
#include "kit/services/native_share_controller.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "settings_world.h"
#include "state/config/gdpr_controller.h"
#include "state/core/settings_keys.h"
#include "state/session/session_manager.h"
#include "platform/base/datetime.h"

namespace pel {
namespace {

using test::kRows;
using test::kSettings;

// The raw id. Its first group after the colon is what the user id test searches for, to show that
// it does not appear on the screen.
constexpr const char* kId = "eu-west-1:3f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f";

class SettingsPopupTest : public ::testing::Test {
 protected:
  // These hooks are static and outlive the test. The share and url handlers capture a test's local
  // vectors by reference, so leaving them set would let a later test write to destroyed objects.
  ~SettingsPopupTest() override {
    AudioReplaceManager::developmentBuild = IsDevelopmentBuild();
    FacebookManager::ResetForTests();
    NativeShareController::ShareSheet = nullptr;
    UserProfile::promptHooks.openUrl = nullptr;
  }
  // The names of the list's rows that are shown, in list order.
  std::vector<std::string> ShownRows() const {
    std::vector<std::string> names;
    // kRows ends in a slash for appending row names; the last character is cut off to reach the
    // list object itself.
    for (const auto& c : w.At(std::string(kRows).substr(0, std::string(kRows).size() - 1))->children())
      if (c->activeSelf()) names.push_back(c->name());
    return names;
  }
  // The log grows with each one-shot sound, so tests compare its size before and after a tap
  // instead of expecting it to start empty.
  const std::vector<std::string>& Effects() const { return w.audio->thisAudioSource->OneShotLog(); }
  test::SettingsWorld w;
};

TEST_F(SettingsPopupTest, SwitchesShowTheStoredStatesAtOnceAndMoveOverAFractionOfASecondAfterATap) {
  // A first showing with default settings: sound and music on, and emoji shown (the key's default 1).
  ASSERT_TRUE(w.OpenSettings());
  for (const char* s : {"SoundRow/tSound", "MusicRow/tMusic", "Emoji/tEmoji"}) {
    SCOPED_TRACE(s);
    // The knob rests at x = 30 when on and -30 when off, and the track's alpha is 1 or 0 to match.
    EXPECT_FLOAT_EQ(w.KnobX(s), 30);
    EXPECT_FLOAT_EQ(w.TrackAlpha(s), 1);
  }
  struct Case {
    const char* toggle;
    std::function<bool()> state;  // what the switch shows
    double flipsAfter;            // seconds from the tap until the state changes
    double lock;                  // the input gate's closing
  };
  // The lambda copies this plain pointer; the store belongs to the fixture's world, which outlives
  // the cases.
  SettingsStore* store = w.store.get();
  const Case cases[] = {
      {"SoundRow/tSound", [] { return AudioManager::isSoundEnabled(); }, 0.5, 0.7},
      {"MusicRow/tMusic", [] { return AudioManager::isMusicEnabled(); }, 0.0, 0.7},
      {"Emoji/tEmoji", [store] { return store->GetInt("isEmojiEnabled", 1) == 1; }, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    // Going off and then on again leaves every switch on for the next case. Sound is therefore on
    // during the music and emoji taps, and the tap that turns sound back on is the one silent tap.
    for (bool from : {true, false}) {
      SCOPED_TRACE(std::string(c.toggle) + (from ? " on->off" : " off->on"));
      ASSERT_EQ(c.state(), from);
      const std::size_t heard = Effects().size();
      const bool soundWasOn = AudioManager::isSoundEnabled();
      w.Press(std::string(kRows) + c.toggle);
      // The swap sound, heard with the sound setting of the moment of the tap.
      EXPECT_EQ(Effects().size(), heard + (soundWasOn ? 1 : 0));
      if (soundWasOn) {
        EXPECT_EQ(Effects().back(), "ButtonSwap");
      }
      // The knob starts moving at once and arrives after 0.15 s.
      w.Advance(0.08);
      // At 0.08 s of the 0.15 s move the knob must be strictly between its ends; by 0.18 s it has
      // arrived.
      EXPECT_GT(w.KnobX(c.toggle), -30);
      EXPECT_LT(w.KnobX(c.toggle), 30);
      w.Advance(0.1);
      EXPECT_FLOAT_EQ(w.KnobX(c.toggle), from ? -30 : 30);
      EXPECT_FLOAT_EQ(w.TrackAlpha(c.toggle), from ? 0 : 1);
      // 0.18 s have passed since the tap. Sound, which flips at 0.5 s, must still show the old
      // state, while music and emoji, which flip at once, must show the new one.
      EXPECT_EQ(c.state(), c.flipsAfter > 0.18 ? from : !from);
      // A second tap within the gate's closing is dropped.
      w.Press(std::string(kRows) + c.toggle);
      // Had the second tap been taken, the state would flip back within this wait or the next one.
      // For sound the checks fall at 0.73 s and 1.43 s after the first tap.
      w.Advance(c.flipsAfter + 0.05);
      EXPECT_EQ(c.state(), !from);
      // Also carries the clock past the gate's closing, so the next round's tap is accepted: for
      // emoji 0.18 + 0.05 + 1.0 = 1.23 s against a lock of 1.0 s.
      w.Advance(c.lock);
      EXPECT_EQ(c.state(), !from);
      EXPECT_FLOAT_EQ(w.KnobX(c.toggle), from ? -30 : 30);
    }
  }
  // The fallback of -1 shows that the key was really written, since the switch's own default of 1
  // would hide a missing key.
  EXPECT_EQ(w.store->GetInt("isEmojiEnabled", -1), 1);
}

TEST_F(SettingsPopupTest, SwitchesShowWhatIsStoredWhenTheWindowOpensAgain) {
  // Both states are stored before the window opens and sound is left alone, so the switches must
  // differ from each other at the first look.
  w.store->SetInt("isEmojiEnabled", 0);
  AudioManager::SetMusicStatus(false);
  ASSERT_TRUE(w.OpenSettings());
  EXPECT_FLOAT_EQ(w.KnobX("SoundRow/tSound"), 30);
  EXPECT_FLOAT_EQ(w.KnobX("MusicRow/tMusic"), -30);
  EXPECT_FLOAT_EQ(w.KnobX("Emoji/tEmoji"), -30);
  EXPECT_FLOAT_EQ(w.TrackAlpha("Emoji/tEmoji"), 0);
}

TEST_F(SettingsPopupTest, TheListScrollsOnlyAQuarterSecondAfterTheWindowIsShown) {
  // The window is opened directly and stepped once, so that the scroll delay can be watched from
  // its start.
  w.stack->SpawnUIScreen("SettingsPopup", false, true);
  w.Step();
  ScrollRect* scroll = w.At(std::string(kSettings) + "ScrollView")->GetComponent<ScrollRect>();
  ASSERT_TRUE(scroll);
  EXPECT_FALSE(scroll->enabled());
  w.Advance(SettingsPopup::kScrollDelay - 0.05);
  EXPECT_FALSE(scroll->enabled());
  w.Advance(0.1);
  EXPECT_TRUE(scroll->enabled());
  // Shown again, it waits again.
  w.stack->PeekScreen()->SetActive(false);
  // Activating the same window again must disable scrolling at once and start the delay over, so
  // the wait belongs to each showing and not to the window's creation.
  w.stack->PeekScreen()->SetActive(true);
  EXPECT_FALSE(scroll->enabled());
  w.Advance(0.3);
  EXPECT_TRUE(scroll->enabled());
}

TEST_F(SettingsPopupTest, RowsFollowTheMultiplayerSwitchAndLegalIsAlwaysLast) {
  AudioReplaceManager::developmentBuild = false;  // the shipped rows (the developer row is tested with its tool)
  struct Case {
    int multiplayer;
    int personalised;
    std::vector<std::string> rows;
  };
  // Without multiplayer the Emoji and Profile rows are missing. With personalised ads on,
  // AdsPersonalize stands just before Legal; with them off it moves up to follow LanguageRow.
  // Lists are compared whole, so order and absence are both checked.
  const Case cases[] = {
      {1, 1, {"SoundRow", "MusicRow", "Emoji", "LanguageRow", "Profile", "LoginRow", "LoginNote", "SupportRow",
              "RateRow", "ShareRow", "MoreGamesRow", "AdsPersonalize", "Legal"}},
      {1, 0, {"SoundRow", "MusicRow", "Emoji", "LanguageRow", "AdsPersonalize", "Profile", "LoginRow", "LoginNote",
              "SupportRow", "RateRow", "ShareRow", "MoreGamesRow", "Legal"}},
      {0, 1, {"SoundRow", "MusicRow", "LanguageRow", "LoginRow", "LoginNote", "SupportRow", "RateRow", "ShareRow",
              "MoreGamesRow", "AdsPersonalize", "Legal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("multiplayer " + std::to_string(c.multiplayer) + " personalised " + std::to_string(c.personalised));
    // Both values are stored while the window is closed; it is closed again after the check, so
    // each case reads its rows from a new opening.
    w.store->SetInt(keys::is_multiplayer_enabled, c.multiplayer);
    w.store->SetInt(keys::ads_personalized_status, c.personalised);
    ASSERT_TRUE(w.OpenSettings());
    EXPECT_EQ(ShownRows(), c.rows);
    w.stack->OnBackButtonPressed(true);
    w.Advance(1);
    ASSERT_EQ(w.Top(), "MainMenu");
  }
}

TEST_F(SettingsPopupTest, RowsOpenTheirWindowsAfterTheirDelays) {
  struct Case {
    const char* button;
    int personalised;
    const char* window;
    double delay;
  };
  // The first two cases press the same button: the stored ads status decides whether the window
  // for turning personalisation off or the one for turning it on opens.
  const Case cases[] = {
      {"AdsPersonalize/btnPersonalize", 1, "PersonalizeOfferOff", 0.3},
      {"AdsPersonalize/btnPersonalize", 0, "PersonalizeOfferOn", 0.3},
      {"Legal/btnLegal", 1, "PersonalizeOfferLegal", 0.3},
      {"SupportRow/btnSupport", 1, "SupportPopup", Constants::MethodInvokeDelay()},
      {"LanguageRow/btnLanguage", 1, "SelectLanguage", Constants::MethodInvokeDelay()},
      {"Profile/btnEditProfile", 1, "EditProfilePopup", Constants::MethodInvokeDelay()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    w.store->SetInt(keys::ads_personalized_status, c.personalised);
    ASSERT_TRUE(w.OpenSettings());
    w.Press(std::string(kRows) + c.button);
    // The two looks bracket the delay, 0.05 s before it and 0.05 s after it, so a window that
    // opens too early fails as well as one that opens too late.
    w.Advance(c.delay - 0.05);
    EXPECT_EQ(w.Top(), "SettingsPopup");
    w.Advance(0.1);
    EXPECT_EQ(w.Top(), c.window);
    // Its close button leads back to the settings, then the settings' own close to the menu.
    w.Advance(1);
    w.Press(std::string("UICanvas/") + c.window + "/SafeArea/MainContent/btnClose");
    w.Advance(1.5);
    EXPECT_EQ(w.Top(), "SettingsPopup");
    w.Press(std::string(kSettings) + "btnClose");
    w.Advance(1);
    EXPECT_EQ(w.Top(), "MainMenu");
  }
}

TEST_F(SettingsPopupTest, TheUserIdLineShowsTheDisplayFormAndBothLinesFollowTheLanguage) {
  w.store->SetString("UserUniqueId", kId);
  w.store->SetString(GDPRController::kIdSuffixKey, "k7mq2");
  ASSERT_TRUE(w.OpenSettings());
  // The id's suffix is stored above, so the form computed here is the same one the window shows;
  // the generator is passed because the call requires one.
  Prng unused{1};
  const std::string shown = GDPRController::GetEncryptedUniqueId(kId, w.store.get(), unused);
  EXPECT_EQ(w.TextOf(std::string(kSettings) + "txtUID"), "User ID : " + shown);
  EXPECT_EQ(w.TextOf(std::string(kSettings) + "txtAppVersion"), "Version " + w.profile->AppVersion);
  // The language changes while the window is open, so both lines must be refilled in place; the
  // id's display form stays the same and only the words around it change.
  w.ChangeLanguage("Spanish");
  EXPECT_EQ(w.TextOf(std::string(kSettings) + "txtUID"), "ID de usuario : " + shown);
  EXPECT_EQ(w.TextOf(std::string(kSettings) + "txtAppVersion"), "Versión " + w.profile->AppVersion);
  // The id itself is never shown or copied in the clear.
  EXPECT_EQ(w.TextOf(std::string(kSettings) + "txtUID").find("3f2a9c1e"), std::string::npos);
}

TEST_F(SettingsPopupTest, TwoCopiesWhileTheToastIsShownBuildOneToastThatGoesAwayAfterItsTime) {
  w.store->SetString("UserUniqueId", kId);
  SettingsPopup* popup = w.OpenSettings();
  ASSERT_TRUE(popup);
  auto toasts = [&] {
    int n = 0;
    // Counts the direct children of the top window by name, so a second toast built beside the
    // first would give 2.
    for (const auto& c : w.stack->PeekScreen()->children()) n += c->name() == "CustomToast";
    return n;
  };
  w.Press(std::string(kSettings) + "btnCopy");
  w.Advance(0.3);
  // The clipboard gets the display form, the same one the window shows, and not the stored id.
  EXPECT_EQ(Clipboard::Text(), popup->DisplayId());
  EXPECT_FALSE(Clipboard::Text().empty());
  ASSERT_EQ(toasts(), 1);
  GameObject* bg = w.stack->PeekScreen()->Find("CustomToast/img-bg");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->GetComponent<RectTransform>()->anchoredPosition(), (Vec2{0, 180}));
  EXPECT_EQ(w.TextOf(std::string("UICanvas/SettingsPopup/CustomToast/img-bg/txt_toast")), "User id copied");
  // The second copy is pressed 0.9 s after the first. The toast is still up 1.6 s after the second
  // press (2.5 s after the first) and gone at 1.9 s, so its time was counted anew from the second
  // copy.
  w.Advance(0.6);  // past the gate's closing
  w.Press(std::string(kSettings) + "btnCopy");
  w.Advance(0.3);
  EXPECT_EQ(toasts(), 1);
  // The second copy keeps it up for its full time again.
  w.Advance(1.3);
  EXPECT_EQ(toasts(), 1);
  w.Advance(0.3);
  EXPECT_EQ(toasts(), 0);
}

TEST_F(SettingsPopupTest, RateMarksTheNativePopupForThreeSecondsAndOpensTheReviewPage) {
  std::vector<std::string> opened;
  UserProfile::promptHooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
  ASSERT_TRUE(w.OpenSettings());
  w.Press(std::string(kRows) + "RateRow/btnRateUs");
  // The mark and the closed input gate are set by the press itself, before the review page opens
  // after its delay.
  EXPECT_TRUE(w.profile->isNativePopupOpens);
  EXPECT_FALSE(InputController::canInput());
  EXPECT_TRUE(opened.empty());
  w.Advance(Constants::MethodInvokeDelay() + 0.05);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(w.store->GetInt(keys::RateUsDone, 0), 1);
  // The two looks fall 2.75 s and 2.95 s after the invoke delay, so the mark must outlast the
  // opening of the page and then end in the 0.2 s between them.
  w.Advance(2.7);
  EXPECT_TRUE(w.profile->isNativePopupOpens);
  w.Advance(0.2);
  EXPECT_FALSE(w.profile->isNativePopupOpens);
}

TEST_F(SettingsPopupTest, ShareHandsOneOfTheTwoLocalisedTextsWithTheStoreLinkAndMoreGamesShowsItsAddress) {
  std::vector<std::string> shared;
  NativeShareController::ShareSheet = [&](const std::string& m, bool leaderboard) {
    EXPECT_FALSE(leaderboard);
    shared.push_back(m);
  };
  std::vector<std::string> opened;
  UserProfile::promptHooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
  ASSERT_TRUE(w.OpenSettings());
  w.ChangeLanguage("Spanish");
  // The texts are read after the change to Spanish, so a share that still used the English ones
  // would fail the comparison.
  const std::set<std::string> texts = {w.locale->GetTextFromID("txtShare_GeneralShare1"),
                                       w.locale->GetTextFromID("txtShare_GeneralShare2")};
  std::set<std::string> seen;
  // Sixteen shares give both texts ample chance to come up. The 0.8 s wait lets the gate open
  // again between presses, and the count below shows that none was dropped.
  for (int i = 0; i < 16; ++i) {
    w.Press(std::string(kRows) + "ShareRow/btnShare");
    w.Advance(0.8);
  }
  ASSERT_EQ(shared.size(), 16u);
  for (const std::string& m : shared) {
    // Each message must end in a space and the store link. That tail is cut off, leaving just the
    // text to compare with the two expected ones.
    const std::string link = " " + NativeShareController::StoreLink();
    ASSERT_GT(m.size(), link.size());
    EXPECT_EQ(m.substr(m.size() - link.size()), link);
    seen.insert(m.substr(0, m.size() - link.size()));
  }
  EXPECT_EQ(seen, texts);  // both texts, and nothing else
  w.Press(std::string(kRows) + "MoreGamesRow/btnMoreGames");
  w.Advance(0.3);
  EXPECT_EQ(opened, std::vector<std::string>{SettingsPopup::MoreGamesURL});
  // The address is handed to the opener and also shown in a toast, so both must carry the same
  // text.
  EXPECT_EQ(w.TextOf("UICanvas/SettingsPopup/CustomToast/img-bg/txt_toast"), SettingsPopup::MoreGamesURL);
}

TEST_F(SettingsPopupTest, ClosingWhileAnErasureIsPendingRaisesTheMenusErasureNoticeHalfASecondLater) {
  const DeviceMoment now = DeviceClock::Now();
  // Local civil time minus the UTC offset gives Unix time: 13:00 local at an offset of 3600 s is
  // 12:00 UTC.
  const std::int64_t nowUnix = UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds;
  struct Case {
    const char* dueText;  // "": no request
    const char* top;
  };
  const std::string future = std::to_string(nowUnix + 86400), past = std::to_string(nowUnix - 10);
  // Of the four, only a due time still ahead (here by one day) raises the notice. One 10 s past,
  // no key at all, and text that is not a number all leave the menu alone.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {future, "PersonalizeDeleteNotice"}, {past, "MainMenu"}, {"", "MainMenu"}, {"soon", "MainMenu"}};
  for (const auto& [due, top] : cases) {
    SCOPED_TRACE("due " + due);
    // An empty due text stands for no request, so the key is removed instead of being stored
    // empty; this also clears the value of the case before.
    if (due.empty()) w.store->DeleteKey("DataEraseEndDate");
    else w.store->SetString("DataEraseEndDate", due);
    ASSERT_TRUE(w.OpenSettings());
    w.Press(std::string(kSettings) + "btnClose");
    // At 0.5 s the settings are closed and the menu is bare; the notice, if due, must be on top by
    // 1.0 s.
    w.Advance(0.5);
    EXPECT_EQ(w.Top(), "MainMenu");
    w.Advance(0.5);
    EXPECT_EQ(w.Top(), top);
    if (w.Top() != "MainMenu") {
      w.stack->OnBackButtonPressed(true);
      w.Advance(1);
    }
  }
}

TEST_F(SettingsPopupTest, TheLoginRowOnlineOfflineAndWithoutTheSocialNetwork) {
  struct Case {
    const char* name;
    bool available;
    bool online;
    std::optional<bool> answer;  // the social network's answer to a login; none: unreachable
    bool rowShown;
    const char* top;    // after the login button (MainMenu: not pressed, the row is hidden)
    bool loggedOutFace; // the row's face afterwards: log out (true) or log in
  };
  const Case cases[] = {
      {"online, login accepted", true, true, true, true, "SettingsPopup", true},
      {"online, login refused", true, true, false, true, "SettingsPopup", false},
      {"online, no social network reachable", true, true, std::nullopt, true, "SettingsPopup", false},
      {"offline", true, false, true, true, "ConnectionLostPopup", false},
      {"social network unavailable", false, true, true, false, "SettingsPopup", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case ends logged in, so the login state is reset before each case; otherwise the
    // next window would open with the log out face.
    FacebookManager::ResetForTests();
    // The answer is copied into the handler. With no value the handler stays unset, which is the
    // case of an unreachable network.
    if (c.answer) FacebookManager::LoginAnswer = [a = *c.answer] { return a; };
    Constants::IsFacebookAvailable = c.available;
    DeviceNetwork::SetInternetAvailable(c.online);
    ASSERT_TRUE(w.OpenSettings());
    const std::string row = std::string(kRows) + "LoginRow";
    // The row and its note are shown or hidden together, and they depend on availability, not on
    // being online: offline, both are still shown.
    EXPECT_EQ(w.At(row)->activeSelf(), c.rowShown);
    EXPECT_EQ(w.At(std::string(kRows) + "LoginNote")->activeSelf(), c.rowShown);
    EXPECT_FALSE(w.At(row + "/btnApple")->activeSelf());
    if (c.rowShown) {
      EXPECT_TRUE(w.At(row + "/btnFacebook/imgLine_sliced")->activeSelf());
      EXPECT_TRUE(w.At(row + "/btnFacebook/Text")->activeSelf());
      EXPECT_FALSE(w.At(row + "/btnFacebook/fbLogout")->activeSelf());
      w.Press(row + "/btnFacebook");
      w.Advance(0.8);
      EXPECT_EQ(w.Top(), c.top);
      // In the offline case another window covers the settings, so the face is not checked there.
      if (w.Top() == "SettingsPopup") {
        EXPECT_EQ(w.At(row + "/btnFacebook/fbLogout")->activeSelf(), c.loggedOutFace);
        EXPECT_EQ(w.At(row + "/btnFacebook/Text")->activeSelf(), !c.loggedOutFace);
        EXPECT_EQ(FacebookManager::IsUserLoggedIn(), c.loggedOutFace);
      }
      // Reached just in the accepted case; the press must ask for confirmation in a window instead
      // of logging out directly.
      if (FacebookManager::IsUserLoggedIn()) {
        // Logged in, the same button offers the disconnect.
        w.Press(row + "/btnFacebook");
        w.Advance(0.8);
        EXPECT_EQ(w.Top(), "DisconnectingFromFacebookPopup");
        w.stack->OnBackButtonPressed(true);
        w.Advance(1);
      }
    }
    // The number of windows differs by case: offline, the connection window lies over the
    // settings, so two steps back are needed.
    while (w.Top() != "MainMenu") {
      w.stack->OnBackButtonPressed(true);
      w.Advance(1);
    }
  }
}

TEST_F(SettingsPopupTest, ALoginResponseWhileTheWindowIsClosedChangesNothingAndShownItFollowsTheAnswer) {
  ASSERT_TRUE(w.OpenSettings());
  const std::string fb = std::string(kRows) + "LoginRow/btnFacebook/";
  // The response is raised directly, without pressing the button, so the change of face comes from
  // the event alone. It must work both ways: true shows log out, false brings log in back.
  FacebookManager::OnLoginResponse.Raise(true);
  EXPECT_TRUE(w.At(fb + "fbLogout")->activeSelf());
  EXPECT_FALSE(w.At(fb + "Text")->activeSelf());
  FacebookManager::OnLoginResponse.Raise(false);
  EXPECT_FALSE(w.At(fb + "fbLogout")->activeSelf());
  EXPECT_TRUE(w.At(fb + "Text")->activeSelf());
  w.stack->OnBackButtonPressed(true);
  w.Advance(1);
  FacebookManager::OnLoginResponse.Raise(true);  // no window listens any more
  EXPECT_EQ(w.Top(), "MainMenu");
}

}  // namespace
}  // namespace pel
