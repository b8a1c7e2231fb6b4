// Dynamic difficulty in the running game: a first Classic completion records its time and accuracy
// (a replay does not), and the developer aids under the switch: the tuning panel opened from the main
// menu takes typed values into the live remote values and keeps them in the settings store when it
// closes, the overlay shows the recorded values, and a player-type change shows its message. Without
// the switch none of them exists.
#include <gtest/gtest.h>

#include "gameplay/difficulty/difficulty_aids.h"
#include "level_window_world.h"
#include "platform/ui/button.h"
#include "platform/storage/resources.h"
#include "platform/ui/graphic.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

using test::LevelWindowWorld;
using test::Place;

// The live remote values: a remote-configuration component whose start has settled.
RemoteConfig* LiveRemoteValues(LevelWindowWorld& w) {
  RemoteConfig* rc = w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
  w.Advance(0.3);
  return rc;
}

class DeveloperSwitch : public ::testing::Test {
 protected:
  void SetUp() override { Constants::difficultyGUI = true; }
  void TearDown() override { Constants::difficultyGUI = false; }
};

TEST_F(DeveloperSwitch, AFirstClassicCompletionIsRecordedAndAReplayIsNot) {
  LevelWindowWorld w;
  RemoteConfig* rc = LiveRemoteValues(w);
  rc->remoteConfigData.dynamic_difficulty_enable = 1;
  w.PersistentBoard(1, {"02:aa 13:bb", "02:cc 13:cc"});
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  Place(w, g, 0);
  Place(w, g, 1);
  Place(w, g, 2, 0);  // moved after it was placed
  w.profile->GameStartTime = 30;
  w.profile->DDPowerUsed = 2;
  g->checkLevelCompleted();
  w.Advance(0.6);
  ASSERT_TRUE(g->isLevelCompleted());
  EXPECT_EQ(w.store->GetInt(keys::LastLevelCompletedTime, -1), 40);  // 30 s + 2 x 5 s
  EXPECT_EQ(w.store->GetInt(keys::LastLevelAccuracyPer, -1), 56);    // 66 % - 2 x 5
  EXPECT_EQ(w.store->GetInt(keys::GroupAccuracyCount, -1), 2);
  EXPECT_EQ(w.profile->ClassicLastUnlockLevel(), 2);  // raised after the record
  w.Advance(3.0);

  // Level 1 again: a replay records nothing.
  w.stack->OnBackButtonPressed(true);
  w.Advance(1.0);
  w.store->SetInt(keys::LastLevelCompletedTime, 7);
  w.stack->DeSpawnUIScreen(0);
  w.Advance(0.5);
  Gameplay* again = w.Open(1);
  ASSERT_TRUE(w.WaitReady(again));
  ASSERT_TRUE(again->isPreviousLevel);
  Place(w, again, 0);
  Place(w, again, 1);
  Place(w, again, 2);
  again->checkLevelCompleted();
  w.Advance(0.6);
  ASSERT_TRUE(again->isLevelCompleted());
  EXPECT_EQ(w.store->GetInt(keys::LastLevelCompletedTime, -1), 7);
}

TEST_F(DeveloperSwitch, TheTuningPanelTakesTypedValuesAndKeepsThemWhenClosed) {
  LevelWindowWorld w;
  RemoteConfig* rc = LiveRemoteValues(w);
  RegisterDifficultyWindowTemplates();
  MainMenu* menu = MainMenu::Instance();
  ASSERT_NE(menu, nullptr);
  GameObject* button = w.engine.FindComponent<MainMenu>()->gameObject()->Find("SafeArea/btnDD");
  ASSERT_NE(button, nullptr);  // the main scene was built with the switch on
  w.Advance(1.0);
  menu->OnDDButton();
  w.Advance(0.8);
  ASSERT_EQ(w.Top(), "Dynamic_Difficulty");
  Dynamic_Difficulty* panel = w.stack->PeekScreen()->GetComponent<Dynamic_Difficulty>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->BeginnerText->text(), "25");
  EXPECT_EQ(panel->ExpertText->text(), "5");
  EXPECT_EQ(panel->BombPowerText->text(), "5");
  EXPECT_EQ(panel->HintPowerText->text(), "82");
  EXPECT_TRUE(panel->sendButton->GetComponent<Button>()->interactable);

  panel->BeginnerText->SetText("30");
  EXPECT_FLOAT_EQ(rc->remoteConfigData.IncreaseDifficultyClassicTime, 30.0f);  // taken at once
  panel->ExpertText->SetText("   ");                                            // blank: unchanged
  panel->BombPowerText->SetText("abc");                                        // not a number: unchanged
  panel->HintPowerText->SetText(" 90.5 ");
  EXPECT_FLOAT_EQ(rc->remoteConfigData.decrease_sec_when_powerused, 5.0f);
  EXPECT_FLOAT_EQ(rc->remoteConfigData.decrease_accuracyPer_when_powerused, 5.0f);
  EXPECT_FLOAT_EQ(rc->remoteConfigData.DD_AccuracyPer, 90.5f);
  EXPECT_FALSE(w.store->HasKey(keys::IncreaseDifficultyClassicTime));  // kept only when the panel hides

  panel->OnCloseButtonPressed();
  EXPECT_FALSE(InputController::canInput());  // locked for the close
  w.Advance(0.1);
  EXPECT_EQ(w.Top(), "Dynamic_Difficulty");  // closes 0.2 s after the press
  w.Advance(1.0);
  EXPECT_EQ(w.Top(), "MainMenu");
  EXPECT_FLOAT_EQ(w.store->GetFloat(keys::IncreaseDifficultyClassicTime, 0), 30.0f);
  EXPECT_FLOAT_EQ(w.store->GetFloat(keys::decrease_sec_when_powerused, 0), 5.0f);
  EXPECT_FLOAT_EQ(w.store->GetFloat(keys::decrease_accuracyPer_when_powerused, 0), 5.0f);
  EXPECT_FLOAT_EQ(w.store->GetFloat(keys::DD_AccuracyPer, 0), 90.5f);
  EXPECT_FLOAT_EQ(rc->remoteConfigData.IncreaseDifficultyClassicTime, 30.0f);
}

TEST_F(DeveloperSwitch, TheOverlayShowsTheRecordedValuesEverySecondFromThreeSecondsOn) {
  LevelWindowWorld w;
  InstallDifficultyTuningAids(w.engine);
  GameObject* overlay = FindByPath(w.engine, "UICanvas/DD");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->activeSelf());
  w.store->SetInt(keys::LastLevelCompletedTime, 40);
  w.store->SetInt(keys::SecondLastLevelCompletedTime, 30);
  w.store->SetInt(keys::LastLevelAccuracyPer, 77);
  w.store->SetInt(keys::SecondLastLevelAccuracyPer, 60);
  w.store->SetInt(keys::GroupAccuracyCount, 7);
  w.store->SetInt(keys::GroupAccuracyCountLast, 5);
  w.profile->GameStartTime = 12;
  w.Advance(2.9);
  EXPECT_FALSE(overlay->activeSelf());
  w.Advance(0.2);
  EXPECT_TRUE(overlay->activeSelf());
  DD* dd = overlay->GetComponent<DD>();
  EXPECT_FALSE(dd->DDText->gameObject()->activeSelf());  // the first refresh comes 1 s later
  w.Advance(1.1);
  EXPECT_TRUE(dd->DDText->gameObject()->activeSelf());
  EXPECT_EQ(dd->completTimeAvg, 40);
  EXPECT_EQ(dd->DDText->text,
            "12 : Normal | Curr- 40 | Prev- 30 |  Total: 25 |  \n Accu : 77 |  AccuLast : 60 | CurrectPlace : 7 : 5");
  w.store->SetInt(keys::LastLevelCompletedTime, 41);
  w.Advance(1.0);
  EXPECT_EQ(dd->completTimeAvg, 41);
  EXPECT_EQ(DifficultyOverlayText(0, "Hard", 1, 2, 25.5f, 3, 4, 5, 6),
            "0 : Hard | Curr- 1 | Prev- 2 |  Total: 25.5 |  \n Accu : 3 |  AccuLast : 4 | CurrectPlace : 5 : 6");
}

TEST_F(DeveloperSwitch, APlayerTypeChangeShowsItsMessageWhichThenGoes) {
  LevelWindowWorld w;
  InstallDifficultyTuningAids(w.engine);
  w.Step();
  w.profile->userProfileData()->IncreasePlayerType();
  GameObject* toast = FindByPath(w.engine, "UICanvas/DifficultyChangeToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->GetComponent<DifficultyChangeToast>()->message->text, "PLAYER : Hard");
  Handle<GameObject> h(toast);
  w.Advance(1.0);
  EXPECT_TRUE(h.Get());
  w.Advance(2.0);  // 0.25 in, 2 s shown, 0.25 out, then 0.1 s
  EXPECT_FALSE(h.Get());
  EXPECT_NE(ShowDifficultyChangeToast("SLOT : (Levels-50/3_h)"), nullptr);
}

// A Hard player's Classic level taken from a difficulty slot names the slot level in the level window
// and in a message.
TEST_F(DeveloperSwitch, ALevelFromADifficultySlotIsNamed) {
  LevelWindowWorld w;
  RemoteConfig* rc = LiveRemoteValues(w);
  rc->remoteConfigData.dynamic_difficulty_enable = 1;
  std::filesystem::create_directories(w.root / "res" / "Levels-15");
  std::ofstream(w.root / "res" / "Levels-15" / "1_h.xml", std::ios::binary)
      << WriteLevelFile(test::BoardContent({"02:aa 13:bb", "02:cc 13:cc"}));
  Resources::AddAssetsFolder((w.root / "res").string());
  struct DropAddedFolders {
    ~DropAddedFolders() { Resources::ClearAddedAssetsFolders(); }
  } dropAddedFolders;
  w.profile->userProfileData()->IncreasePlayerType();
  w.Advance(3.0);  // the player-type message has gone
  Gameplay* g = w.Open(12);
  // The message comes as the level is found (and goes before the level is ready).
  GameObject* toast = nullptr;
  EXPECT_TRUE(w.RunUntil([&] { return (toast = FindByPath(w.engine, "UICanvas/DifficultyChangeToast")) != nullptr; }));
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->GetComponent<DifficultyChangeToast>()->message->text, "SLOT : (Levels-15/1_h)");
  ASSERT_TRUE(w.WaitReady(g));
  EXPECT_EQ(g->levelSource, "difficulty slot Levels-15/1_h");
  EXPECT_TRUE(g->txt_difficultydata->activeSelf());
  EXPECT_EQ(g->txt_difficultydata->GetComponent<Text>()->text, "Levels-15/1_h");
}

TEST(DeveloperSwitchOff, NoAidExists) {
  ASSERT_FALSE(Constants::difficultyGUI);
  LevelWindowWorld w;
  RegisterDifficultyWindowTemplates();
  EXPECT_EQ(w.engine.FindComponent<MainMenu>()->gameObject()->Find("SafeArea/btnDD"), nullptr);
  w.Advance(1.0);
  MainMenu::Instance()->OnDDButton();
  w.Advance(1.0);
  EXPECT_EQ(w.Top(), "MainMenu");
  InstallDifficultyTuningAids(w.engine);
  EXPECT_EQ(FindByPath(w.engine, "UICanvas/DD"), nullptr);
  EXPECT_EQ(ShowDifficultyChangeToast("PLAYER : Hard"), nullptr);
  w.profile->userProfileData()->IncreasePlayerType();
  EXPECT_EQ(FindByPath(w.engine, "UICanvas/DifficultyChangeToast"), nullptr);
}

}  // namespace
}  // namespace pel
