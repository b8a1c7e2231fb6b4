// The start-up popups (flow's StartPopupChain) and the main menu's daily entry: the consent step, the
// chain of start-up popups (social-login offer, daily reward, new-daily-challenge invitation) with its
// per-run list, the top-window rule of its openers and the closes that run it again, the end-of-window
// reminder, the daily countdown on the daily button, the new-challenge dot and the daily button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "startup_world.h"
#include "support/ui_harness.h"
#include "state/config/remote_config.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

using test::StartupWorld;
using List = std::vector<std::string>;

// Prefix of the daily button's children: the label, the countdown text and the notification dot.
constexpr const char* kDaily = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnDailyChallenge/";

// Consent is looked at first: without it the consent window opens and a stored answer is left
// untouched. With consent, an answer of 0 opens the question, and an absent or other answer is
// stored as 1 with no window.
TEST(StartConsent, TheStepOpensTheConsentWindowTheQuestionOrSettlesTheAnswer) {
  struct Case {
    const char* what;
    std::optional<int> consent, answer;
    const char* top;
    std::optional<int> answerAfter;
    bool gdprDone;
  };
  const Case cases[] = {
      {"first launch", std::nullopt, std::nullopt, "GDPRPopup", std::nullopt, false},
      {"first start after an erasure, answer kept", std::nullopt, 1, "GDPRPopup", 1, false},
      {"the question is open", 1, 0, "PersonalizeOfferAccept", 0, true},
      {"never asked", 1, std::nullopt, "MainMenu", 1, true},
      {"settled", 1, 1, "MainMenu", 1, true},
      {"another answer", 1, 5, "MainMenu", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld s;
    // Both keys are removed first, so each case holds exactly the values it lists, and an absent
    // value is really absent.
    s.w.store->DeleteKey(keys::GDPRPopup);
    s.w.store->DeleteKey(keys::PersonalizeOfferAcceptSet);
    if (c.consent) s.w.store->SetInt(keys::GDPRPopup, *c.consent);
    if (c.answer) s.w.store->SetInt(keys::PersonalizeOfferAcceptSet, *c.answer);
    s.chain->ConsentStep();
    s.w.Step();
    EXPECT_EQ(s.Top(), c.top);
    // The key's presence is checked apart from its value, so an answer written during the consent
    // window would be noticed.
    EXPECT_EQ(s.w.store->HasKey(keys::PersonalizeOfferAcceptSet), c.answerAfter.has_value());
    if (c.answerAfter) EXPECT_EQ(s.w.store->GetInt(keys::PersonalizeOfferAcceptSet, -1), *c.answerAfter);
    EXPECT_EQ(s.w.profile->IsGdprDone, c.gdprDone);
  }
}

// Walks through the accept in time: about 1 s until consent is stored, then another 0.2 s until
// the first level starts. The two groups of checks sit on either side of that second step.
TEST(StartConsent, AcceptingConsentStoresItAndStartsTheFirstLevel) {
  StartupWorld s;
  // Supplies the board for level 1, which the accept goes on to open.
  s.w.PersistentBoard(1, {"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd"});
  s.w.store->DeleteKey(keys::GDPRPopup);
  s.chain->ConsentStep();
  s.w.Advance(0.8);  // the menu locks input for 0.7 s whenever a window opens over it
  ASSERT_EQ(s.Top(), "GDPRPopup");
  // The back key does not close it.
  test::PressBack(s.w.harness);
  s.w.Advance(0.5);
  EXPECT_EQ(s.Top(), "GDPRPopup");
  // The hook is shared by the whole process. It stays set until the accept's delay has run and is
  // then cleared, so that later tests do not inherit it.
  ConsentHooks::regionCurrency = [] { return std::optional<std::string>("USD"); };  // outside the region
  ASSERT_TRUE(test::Tap(s.w.harness, "UICanvas/GDPRPopup/SafeArea/MainContent/btnAccept"));
  s.w.Advance(1.05);  // the accept's 1 s delay
  ConsentHooks::regionCurrency = nullptr;
  EXPECT_EQ(s.w.store->GetInt(keys::GDPRPopup, 0), 1);
  EXPECT_EQ(s.w.store->GetInt(keys::GDPRPopupNewFlow, 1), 1) << "the first level is 0.2 s away";
  // This brings the time since the tap to about 1.55 s, past the start of the level at 1.2 s.
  s.w.Advance(0.5);
  EXPECT_EQ(s.Top(), "Gameplay");
  EXPECT_EQ(UserProfile::CurrentLevel(), 1);
  EXPECT_EQ(s.w.store->GetInt(keys::GDPRPopupNewFlow, 1), 2);
}

// A stored answer of 0 brings up the question in place of the consent window. Accepting stores 1,
// and the first level follows once the window has gone, with the answer already in place at the
// earlier check.
TEST(StartConsent, HidingTheQuestionSettlesItAndStartsTheFirstLevel) {
  StartupWorld s;
  s.w.PersistentBoard(1, {"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd"});
  s.w.store->SetInt(keys::PersonalizeOfferAcceptSet, 0);
  s.chain->ConsentStep();
  s.w.Advance(0.8);
  ASSERT_EQ(s.Top(), "PersonalizeOfferAccept");
  ASSERT_TRUE(test::Tap(s.w.harness, "UICanvas/PersonalizeOfferAccept/SafeArea/MainContent/btnAccept"));
  s.w.Advance(0.4);
  EXPECT_EQ(s.w.store->GetInt(keys::PersonalizeOfferAcceptSet, -1), 1);
  s.w.Advance(0.5);
  EXPECT_EQ(s.Top(), "Gameplay");
}

// One run of the chain from an empty list (or the list given), with the menu on top or covered.
struct ChainCase {
  // The cases use designated initializers, which C++ accepts only in declaration order, so moving
  // a field here means reordering the cases too.
  const char* what;
  int session;
  // Session numbers separated by commas and compared as text. In "5, 10" the second part is " 10"
  // with its space, which does not equal "10", so session 10 gets no offer.
  const char* fbFreq = "5,10";
  bool loggedIn = false;
  bool facebookOn = true;
  bool rewardOpen = false;
  const char* mode = nullptr;  // "DailyPuzzleLastPlayedMode"; none: absent
  // A value of 1 means the invitation was already scheduled in this daily window, which blocks it.
  int newDaily = 0;
  List before = {};
  bool covered = false;  // another window sits on the menu when the opener fires
  const char* opened;    // the top window 1 s later
  List after;
  int newDailyAfter = 0;
};

// The order is social-login offer, reward, invitation, and a step that does not act passes on to
// the next within the same call. The openers run later and check again that the menu is on top.
TEST(StartChain, TheFirstRuleThatHoldsActsAndItsOpenerNeedsTheMenuOnTop) {
  // The steps differ in when they enter the list. The offer is listed when its turn comes, even if
  // the session does not match: session 6 lists it and goes on. The reward is listed only when it
  // really opens, so a covered one can be offered again. The invitation is listed and stored as 1
  // before its opener runs, so a covered one is used up.
  const ChainCase cases[] = {
      {.what = "session 5: the social-login offer", .session = 5, .opened = "LoginToFacebookPopup", .after = {"LoginToFacebookPopup"}},
      {.what = "session 6: straight on to the reward in the same call", .session = 6, .rewardOpen = true,
       .opened = "DailyRewardPopup", .after = {"LoginToFacebookPopup", "DailyRewardPopup"}},
      {.what = "listed sessions come from the remote value", .session = 7, .fbFreq = "3,7", .opened = "LoginToFacebookPopup",
       .after = {"LoginToFacebookPopup"}},
      {.what = "the parts are compared as written", .session = 10, .fbFreq = "5, 10", .rewardOpen = true,
       .opened = "DailyRewardPopup", .after = {"LoginToFacebookPopup", "DailyRewardPopup"}},
      {.what = "logged in: no offer", .session = 5, .loggedIn = true, .rewardOpen = true, .opened = "DailyRewardPopup",
       .after = {"DailyRewardPopup"}},
      {.what = "social network off: no offer", .session = 5, .facebookOn = false, .rewardOpen = true,
       .opened = "DailyRewardPopup", .after = {"DailyRewardPopup"}},
      {.what = "session 1: neither reward nor invitation", .session = 1, .rewardOpen = true, .opened = "MainMenu",
       .after = {"LoginToFacebookPopup"}},
      {.what = "session 0: nothing at all", .session = 0, .rewardOpen = true, .opened = "MainMenu", .after = {}},
      {.what = "no reward: the invitation", .session = 6, .opened = "DailyChallengeEnable",
       .after = {"LoginToFacebookPopup", "DailyChallengeEnable"}, .newDailyAfter = 1},
      {.what = "absent mode reads \"1\": not complete", .session = 2, .mode = "1", .opened = "DailyChallengeEnable",
       .after = {"LoginToFacebookPopup", "DailyChallengeEnable"}, .newDailyAfter = 1},
      {.what = "set complete: no invitation", .session = 6, .mode = "Complete", .opened = "MainMenu",
       .after = {"LoginToFacebookPopup"}},
      {.what = "invitation already scheduled in this window", .session = 6, .newDaily = 1, .opened = "MainMenu",
       .after = {"LoginToFacebookPopup"}, .newDailyAfter = 1},
      {.what = "reward already shown: the invitation", .session = 6, .rewardOpen = true,
       .before = {"LoginToFacebookPopup", "DailyRewardPopup"}, .opened = "DailyChallengeEnable",
       .after = {"LoginToFacebookPopup", "DailyRewardPopup", "DailyChallengeEnable"}, .newDailyAfter = 1},
      {.what = "all three dealt with", .session = 6, .rewardOpen = true,
       .before = {"LoginToFacebookPopup", "DailyRewardPopup", "DailyChallengeEnable"}, .opened = "MainMenu",
       .after = {"LoginToFacebookPopup", "DailyRewardPopup", "DailyChallengeEnable"}},
      {.what = "covered offer: the chance is lost", .session = 5, .covered = true, .opened = "SettingsPopup",
       .after = {"LoginToFacebookPopup"}},
      {.what = "covered reward: it stays open", .session = 6, .rewardOpen = true, .covered = true, .opened = "SettingsPopup",
       .after = {"LoginToFacebookPopup"}},
      {.what = "covered invitation: recorded, not shown", .session = 6, .covered = true, .opened = "SettingsPopup",
       .after = {"LoginToFacebookPopup", "DailyChallengeEnable"}, .newDailyAfter = 1},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld s;
    s.w.store->SetInt(keys::currentSessionCount, c.session);
    s.Remote().app_lauch_fb_freq = c.fbFreq;
    // The login state and the network switch are static and outlive the world, so they are set for
    // every case, the false ones included. The answer has to be in place before Login runs.
    FacebookManager::LoginAnswer = [&c] { return c.loggedIn; };
    FacebookManager::Login();
    Constants::IsFacebookAvailable = c.facebookOn;
    s.manager->isDailyRewardAvailable = c.rewardOpen;
    // Written only when given, so that the default case tests an absent mode.
    if (c.mode) s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, c.mode);
    s.w.store->SetInt(keys::NewDailyPuzlePopUp, c.newDaily);
    s.chain->PopUpShowInSessionList = c.before;
    s.chain->CheckForOtherPopups();
    // Spawned after the chain has made its choice but before the delayed opener fires. Placed
    // earlier, it would test a menu that was covered from the start.
    if (c.covered) s.w.stack->SpawnUIScreen("SettingsPopup", false, true);
    s.w.Advance(1.05);
    EXPECT_EQ(s.Top(), c.opened);
    EXPECT_EQ(s.List(), c.after);
    EXPECT_EQ(s.w.store->GetInt(keys::NewDailyPuzlePopUp, 0), c.newDailyAfter);
  }
}

// Goes through all three popups by closing them as a player would. Session 5 is a listed session
// and the reward is open, so each step has something to show.
TEST(StartChain, ClosingTheOfferAndTheRewardRunsTheChainAgainEachPopupOnce) {
  StartupWorld s;
  s.w.store->SetInt(keys::currentSessionCount, 5);
  s.manager->isDailyRewardAvailable = true;
  s.chain->CheckForOtherPopups();
  // Covers the opener's delay of about 1 s and the 0.7 s input lock that follows, so the close
  // button can be tapped.
  s.w.Advance(1.8);
  ASSERT_EQ(s.Top(), "LoginToFacebookPopup");
  ASSERT_TRUE(test::Tap(s.w.harness, "UICanvas/LoginToFacebookPopup/SafeArea/MainContent/btnClose"));
  // The close, the next opener's delay and the new input lock all have to fit into this time.
  s.w.Advance(2.0);
  ASSERT_EQ(s.Top(), "DailyRewardPopup");
  ASSERT_TRUE(test::Tap(s.w.harness, "UICanvas/DailyRewardPopup/SafeArea/MainContent/btnClose"));
  s.w.Advance(1.5);
  EXPECT_EQ(s.Top(), "DailyChallengeEnable");
  EXPECT_EQ(s.List(), (List{"LoginToFacebookPopup", "DailyRewardPopup", "DailyChallengeEnable"}));
  EXPECT_TRUE(s.manager->isDailyRewardAvailable) << "closed before a pick: still open";
  // A later chain run (the brightness popup closing) finds nothing left.
  s.w.stack->OnBackButtonPressed(true);
  s.w.Step();
  // The reward is still open at this point; its name in the list is what prevents a second offer.
  s.chain->CheckForOtherPopups();
  s.w.Advance(1.05);
  EXPECT_EQ(s.Top(), "MainMenu");
}

// Each window is spawned directly, so it is not in the list beforehand. That is why closing
// LoginToFacebookPopup brings the same offer up again: the chain has not counted it as shown yet.
TEST(StartChain, TheCloseOfTheOfferTheRewardOrTheBrightnessPopupRunsItOtherClosesDoNot) {
  struct Case {
    const char* closed;
    const char* top;  // 1 s after the close
    List after;
  };
  const Case cases[] = {{"LoginToFacebookPopup", "LoginToFacebookPopup", {"LoginToFacebookPopup"}},
                        {"DailyRewardPopup", "LoginToFacebookPopup", {"LoginToFacebookPopup"}},
                        {"BrightnessPopup", "LoginToFacebookPopup", {"LoginToFacebookPopup"}},
                        {"SettingsPopup", "MainMenu", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed);
    StartupWorld s;
    // Registered first, so that the spawn below can find a window of this name.
    test::RegisterTestWindow("BrightnessPopup");
    s.w.store->SetInt(keys::currentSessionCount, 5);
    ASSERT_NE(s.w.stack->SpawnUIScreen(c.closed, false, true), nullptr);
    s.w.Step();
    // The list is still empty here, so an entry found later must come from the close.
    EXPECT_EQ(s.List(), List{}) << "opening runs nothing";
    s.w.stack->OnBackButtonPressed(true);
    s.w.Advance(1.05);
    EXPECT_EQ(s.Top(), c.top);
    EXPECT_EQ(s.List(), c.after);
  }
}

// Unlike the chain, the reminder checks for a covered menu before it records anything, so a
// covered reminder leaves the list empty and can come again. When the menu is free it records
// first and only then looks at the time.
TEST(StartChain, TheReminderRecordsTheInvitationAndOpensItAfter23Hours) {
  struct Case {
    const char* what;
    double windowAge;  // seconds since the stored start of the daily window
    const char* mode;
    int newDaily;
    bool covered;
    bool listed;
    const char* top;
    bool recorded;
  };
  // The bound is 23 × 3,600 = 82,800 s. At 82,799 the invitation is listed but no window opens; at
  // 82,800 it opens. The later cases use 85,000, well past the bound, so that time is not what
  // stops them.
  const Case cases[] = {
      {"less than 23 hours: recorded, nothing shown", 82'799, nullptr, 0, false, false, "MainMenu", true},
      {"23 hours in: shown", 82'800, nullptr, 0, false, false, "DailyChallengeEnable", true},
      {"set complete", 85'000, "Complete", 0, false, false, "MainMenu", false},
      {"invitation scheduled in this window", 85'000, nullptr, 1, false, false, "MainMenu", false},
      {"already dealt with in this run", 85'000, nullptr, 0, false, true, "MainMenu", true},
      {"menu covered", 85'000, nullptr, 0, true, false, "SettingsPopup", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld s;
    const DeviceMoment now = s.Now();
    // The window start is stored in UTC while the device moment is local, so the offset is
    // subtracted first. Without this the window's age would be wrong by the whole offset.
    const CivilTime utc = AddSeconds(now.local, -now.utcOffsetSeconds);
    s.w.store->SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(AddSeconds(utc, -static_cast<std::int64_t>(c.windowAge))));
    s.w.store->SetInt(keys::Remaining1hour_Dp, 0);
    if (c.mode) s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, c.mode);
    s.w.store->SetInt(keys::NewDailyPuzlePopUp, c.newDaily);
    if (c.listed) s.chain->PopUpShowInSessionList = {"DailyChallengeEnable"};
    if (c.covered) s.w.stack->SpawnUIScreen("SettingsPopup", false, true);
    // Lets the covering window settle on top before the reminder looks at the stack.
    s.w.Step();
    s.chain->DP_1hourRemainingPopup();
    // One frame is enough, because the reminder opens its window without the chain's delay of
    // about 1 s.
    s.w.Step();
    EXPECT_EQ(s.Top(), c.top);
    // A case already dealt with also counts as recorded: its name was there before, and the
    // comparison shows that it was not added twice.
    EXPECT_EQ(s.List() == List{"DailyChallengeEnable"}, c.recorded);
  }
}

// Fractions are dropped, not rounded: 5,025.7 becomes 5,025 = 1 × 3,600 + 23 × 60 + 45. The input
// is held between 0 and 86,400, so a full day reads 24:00:00 and does not wrap to zero, and
// negative time reads as zero.
TEST(DailyCountdown, TheTextIsWholeHoursMinutesAndSecondsWithinOneWindow) {
  struct Case {
    double remaining;
    const char* text;
  };
  const Case cases[] = {
      {5'025.7, "01:23:45"}, {86'399.5, "23:59:59"}, {59.99, "00:00:59"}, {0.4, "00:00:00"}, {3'600, "01:00:00"},
      {36'000, "10:00:00"},  {86'400, "24:00:00"},   {200'000, "24:00:00"}, {-5, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(MainMenu::CountdownText(c.remaining), c.text) << c.remaining;
}

// Takes one menu through three states: set not complete, counting down, and window ended. The
// button shows either the label or the timer, so both objects are checked.
TEST(DailyCountdown, RunsOnTheButtonOnlyWhileTheSetIsCompleteAndStopsAtTheEnd) {
  StartupWorld s;
  // A function and not a stored value, because the clock moves on between the phases.
  auto utcNow = [&s] {
    const DeviceMoment now = s.Now();
    return AddSeconds(now.local, -now.utcOffsetSeconds);
  };
  GameObject* timer = FindByPath(s.w.engine, std::string(kDaily) + "txt_24HoutTimer");
  GameObject* label = FindByPath(s.w.engine, std::string(kDaily) + "Text");
  ASSERT_TRUE(timer && label);
  // Gives the timer's text while it is active and the word "label" otherwise, so one comparison
  // covers visibility and content.
  auto shown = [&] { return timer->activeSelf() ? timer->GetComponent<Text>()->text : std::string("label"); };

  // Not complete: the label.
  s.w.store->SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(AddSeconds(utcNow(), -1000)));
  s.menu->StartTimer();
  // Longer than one tick, so a countdown started by mistake would have shown itself by now.
  s.w.Advance(1.1);
  EXPECT_EQ(shown(), "label");
  EXPECT_TRUE(label->activeSelf());

  // Complete, 86,400 - 81,374 = 5,026 s left: counts down by the second.
  s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, "Complete");
  s.w.store->SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(AddSeconds(utcNow(), -81'374)));
  s.menu->StartTimer();
  s.w.Step();
  EXPECT_EQ(shown(), "01:23:46");
  EXPECT_FALSE(label->activeSelf());
  s.w.Advance(1.0);
  EXPECT_EQ(shown(), "01:23:45");

  // The rollover deletes the mode: the countdown stops and the label is back.
  s.SetLocal(AddSeconds(s.Now().local, 5'100));
  s.w.Advance(1.05);
  EXPECT_EQ(shown(), "label");
  EXPECT_TRUE(label->activeSelf());
  EXPECT_FALSE(s.w.store->HasKey(keys::DailyPuzzleLastPlayedMode));
  // Hiding the text is not enough: the repeating call itself must have been cancelled.
  EXPECT_FALSE(s.menu->IsInvoking("DP24HoursTimer1"));
}

// Covers a start that would leave decades to go and one that cannot be parsed. Neither may crash
// or show more than a full day.
TEST(DailyCountdown, AFutureOrUnreadableWindowStartNeverShowsMoreThanADay) {
  for (const char* start : {"12/31/2099 11:00:00 PM", "not a date"}) {
    SCOPED_TRACE(start);
    StartupWorld s;
    s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, "Complete");
    s.w.store->SetString(keys::Dailypuzzle_Timer, start);
    const DeviceMoment now = s.Now();
    const double left = MainMenu::DailyWindowRemaining(s.w.store.get(), AddSeconds(now.local, -now.utcOffsetSeconds));
    // This compares strings, which works because the text is zero-padded with fixed width, so
    // alphabetical order is also time order.
    EXPECT_LE(MainMenu::CountdownText(left), "24:00:00");
  }
}

// Only the presence of the keys counts. A mode of "1" is not a complete set, yet it already hides
// the dot.
TEST(DailyEntry, TheDotShowsWhileNeitherKeyExists) {
  struct Case {
    const char* what;
    bool mode, opened, dot;
  };
  const Case cases[] = {{"neither", false, false, true},
                        {"a finished window", true, false, false},
                        {"opened from the menu", false, true, false},
                        {"both", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld s;
    if (c.mode) s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, "1");
    // The key is a stored name, so its spelling has to stay exactly as it is.
    if (c.opened) s.w.store->SetString("isDailyChallangeOpened", "true");
    // Called directly, which avoids the two-second wait that follows a show of the menu.
    s.menu->DailyChallengeNotification();
    EXPECT_EQ(FindByPath(s.w.engine, std::string(kDaily) + "img_notification")->activeSelf(), c.dot);
  }
}

// With the menu covered, the button does nothing at all: no screen opens and no key is written. On
// a free menu it marks the challenge as opened even when the set is complete and only the wait
// notice follows.
TEST(DailyEntry, TheButtonMarksTheChallengeOpenedAndOpensTheScreenOrTheWaitNotice) {
  struct Case {
    const char* mode;
    bool covered;
    const char* top;
  };
  const Case cases[] = {{nullptr, false, "DailyChallenge"},
                        {"1", false, "DailyChallenge"},
                        {"Complete", false, "DailyChallengeDisable"},
                        {nullptr, true, "SettingsPopup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    StartupWorld s;
    // Runs while neither key exists, so the dot is on and its hiding below is a real change.
    // Setting the mode first would leave the dot off from the start.
    s.menu->DailyChallengeNotification();
    GameObject* dot = FindByPath(s.w.engine, std::string(kDaily) + "img_notification");
    if (c.mode) s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, c.mode);
    if (c.covered) s.w.stack->SpawnUIScreen("SettingsPopup", false, true);
    s.w.Step();
    s.menu->OnDailyChallengeButton();
    s.w.Step();
    EXPECT_EQ(s.Top(), c.top);
    EXPECT_EQ(s.w.store->HasKey("isDailyChallangeOpened"), !c.covered);
    if (!c.covered) EXPECT_FALSE(dot->activeSelf());
  }
}

// The start lies 86,500 s back, 100 s past the end of the window. The button has to do the
// rollover itself before it reads the mode; otherwise the stale "Complete" would lead to the wait
// notice.
TEST(DailyEntry, AfterAnEndedWindowTheButtonRollsItOverAndOpensTheScreenNotTheWaitNotice) {
  StartupWorld s;
  const DeviceMoment now = s.Now();
  s.w.store->SetString(keys::DailyPuzzleLastPlayedMode, "Complete");
  s.w.store->SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(AddSeconds(AddSeconds(now.local, -now.utcOffsetSeconds), -86'500)));
  s.menu->OnDailyChallengeButton();
  s.w.Step();
  EXPECT_EQ(s.Top(), "DailyChallenge");
  EXPECT_FALSE(s.w.store->HasKey(keys::DailyPuzzleLastPlayedMode));
}

// The menu is closed and shown again, so the two seconds count from the second show. The checks at
// 1.5 s and 2.2 s lie on either side of that moment.
TEST(DailyEntry, EachShowChecksTheDotTwoSecondsLater) {
  StartupWorld s;
  // Fetched before the close and read after the new show, so the test relies on the menu object
  // being kept and reused.
  GameObject* dot = FindByPath(s.w.engine, std::string(kDaily) + "img_notification");
  s.w.stack->OnBackButtonPressed(true);
  s.w.Step();
  s.w.stack->SpawnUIScreen("MainMenu", false, true);
  s.w.Advance(1.5);
  EXPECT_FALSE(dot->activeSelf());
  s.w.Advance(0.7);
  EXPECT_TRUE(dot->activeSelf());
}

}  // namespace
}  // namespace pel
