// The sounds of a level as a player hears them, each a clip the game ships: the entrance sound as the
// board comes in (not in a match), the reset sound when the groups go back to the tray, and in the
// level-complete popup the star sound for each star shown and the coin sound as the coins fly to the
// counter (none of them the tap sound).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "result_world.h"
#include "shell/audio/ui_audio_controller.h"

namespace pel::test {
namespace {

class LevelSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UIAudioController::Instance()) r.w.engine.CreateObject("UIAudioController")->AddComponent<UIAudioController>();
    r.w.Step();
    UIAudioController* audio = UIAudioController::Instance();
    ASSERT_TRUE(audio && audio->thisAudioSource);
    audio->ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
    audio->Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
  }
  // The effects heard since the last call.
  std::vector<std::string> Heard() {
    UIAudioController* audio = UIAudioController::Instance();
    if (!audio || !audio->thisAudioSource) return {};
    const auto& log = audio->thisAudioSource->OneShotLog();
    std::vector<std::string> out(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
    seen = log.size();
    return out;
  }
  static int Count(const std::vector<std::string>& heard, const std::string& clip) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), clip));
  }
  ResultWorld r;
  std::size_t seen = 0;
};

TEST_F(LevelSounds, EntranceResetStarsAndCoinsEachPlayTheirOwnClip) {
  r.w.PersistentLevel("Levels", "1", WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  Gameplay* g = r.w.Open(1);
  ASSERT_TRUE(r.w.WaitReady(g));
  EXPECT_EQ(Count(Heard(), "Puzzle_Intro"), 1) << "the entrance";

  Place(r.w, g, 0);
  g->OnResetButtonClick();
  r.w.Advance(1.5);
  const std::vector<std::string> reset = Heard();
  EXPECT_EQ(Count(reset, "ButtonTap"), 1) << "the reset button's tap";
  EXPECT_EQ(Count(reset, "Puzzle_Reset"), 1) << "the groups going back";

  Place(r.w, g, 0);
  Place(r.w, g, 1);
  g->checkLevelCompleted();
  ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "LevelCompletedPopupAB"; }, 4));
  LevelCompletedPopupAB* popup = LevelCompletedPopupAB::Instance();
  ASSERT_NE(popup, nullptr);
  Heard();  // the level's own sounds
  ASSERT_TRUE(r.Settle());
  r.w.Advance(2.0);
  const std::vector<std::string> results = Heard();
  EXPECT_EQ(Count(results, "AchievementStar"), popup->StarCount) << "one star sound per star";
  EXPECT_GE(popup->StarCount, 1);
  EXPECT_EQ(Count(results, "CoinCollect"), 1) << "the coins flying to the counter";
  EXPECT_EQ(Count(results, "ButtonTap"), 0) << "no tap sound without a tap";
}

}  // namespace
}  // namespace pel::test
