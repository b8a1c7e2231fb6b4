// The rescue popups over the real level window: the labels and opening count, every outcome's end stack by
// mode (video, coins at the price and one coin short, close, the back key with and without an attempt
// open), video outcomes by placement, the Expert pause lifted by the added time, and the older popup's
// panels by mode.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/display/game_play_ui.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "result_world.h"
#include "results/rescue/rescue_time_popup.h"
#include "state/core/constants.h"
#include "state/profile/user_profile_data.h"

namespace pel::test {
namespace {

std::string TextOf(const Handle<GameObject>& h) {
  Text* t = h.Get() ? h->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string("<none>");
}

// Runs the action bound to the button at once, without a pointer or a frame in between; what
// follows from it needs the world to advance.
void Tap(GameObject* button) {
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->Invoke();
}

// A level of `mode` in the state its countdown's end leaves it (Expert: paused, board input off; Classic:
// solved, its timed gift at stake), with `name` opened over it.
template <class Popup>
Popup* OpenRescue(ResultWorld& r, GameModes mode, const char* name = "RescueTimePopupAB") {
  r.w.PersistentLevel(LevelFolder(mode, 1), "1", WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  // Gives level 1 a successor, for the outcomes that end in the level-completed popup.
  r.w.PersistentLevel(LevelFolder(mode, 1), "2", WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  r.g = r.w.Open(1, mode);
  if (!r.g || !r.w.WaitReady(r.g)) return nullptr;
  // The three marks belong together: a rescue has to undo them all, and the outcome tests check
  // each one.
  if (mode == GameModes::ExpertMode) {
    Constants::isGamePause = true;
    r.g->rescueCalled = true;
    r.g->canGamePlayInput = false;
  } else {
    // Every mode other than Expert takes this branch, so the Master test also starts from a solved
    // level that is not paused.
    r.g->levelCompleted = true;
  }
  // Starting from true lets a test tell a mark cleared by the opening from one that was never set.
  r.g->isGiftAchieved = true;  // the opening clears it
  // The name must match the Popup type: the default suits RescueTimePopupAB, and the older popup
  // has to be named by its caller.
  r.w.stack->SpawnUIScreen(name, false, true);
  r.w.Advance(0.8);
  return Popup::Instance();
}

struct PauseReset {
  // A pause left on would carry over into the next world, since the flag belongs to no level.
  ~PauseReset() { Constants::isGamePause = false; }
};

TEST(RescuePopup, OpeningShowsThePriceAndTheSecondsAndCountsTheOpening) {
  PauseReset reset;
  ResultWorld r;
  RescueTimePopupAB* popup = OpenRescue<RescueTimePopupAB>(r, GameModes::ExpertMode);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(popup->rescueAttemptcoinText), "250");
  EXPECT_EQ(TextOf(popup->rescueSecondsText), "Get 45 more seconds to finish the level");
  EXPECT_TRUE(popup->videoBtn_Green->activeSelf());
  EXPECT_FALSE(r.g->isGiftAchieved);
  EXPECT_EQ(r.g->rescueCall, 1);
  // A second opening in the same level counts again; a new level's data starts from none.
  r.w.engine.Destroy(r.w.stack->PopScreeen());
  r.w.Step();
  r.w.stack->SpawnUIScreen("RescueTimePopupAB", false, true);
  r.w.Step();
  EXPECT_EQ(r.g->rescueCall, 2);
  // The count belongs to the level's data and not to the popup, so it outlasts a closed popup and
  // goes only with this reset.
  r.g->ResetCurrentLevelData();
  EXPECT_EQ(r.g->rescueCall, 0);
}

TEST(RescuePopup, OutcomesByModeEndWithTheirStacks) {
  using Act = std::function<void(ResultWorld&, RescueTimePopupAB*)>;
  const Act video = [](ResultWorld&, RescueTimePopupAB* p) { Tap(p->videoBtn_Green.Get()); };
  const Act coins = [](ResultWorld&, RescueTimePopupAB* p) { Tap(p->gameObject()->Find("SafeArea/MainContent/btnPlayOn")); };
  const Act close = [](ResultWorld&, RescueTimePopupAB* p) { Tap(p->gameObject()->Find("SafeArea/MainContent/btnClose")); };
  const Act back = [](ResultWorld& r, RescueTimePopupAB*) { r.w.stack->OnBackButtonPressed(false); };
  // A back press while a coin attempt is open (between the press and its action).
  const Act backDuringAttempt = [](ResultWorld& r, RescueTimePopupAB* p) {
    // Called directly so that the back key follows with no frame in between, while the attempt is
    // still open. The popup then closes without charging coins and without passing on to the
    // level-failed popup.
    p->OnPlayOnButtonPressed();
    r.w.stack->OnBackButtonPressed(true);
  };
  struct Case {
    const char* what;
    GameModes mode;
    int coins;
    Act act;
    std::vector<std::string> stack;
    int coinsLeft;
    // Whether the gift mark, cleared at opening, has been set again by the rescue.
    bool giftCounted;
    // Compared for Expert rows only; a Classic level is never paused here.
    bool pauseLifted;
  };
  // The end stacks are listed from the top window down.
  const std::vector<std::string> completed{"LevelCompletedPopupAB", "Gameplay", "MainMenu"};
  const std::vector<std::string> failed{"LevelFailedPopupAB", "Gameplay", "MainMenu"};
  const std::vector<std::string> level{"Gameplay", "MainMenu"};
  const std::vector<std::string> shop{"CoinShopPopup", "RescueTimePopupAB", "Gameplay", "MainMenu"};
  // At a price of 250, a balance of 250 ends at 0 and 260 at 10, while 249 opens the shop over the
  // popup and loses nothing. Closing and the back key must end alike within a mode.
  const Case cases[] = {
      {"Classic video", GameModes::ClassicMode, 300, video, completed, 300, true, false},
      {"Classic coins at the price", GameModes::ClassicMode, 250, coins, completed, 0, true, false},
      {"Classic one coin short", GameModes::ClassicMode, 249, coins, shop, 249, false, false},
      {"Classic close", GameModes::ClassicMode, 300, close, completed, 300, false, false},
      {"Classic back key", GameModes::ClassicMode, 300, back, completed, 300, false, false},
      {"Expert video", GameModes::ExpertMode, 300, video, level, 300, false, true},
      {"Expert coins", GameModes::ExpertMode, 260, coins, level, 10, false, true},
      {"Expert one coin short", GameModes::ExpertMode, 249, coins, shop, 249, false, false},
      {"Expert close", GameModes::ExpertMode, 300, close, failed, 300, false, false},
      {"Expert back key", GameModes::ExpertMode, 300, back, failed, 300, false, false},
      {"Expert back during an attempt", GameModes::ExpertMode, 300, backDuringAttempt, level, 300, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PauseReset reset;
    ResultWorld r;
    RescueTimePopupAB* popup = OpenRescue<RescueTimePopupAB>(r, c.mode);
    ASSERT_NE(popup, nullptr);
    UserProfileData* data = r.w.profile->userProfileData();
    // Set after the opening, so the popup has to judge the balance when the button is pressed.
    data->_TotalCoins = c.coins;
    const int spent = data->_SpentCoins;
    c.act(r, popup);
    r.w.Advance(1.5);
    EXPECT_EQ(r.Stack(), c.stack);
    EXPECT_EQ(r.Coins(), c.coinsLeft);
    // Coins that leave the balance must show up as spent: 260 - 10 adds 250, and a row that keeps
    // its coins adds 0.
    EXPECT_EQ(data->_SpentCoins, spent + c.coins - c.coinsLeft);
    EXPECT_EQ(r.g->isGiftAchieved, c.giftCounted);
    if (c.mode == GameModes::ExpertMode) {
      EXPECT_EQ(!Constants::isGamePause, c.pauseLifted);
      // The level-failed popup clears the level's data (and its rescue marks) by itself.
      if (c.stack != failed) {
        // The rescue mark and the board's input change together with the pause: a rescued level
        // can be played again, while one under the shop or after an interrupted attempt stays
        // stopped.
        EXPECT_EQ(!r.g->rescueCalled, c.pauseLifted);
        EXPECT_EQ(r.g->canGamePlayInput, c.pauseLifted);
      }
    }
  }
}

TEST(RescuePopup, OnlyItsOwnCompletedVideoRescues) {
  struct Case {
    const char* what;
    SimulatedVideoOutcome outcome;
    AdPlacement raised;  // a further outcome raised for this placement afterwards
    std::vector<std::string> stack;
  };
  const std::vector<std::string> rescued{"Gameplay", "MainMenu"};
  const std::vector<std::string> stays{"RescueTimePopupAB", "Gameplay", "MainMenu"};
  // The first row repeats a completion that has already paid, which must not disturb the result.
  // The last shows that the right placement is not enough once the attempt has failed.
  const Case cases[] = {
      {"completed", SimulatedVideoOutcome::Complete, AdPlacement::RescueTimePopup, rescued},
      {"cancelled, then a completion of the level-failed placement", SimulatedVideoOutcome::Cancel, AdPlacement::LevelFailedPopup, stays},
      {"failed, then a stray completion of its own placement", SimulatedVideoOutcome::Fail, AdPlacement::RescueTimePopup, stays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PauseReset reset;
    ResultWorld r;
    // Chosen before the button is pressed, because the simulated video takes its outcome from
    // here.
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    RescueTimePopupAB* popup = OpenRescue<RescueTimePopupAB>(r, GameModes::ExpertMode);
    ASSERT_NE(popup, nullptr);
    popup->OnGetItFreeButtonPressed();
    r.w.Advance(0.5);
    // A completed video keeps the popup's buttons locked while the rescue runs; a cancelled or
    // failed one releases them so the player can choose again.
    EXPECT_EQ(popup->isButtonClicked, c.outcome == SimulatedVideoOutcome::Complete);
    RewardedAdListener::OnAdVideoCompleted.Raise(c.raised);
    r.w.Advance(1.5);
    EXPECT_EQ(r.Stack(), c.stack);
    // The pause goes exactly when the popup does, so a stray completion can neither close the
    // popup nor let the clock run on.
    EXPECT_EQ(!Constants::isGamePause, c.stack == rescued);
  }
}

TEST(RescuePopup, AnotherModeTakesNoCoinsAndKeepsThePopup) {
  ResultWorld r;
  RescueTimePopupAB* popup = OpenRescue<RescueTimePopupAB>(r, GameModes::MasterMode);
  ASSERT_NE(popup, nullptr);
  const int coins = r.Coins();
  Tap(popup->gameObject()->Find("SafeArea/MainContent/btnPlayOn"));
  r.w.Advance(1.0);
  EXPECT_EQ(r.Coins(), coins);
  EXPECT_EQ(r.w.Top(), "RescueTimePopupAB");
  // The press must not leave the popup locked, or its other buttons would stay dead.
  EXPECT_FALSE(popup->isButtonClicked);
}

TEST(RescuePopup, TheOlderPopupShowsThePanelOfTheModeAndTheStoredGiftBar) {
  struct Case {
    GameModes mode;
    // Which parts of the popup are visible: the gift panel, the time panel and the line with the
    // seconds.
    bool gift, time, seconds;
    const char* video;
    const char* play;
  };
  for (const Case& c : {Case{GameModes::ClassicMode, true, false, false, "CLAIM FREE", "Claim for"},
                        Case{GameModes::ExpertMode, false, true, true, "Get it free", "Play on"}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PauseReset reset;
    ResultWorld r;
    // Stored before the popup opens, since the bar is checked without any further action.
    r.w.store->SetFloat("BarFill_value", 0.6f);
    RescueTimePopup* popup = OpenRescue<RescueTimePopup>(r, c.mode, "RescueTimePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GiftRescue->activeSelf(), c.gift);
    EXPECT_EQ(popup->TimeRescue->activeSelf(), c.time);
    EXPECT_EQ(popup->rescueSecondsText->activeSelf(), c.seconds);
    EXPECT_EQ(TextOf(popup->getclaimText), c.video);
    EXPECT_EQ(TextOf(popup->playclaimText), c.play);
    // The stored value has to arrive both in the popup's own field and in the drawn bar, as the
    // one could be right without the other.
    EXPECT_FLOAT_EQ(popup->PreBarFillValue, 0.6f);
    EXPECT_FLOAT_EQ(popup->barImage->GetComponent<Image>()->fillAmount, 0.6f);
    EXPECT_EQ(TextOf(popup->rescueAttemptcoinText), "250");
  }
}

}  // namespace
}  // namespace pel::test
