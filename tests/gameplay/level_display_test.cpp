// The in-level display on the real level window: the video button's four outcomes (only a completed
// video pays, once, before its thanks popup opens), the free first combo power and the combo offer's
// limits, the power badges and their refills, the highlight loop and the theme button.
#include <gtest/gtest.h>

#include "gameplay/display/game_play_ui.h"
#include "gameplay/display/power_ui_handler.h"
#include "level_window_world.h"
#include "platform/anim/animator.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"
#include "state/session/session_manager.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

const std::vector<std::string> kRows = {"02:aa 13:ab", "13:bb 02:ab"};
// Ends with a slash, so a child's name is appended directly. The uses wrap it in std::string
// because two C strings can't be joined with +.
constexpr const char* kBar = "UICanvas/Gameplay/SafeArea/NormalGamePlay/PowerUpContainer/";

// One opened level per object. A test that needs several outcomes builds a new one for each pass
// of its loop, so coins, counts and popups never carry over from one case to the next.
class LevelDisplay {
 public:
  // Everything the window should find is put in place before Open: the lesson key, the remote
  // config object, the unlocked level and the stored board. A test that needs another unlocked
  // level passes it here rather than changing it afterwards.
  explicit LevelDisplay(int lastUnlocked = 1, bool comboLessonSeen = false) {
    GoogleAdMobController::ResetForTests();
    if (comboLessonSeen) w.store->SetInt(keys::ComboPowerHelpDone, 1);
    w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    w.Advance(0.2);
    w.profile->SetLastUnlockLevel(lastUnlocked);
    w.PersistentBoard(1, kRows);
    g = w.Open(1);
    // EXPECT, not ASSERT: googletest's fatal assertions return from the function and can't be used
    // in a constructor.
    EXPECT_TRUE(w.WaitReady(g));
    ui = g->gameObject()->GetComponent<GamePlayUI>();
  }
  // Both things restored here are static and outlive the fixture. A test's starter captures a
  // local counter by reference, so leaving it installed would let a later test call into a dead
  // stack frame.
  ~LevelDisplay() {
    GoogleAdMobController::ResetForTests();
    Gameplay::comboPowerStarter = starter_;
  }
  GameObject* At(std::string_view path) const { return FindByPath(w.engine, path); }
  // A click on the button at `path` (the button's own listeners), then time for the gate and the delay.
  void Press(std::string_view path, double after = 1.0) {
    GameObject* o = At(path);
    // A fatal failure here returns from Press only. The calling test goes on, with the failure
    // recorded under this path.
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->Invoke();
    w.Advance(after);
  }
  // The first text at or below the object at `path`.
  std::string TextOf(std::string_view path) const {
    // A depth-first search that looks at the object itself before its children. The lambda is held
    // in a std::function because it has to call itself by name.
    std::function<Text*(GameObject*)> first = [&](GameObject* o) -> Text* {
      if (!o) return nullptr;
      if (Text* t = o->GetComponent<Text>()) return t;
      for (std::size_t i = 0; i < o->childCount(); ++i)
        if (Text* t = first(o->GetChild(i))) return t;
      return nullptr;
    };
    Text* t = first(At(path));
    // A missing object and an object without text both give this marker, so a comparison fails
    // with a readable message instead of a null access.
    return t ? t->text : "<no text>";
  }
  int Coins() { return w.profile->GetTotalCoin(); }
  // Returns a reference, so a test can change a config field in place. The badges are refreshed by
  // raising PowerCounterUIUpdate afterwards.
  RemoteConfigData& Remote() { return RemoteConfig::instance.Get()->remoteConfigData; }
  int Setting(std::string_view key, int d) { return w.store->GetInt(key, d); }

  // Declared first and so destroyed last. The pointers below are not owned here and point to
  // objects living in this world.
  test::LevelWindowWorld w;
  Gameplay* g = nullptr;
  GamePlayUI* ui = nullptr;
  std::function<void(Gameplay&)> starter_ = Gameplay::comboPowerStarter;  // put back when done
};

TEST(LevelDisplayVideo, OnlyACompletedCoinVideoPaysAndItPaysOnceBeforeItsThanks) {
  struct Case {
    SimulatedVideoOutcome outcome;
    int paid;
    const char* top;
  };
  const Case cases[] = {{SimulatedVideoOutcome::Complete, 25, "ThanksForWatchingPopup"},
                        {SimulatedVideoOutcome::Cancel, 0, "Gameplay"},
                        {SimulatedVideoOutcome::Fail, 0, "Gameplay"},
                        {SimulatedVideoOutcome::None, 0, "WatchMoreVideosPopup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    LevelDisplay d;
    // Set after the fixture is built, because its constructor resets the ad controller.
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    ASSERT_FALSE(d.At(std::string(kBar) + "btnWatchVideo/ComboOffer")->activeSelf());  // the coin offer
    EXPECT_EQ(d.TextOf(std::string(kBar) + "btnWatchVideo/CoinOffer/videocoin_value"), "+25");
    // Payments are checked as differences from this balance, so the test doesn't depend on how
    // many coins a new profile starts with.
    const int before = d.Coins();
    d.Press(std::string(kBar) + "btnWatchVideo", 3.0);
    EXPECT_EQ(d.Coins(), before + c.paid);
    EXPECT_EQ(d.w.Top(), c.top);
    // The watching flag must be down again after each of the four outcomes, not just after a
    // completed video.
    EXPECT_FALSE(d.g->IsVideoWatching);
    if (c.paid) {
      auto* thanks = d.w.stack->PeekScreen()->GetComponent<ThanksForWatchingPopup>();
      EXPECT_EQ(thanks->coinValue, 25);
      EXPECT_EQ(thanks->shownBalance(), before + 25);  // counted up to a total that already held the coins
    }
    if (c.outcome == SimulatedVideoOutcome::None) {
      auto* more = d.w.stack->PeekScreen()->GetComponent<WatchMoreVideosPopup>();
      EXPECT_EQ(more->placement(), AdPlacement::GameplayFreeCoins);
      EXPECT_TRUE(d.At("UICanvas/WatchMoreVideosPopup/SafeArea/MainContent/txt_message")->activeInHierarchy());
      // A video loaded later and watched from the popup pays the coin offer.
      GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::Complete);
      d.Press("UICanvas/WatchMoreVideosPopup/SafeArea/MainContent/btnWatch", 3.0);
      EXPECT_EQ(d.Coins(), before + 25);
      EXPECT_EQ(d.w.Top(), "ThanksForWatchingPopup");
    }
    d.w.Advance(3);
    // Three more seconds would reveal a second, late payment. The None case has paid 0 in the
    // table but ends at +25, because its video was watched from the popup.
    EXPECT_EQ(d.Coins(), before + (c.outcome == SimulatedVideoOutcome::None ? 25 : c.paid));
  }
}

TEST(LevelDisplayVideo, OfflineTheVideoButtonOpensTheConnectionNoticeAndPaysNothing) {
  LevelDisplay d;
  DeviceNetwork::SetInternetAvailable(false);
  const int before = d.Coins();
  d.Press(std::string(kBar) + "btnWatchVideo", 2.0);
  EXPECT_EQ(d.w.Top(), "ConnectionLostPopup");
  EXPECT_EQ(d.Coins(), before);
  // The connection is checked before a video is requested: none was shown at all.
  EXPECT_EQ(GoogleAdMobController::Simulated().videosShown(), 0);
}

TEST(LevelDisplayCombo, TheOfferNeedsLevelFourItsFirstUseIsFreeAndThreeUsesEndItUntilTheNextSession) {
  {
    // The inner scope destroys this fixture before the next one is built. Both reset the same
    // static ad controller, so their lifetimes must not overlap.
    LevelDisplay early(3);
    EXPECT_FALSE(early.At(std::string(kBar) + "btnWatchVideo/ComboOffer")->activeSelf());
  }
  LevelDisplay d(4);
  int started = 0;
  // Replaces the real combo with a counter, so the test sees how often a combo would start without
  // the board changing.
  Gameplay::comboPowerStarter = [&](Gameplay&) { ++started; };
  const std::string combo = std::string(kBar) + "btnWatchVideo/ComboOffer";
  ASSERT_TRUE(d.At(combo)->activeSelf());
  EXPECT_FALSE(d.At(combo + "/watch_video_gameplay/vid")->activeSelf());
  EXPECT_EQ(d.TextOf(combo + "/watch_video_gameplay/txt_CoinValue"), "FREE");

  // The free one: no video, even offline.
  DeviceNetwork::SetInternetAvailable(false);
  d.Press(std::string(kBar) + "btnWatchVideo");
  EXPECT_EQ(started, 1);
  // The free use moves the key from 0 to 2, past the 1 that the fixture writes for
  // comboLessonSeen.
  EXPECT_EQ(d.Setting(keys::ComboPowerHelpDone, 0), 2);
  EXPECT_EQ(d.w.profile->countOfVideoPowerUsed, 1);
  EXPECT_EQ(GoogleAdMobController::Simulated().videosShown(), 0);
  // A used offer goes away at once and comes back only through ResetWatchVideoPowers, which the
  // loop below calls before each further use.
  EXPECT_FALSE(d.At(combo)->activeSelf());

  // The next ones take a video for the combo placement; a failed one starts nothing.
  DeviceNetwork::SetInternetAvailable(true);
  // With used = 2, the failed video leaves started at 1 and the completed one makes it 2; with
  // used = 3 it goes from 2 to 3. There is no reset between the two presses, so a failed video
  // must leave the offer in place for another try.
  for (int used = 2; used <= 3; ++used) {
    d.ui->ResetWatchVideoPowers();
    ASSERT_TRUE(d.At(combo)->activeSelf());
    EXPECT_TRUE(d.At(combo + "/watch_video_gameplay/vid")->activeSelf());
    GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::Fail);
    d.Press(std::string(kBar) + "btnWatchVideo");
    EXPECT_EQ(started, used - 1);
    GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::Complete);
    d.Press(std::string(kBar) + "btnWatchVideo");
    EXPECT_EQ(started, used);
    EXPECT_EQ(GoogleAdMobController::currentPlacement(), AdPlacement::GameplayFreePower);
  }
  // One free use and two completed videos make 3; the two failed videos aren't counted. At 3 the
  // reset no longer brings the offer back.
  EXPECT_EQ(d.w.profile->countOfVideoPowerUsed, 3);
  d.ui->ResetWatchVideoPowers();
  EXPECT_FALSE(d.At(combo)->activeSelf());

  // A session that is not a fresh launch is enough to lift the limit. The offer is looked at after
  // another reset, since that call decides its visibility.
  SessionInfo resumed;
  resumed.isFreshLaunchSession = false;
  SessionManager::OnSessionChangedEvent.Raise(resumed);
  d.ui->ResetWatchVideoPowers();
  EXPECT_TRUE(d.At(combo)->activeSelf());
}

// The four badges of one power button. The tests expect exactly one of them to be on in each
// state.
struct Badges {
  bool counter, plus, video, coins;
};

Badges BadgesOf(LevelDisplay& d) {
  auto shown = [&](const char* b) { return d.At(std::string(kBar) + "btnHintPower/" + b)->activeSelf(); };
  return {shown("PowerCounter"), shown("PowerPlusPurchase"), shown("PowerFreeWatchVideo"), shown("PowerCoinPurchase")};
}

TEST(LevelDisplayPowers, AnEmptyButtonsBadgeSaysHowItRefills) {
  LevelDisplay d;
  // This button belongs to MagnetPower, despite its name; GroupHintPower is a different power with
  // its own count.
  auto* hint = d.At(std::string(kBar) + "btnHintPower")->GetComponent<PowerUIHandler>();
  // The counter badge needs a stock above zero, so this precondition is checked before the badges
  // are read.
  ASSERT_GT(d.w.profile->GetPowerCount(GameDataType::MagnetPower), 0);
  Badges b = BadgesOf(d);
  EXPECT_TRUE(b.counter && !b.plus && !b.video && !b.coins);
  EXPECT_EQ(d.TextOf(std::string(kBar) + "btnHintPower/PowerCounter"),
            std::to_string(d.w.profile->GetPowerCount(GameDataType::MagnetPower)));

  // Far more than the stock, yet the count stops at 0 rather than going negative. No event is
  // raised by hand here: the profile's update is enough to change the badge.
  d.w.profile->UpdatePowerCount(GameDataType::MagnetPower, -100);  // the badge follows the saved count
  b = BadgesOf(d);
  EXPECT_TRUE(!b.counter && b.plus && !b.video && !b.coins);

  // With the stock empty, a nonzero flag gives the plus badge. At 0 the connection decides: video
  // when online, coins when offline.
  d.Remote().IsPowerPurchase = 0;
  Gameplay::PowerCounterUIUpdate.Raise(GameDataType::MagnetPower, false);
  b = BadgesOf(d);
  EXPECT_TRUE(!b.counter && !b.plus && b.video && !b.coins);
  EXPECT_TRUE(hint->watchVideo);

  DeviceNetwork::SetInternetAvailable(false);
  Gameplay::PowerCounterUIUpdate.Raise(GameDataType::MagnetPower, false);
  b = BadgesOf(d);
  EXPECT_TRUE(!b.counter && !b.plus && !b.video && b.coins);
  EXPECT_FALSE(hint->watchVideo);
  EXPECT_EQ(d.TextOf(std::string(kBar) + "btnHintPower/PowerCoinPurchase/txt_CoinValue"), "15");
  // The other power's events leave this button alone.
  Gameplay::PowerCounterUIUpdate.Raise(GameDataType::GroupHintPower, true);
  EXPECT_TRUE(BadgesOf(d).coins);
}

TEST(LevelDisplayPowers, ACoinRefillTakesFifteenCoinsOrSendsToTheCoinShop) {
  LevelDisplay d;
  d.Remote().IsPowerPurchase = 0;
  DeviceNetwork::SetInternetAvailable(false);
  d.w.profile->UpdatePowerCount(GameDataType::MagnetPower, -100);
  // Adding 10 minus the current balance leaves exactly 10 coins, whatever the profile held. That
  // is below the price of 15, so the request must open the shop and take nothing.
  d.w.profile->UpdateTotalCoin(10 - d.Coins(), CoinType::freeCoins, false);
  Gameplay::PowerPurchase.Raise(GameDataType::MagnetPower);
  d.w.Advance(1);
  EXPECT_EQ(d.w.Top(), "CoinShopPopup");
  EXPECT_EQ(d.w.profile->origin, Origin::powerPurchase1);
  EXPECT_EQ(d.Coins(), 10);
  EXPECT_EQ(d.w.profile->GetPowerCount(GameDataType::MagnetPower), 0);
  d.w.stack->OnBackButtonPressed(true);
  d.w.Advance(1);

  // 10 + 10 = 20 coins, and the refill takes 15, leaving 5. The checks follow the event with no
  // time advanced, so a coin refill has to finish inside the Raise call.
  d.w.profile->UpdateTotalCoin(10, CoinType::freeCoins, false);
  Gameplay::PowerPurchase.Raise(GameDataType::MagnetPower);
  EXPECT_EQ(d.Coins(), 5);
  EXPECT_EQ(d.w.profile->GetPowerCount(GameDataType::MagnetPower), 1);
  EXPECT_TRUE(BadgesOf(d).counter);
  EXPECT_TRUE(d.At(std::string(kBar) + "btnHintPower/PowerCounterAnim")->activeSelf());  // the refill flash
  d.w.Advance(1);
  EXPECT_FALSE(d.At(std::string(kBar) + "btnHintPower/PowerCounterAnim")->activeSelf());
}

TEST(LevelDisplayPowers, AVideoRefillAddsOnePowerOnlyWhenTheVideoCompletes) {
  for (SimulatedVideoOutcome o : {SimulatedVideoOutcome::Cancel, SimulatedVideoOutcome::Fail, SimulatedVideoOutcome::Complete}) {
    SCOPED_TRACE(static_cast<int>(o));
    LevelDisplay d;
    d.Remote().IsPowerPurchase = 0;
    d.w.profile->UpdatePowerCount(GameDataType::GroupHintPower, -100);
    GoogleAdMobController::Simulated().SetOutcome(o);
    const int coins = d.Coins();
    Gameplay::PowerPurchase.Raise(GameDataType::GroupHintPower);
    d.w.Advance(2);
    // The placement is recorded when the video is requested, so it is the same for a cancelled, a
    // failed and a completed one.
    EXPECT_EQ(GoogleAdMobController::currentPlacement(), AdPlacement::GroupHintPower);
    EXPECT_EQ(d.w.profile->GetPowerCount(GameDataType::GroupHintPower), o == SimulatedVideoOutcome::Complete ? 1 : 0);
    EXPECT_EQ(d.w.profile->GetPowerCount(GameDataType::MagnetPower) > 0, true);  // the other power untouched
    EXPECT_EQ(d.Coins(), coins);
  }
}

TEST(LevelDisplayHighlight, TheButtonsTakeTurnsAndOnlyTheHintAfterThePreviewWasUsed) {
  LevelDisplay d;
  auto playing = [&](const char* button) {
    return d.At(std::string(kBar) + button + "/Highlight")->GetComponent<Animator>()->enabled();
  };
  // The extra 2.1 s lands inside the first turn, and the later steps of 7 s land at the same point
  // of the following turns.
  d.w.Advance(GamePlayUI::kHighlightStart + 2.1);
  EXPECT_NE(playing("btnHintPower"), playing("btnPreviewPower"));  // exactly one
  // Which button goes first is not fixed, so it is read here and the next turn is expected to be
  // the opposite.
  const bool hintFirst = playing("btnHintPower");
  d.w.Advance(7);  // the other one in the same cycle of two
  EXPECT_EQ(playing("btnHintPower"), !hintFirst);
  EXPECT_EQ(playing("btnPreviewPower"), hintFirst);
  d.g->PreviewPowerUseThisLevel = true;
  // Three turns in a row: if the buttons still alternated, the preview would light up in at least
  // one of them.
  for (int cycle = 0; cycle < 3; ++cycle) {
    d.w.Advance(7);
    EXPECT_TRUE(playing("btnHintPower"));
    EXPECT_FALSE(playing("btnPreviewPower"));
  }
}

TEST(LevelDisplayTheme, TheThemeButtonOpensTheInLevelThemesWithTheirListOnceAndNotOverThemselves) {
  LevelDisplay d;
  d.Press(std::string(kBar) + "btnTheme");
  ASSERT_EQ(d.w.Top(), "CustomizeGameplay");
  GameObject* picker = d.w.stack->PeekScreen();
  EXPECT_NE(picker->Find("SafeArea/Portrait/Panels/ThemesPanel/Scroll View/Viewport/themeItem_0"), nullptr);
  // Press invokes the listeners directly, so it reaches the button even beneath the picker. An
  // unchanged depth shows that the handler itself refuses a second picker.
  const std::size_t depth = d.w.stack->GameWindowStack.size();
  d.Press(std::string(kBar) + "btnTheme");  // not over itself
  EXPECT_EQ(d.w.stack->GameWindowStack.size(), depth);
}

// Resetting the clock for a fresh level lets it offer its rescue and its extra time again.
TEST(LevelDisplayTimer, ResettingTheClockClearsTheRescueAndExtraTimeCounts) {
  LevelDisplay d;
  // Both counts start above zero, so the zeros below can only come from the reset.
  d.g->rescueCall = 2;
  d.g->extraTimerCall = 1;
  d.ui->ResetTimer();
  EXPECT_EQ(d.g->rescueCall, 0);
  EXPECT_EQ(d.g->extraTimerCall, 0);
}

// The display's pictures in their other states: an empty hint with the shop's "+", a preview count of 12
// and the free combo offer (its lesson already seen), in portrait and landscape.
TEST(LevelDisplayGolden, BadgesAndTheComboOffer) {
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape);
    LevelDisplay d(4, true);
    ASSERT_TRUE(d.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
    if (landscape) {
      // The screen is resized after the level has opened, so the picture also covers a window that
      // turned from portrait to landscape. The second gives the layout time to follow.
      d.w.engine.SetScreenSize(960, 540);
      d.w.Advance(1);
    }
    d.w.profile->UpdatePowerCount(GameDataType::MagnetPower, -100);
    // The difference from the current count brings it to exactly 12, a two-digit number in the
    // badge.
    d.w.profile->UpdatePowerCount(GameDataType::GroupHintPower, 12 - d.w.profile->GetPowerCount(GameDataType::GroupHintPower));
    d.w.Advance(0.5);
    // Layout first, then drawing: the draw list read below must hold the positions and badges of
    // the state just set.
    d.w.ui.LayoutNow();
    d.w.ui.DrawNow();
    PixelImage frame = RasterizeToImage(d.w.ui.drawList(), d.w.ui.textures());
    test::ExpectGolden(frame, std::string("level_display_badges_") + (landscape ? "landscape" : "portrait"),
                       {.drawsText = true});
  }
}

// A real tap on the video button goes through hit testing to the button.
TEST(LevelDisplayVideo, ATapOnTheVideoButtonPlaysTheCoinVideo) {
  LevelDisplay d;
  // Checks on another button first that taps reach the level's controls, so a failure below points
  // to the video button.
  ASSERT_TRUE(test::HitsObject(d.w.harness, "UICanvas/Gameplay/SafeArea/NormalGamePlay/InfoPanel/btnCoin"));
  const int before = d.Coins();
  // Unlike Press, this goes through the input path, so anything lying over the button would make
  // it fail. No outcome is set: after the fixture's reset the simulated video completes.
  ASSERT_TRUE(test::Tap(d.w.harness, std::string(kBar) + "btnWatchVideo"));
  d.w.Advance(3);
  EXPECT_EQ(d.Coins(), before + 25);
}

}  // namespace
}  // namespace pel
