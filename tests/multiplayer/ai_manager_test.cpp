// The computer opponent: its level from the win streak, the win percentage and the matches started; the
// league it is announced with; the placement pacing (the first one 2.1-2.7 s after the round starts, 2 s
// when the player is two groups ahead, 15-20 s when it is two ahead itself except at its top level); a
// round solved with its last group; the name list's position; waiting under the loading overlay; and a
// pause of the application over 30 s losing the match.
#include <gtest/gtest.h>

#include "match_world.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

using test::MatchWorld;

// A match board of `groups` groups the test controls: placements and the solved round are recorded.
struct FakeBoard {
  int groups = 3;
  bool loading = false;
  int playerGroups = 0;
  std::vector<int> placed;
  std::vector<double> placedAt;
  int solvedRounds = 0;
  // The hooks sit in the static AIManager::board and hold this object's address, so the fake must
  // stay in place while the engine steps. MatchWorld empties the hooks when it is built and when
  // it is destroyed, so the fake has to be made after the world.
  explicit FakeBoard(MatchWorld& m) {
    AIManager::board.exists = [] { return true; };
    AIManager::board.totalGeneratedGroup = [this] { return groups; };
    AIManager::board.isShowLoading = [this] { return loading; };
    AIManager::board.playerGroups = [this] { return playerGroups; };
    AIManager::board.placeGroup = [this, &m](int g) {
      placed.push_back(g);
      // Engine time, pushed together with the group, so placedAt[i] is the moment of placed[i].
      placedAt.push_back(m.w.engine.timeSeconds());
    };
    AIManager::board.roundSolved = [this](int) { ++solvedRounds; };
  }
};

// The fixed seed makes the draws repeat from run to run, so a range check that passes once keeps
// passing.
AIManager* MakeAI(MatchWorld& m, std::uint64_t seed = 7) {
  AIManager* ai = m.w.engine.CreateObject("AIManager")->AddComponent<AIManager>();
  ai->prng().Seed(seed);
  return ai;
}

// InitGamePlay comes last, after the game type, the computer-player flag and the round count are
// set. The three zeroed times give the solved round a slot to write; the first round's lands in
// entry 0.
void StartMatch(MatchWorld& m) {
  m.w.profile->SetGameType(GameType::MultiplayerMode);
  Constants::isAIPlayer = true;
  m.w.profile->currentRoundNo = RemoteConfig::Data().multiplayer_NoOfRound;
  GameController::otherWordCompleteTime.assign(3, 0);
  GamePlayContoller::InitGamePlay();
}

TEST(AIManager, ItsLevelFollowsTheStreakThePercentageAndTheMatchesStarted) {
  struct Case {
    const char* what;
    int started, streak, won, lost;
    std::vector<AILevel> allowed;
  };
  using L = AILevel;
  // Won and lost make the percentage: 7 of 10 is 70 %. In the nine-match row 7 of 9 is about 78 %,
  // yet the streak of -2 still gives Easy, because the percentage needs ten matches.
  const Case cases[] = {
      {"the first matches are easy whatever the streak", 3, 5, 0, 0, {L::Easy}},
      {"a streak of three from the fourth match on", 4, 3, 0, 0, {L::Extream}},
      {"a streak of two", 4, 2, 0, 0, {L::Hard}},
      {"70 % of ten matches: at least hard", 4, 0, 7, 3, {L::Hard}},
      {"50 % of ten matches: never easy", 4, 0, 5, 5, {L::Medium, L::Hard}},
      {"70 % of nine matches does not count yet", 4, -2, 7, 2, {L::Easy}},
      {"two losses in a row", 4, -2, 0, 0, {L::Easy}},
      {"no rule: a draw", 4, 0, 0, 0, {L::Easy, L::Medium, L::Hard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld m;
    m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, c.started);
    UserProfileData& d = *m.w.profile->_UserProfileData;
    d._WinStrike = c.streak;
    d._TotalMultiplayerWon = c.won;
    d._TotalMultiplayerLost = c.lost;
    AIManager* ai = MakeAI(m);
    std::set<AILevel> seen;
    // Forty draws must all stay inside the allowed set. Where several levels are allowed at least
    // two must turn up, though not necessarily each of them.
    for (int i = 0; i < 40; ++i) {
      ai->InitAIData();
      seen.insert(ai->_aiLevel);
      EXPECT_EQ(m.w.profile->otherPlayerProfileData.aiLevel, static_cast<int>(ai->_aiLevel));
    }
    for (AILevel l : seen)
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), l), c.allowed.end()) << static_cast<int>(l);
    if (c.allowed.size() > 1) EXPECT_GT(seen.size(), 1u) << "the level is drawn";
  }
}

TEST(AIManager, TheAnnouncedLeagueFollowsTheLevelWithinOneToTen) {
  struct Case {
    // lo and hi are equal in each row, so the two checks below pin a single league. Rank 100000
    // shows the cap at 10.
    int streak, rank;
    int lo, hi;
  };
  // Rank 0 is league 1: Extream plays one league up; an easy opponent never goes below 1.
  for (const Case& c : {Case{3, 0, 2, 2}, Case{-2, 0, 1, 1}, Case{3, 100000, 10, 10}}) {
    SCOPED_TRACE(c.streak);
    MatchWorld m;
    // Five started matches are past the easy first ones, so the streak decides: 3 gives Extream,
    // -2 gives Easy.
    m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 5);
    m.w.profile->_UserProfileData->_WinStrike = c.streak;
    m.w.profile->_UserProfileData->_UserRank = c.rank;
    AIManager* ai = MakeAI(m);
    ai->InitAIData();
    EXPECT_GE(m.w.profile->otherPlayerProfileData.UserLeauge, c.lo);
    EXPECT_LE(m.w.profile->otherPlayerProfileData.UserLeauge, c.hi);
    EXPECT_EQ(m.w.profile->otherPlayerProfileData.ShapeAndColor, "0_9");
  }
}

TEST(AIManager, NamesComeInTurnFromTheListAndAnEmptyListGivesABuiltInName) {
  MatchWorld m;
  m.w.profile->AIPlayerNameList_M = {"Bo", "Cy"};
  m.w.profile->AIPlayerNameList_F = {"Di", "Eve"};
  AIManager* ai = MakeAI(m);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ai->InitAIData();
    const auto& list = ai->isFemale ? m.w.profile->AIPlayerNameList_F : m.w.profile->AIPlayerNameList_M;
    names.push_back(m.w.profile->otherPlayerProfileData.nikName);
    // Both lists share one position and have two names each, so the expected index is 0, 1, 0
    // whichever list a turn uses.
    EXPECT_EQ(names.back(), list[static_cast<std::size_t>(i % 2 == 0 ? 0 : 1)]) << i;
  }
  // The stored value is the next position: after using 0, 1 and 0 again, it is 1.
  EXPECT_EQ(m.w.store->GetInt("AIPlayerNameIndex", 0), 1) << "past the end it starts again at 0";
  m.w.profile->AIPlayerNameList_M.clear();
  m.w.profile->AIPlayerNameList_F.clear();
  ai->InitAIData();
  EXPECT_EQ(m.w.profile->otherPlayerProfileData.nikName, AIManager::kBuiltInName);
}

TEST(AIManager, PlacementsArePacedByWhoIsAhead) {
  struct Case {
    const char* what;
    int player, computer, level;
    float lo, hi;
  };
  // With 4 groups against 2 the delay is exactly 2 s. With 0 against 2 it is 15 to 20 s at level
  // 2, but only 2 to 5 s at level 3.
  const Case cases[] = {
      {"the player two ahead", 4, 2, 1, 2.0f, 2.0f},
      {"the player one ahead", 3, 2, 0, 3.0f, 15.0f},
      {"the computer two ahead", 0, 2, 2, 15.0f, 20.0f},
      {"the computer two ahead at its top level", 0, 2, 3, 2.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld m;
    AIManager* ai = MakeAI(m);
    ai->ailevelTemp = c.level;
    ai->SetAiResponseTime(static_cast<AILevel>(c.level));
    for (int i = 0; i < 30; ++i) {
      const float d = ai->NextPlacementDelay(c.player, c.computer);
      EXPECT_GE(d, c.lo);
      EXPECT_LE(d, c.hi);
    }
  }
}

TEST(AIManager, ARoundIsPlayedGroupByGroupAndSolvedWithTheLast) {
  // With one group the first placement is also the last, so it must solve the round by itself.
  for (const int groups : {1, 4}) {
    SCOPED_TRACE(groups);
    MatchWorld m;
    FakeBoard board(m);
    board.groups = groups;
    StartMatch(m);
    AIManager* ai = MakeAI(m);
    const double start = m.w.engine.timeSeconds();
    ai->AIResetForSeedMode();
    m.w.Advance(2.0);
    EXPECT_TRUE(board.placed.empty()) << "the first placement waits 2.1 to 2.7 s";
    // playerGroups stays 0, so with four groups the computer gets two ahead, where a delay can
    // reach 20 s; the 64 s limit leaves room for that.
    ASSERT_TRUE(m.w.RunUntil([&] { return board.solvedRounds == 1; }, 4 * 16.0, "the computer's round"));
    ASSERT_EQ(board.placed.size(), static_cast<std::size_t>(groups));
    EXPECT_GE(board.placedAt[0] - start, 2.1 - 0.02);
    EXPECT_LE(board.placedAt[0] - start, 2.7 + 0.02);
    // The order of placement is free, so a sorted copy is compared with 0 to groups - 1. Together
    // with the size check this rules out repeats and gaps.
    std::vector<int> sorted = board.placed;
    std::sort(sorted.begin(), sorted.end());
    for (int g = 0; g < groups; ++g) EXPECT_EQ(sorted[static_cast<std::size_t>(g)], g) << "each group once";
    // The time is cut to whole seconds before the subtraction: a last placement at 12.7 s with a
    // wordStartTime of 4 gives 12 - 4 = 8.
    EXPECT_EQ(GameController::otherWordCompleteTime[0], static_cast<int>(board.placedAt.back()) - ai->wordStartTime);
    // Longer than the slowest delay of 20 s, so a computer still playing would show up as a second
    // solved round.
    m.w.Advance(30);
    EXPECT_EQ(board.solvedRounds, 1);
  }
}

TEST(AIManager, TheComputerWaitsUnderTheLoadingOverlayAndGoesOnAfterIt) {
  MatchWorld m;
  FakeBoard board(m);
  board.groups = 2;
  StartMatch(m);
  AIManager* ai = MakeAI(m);
  // Set before the round starts, so the overlay already covers the first placement, which would
  // otherwise come within 2.7 s.
  board.loading = true;
  ai->AIResetForSeedMode();
  m.w.Advance(20);
  EXPECT_TRUE(board.placed.empty());
  board.loading = false;
  ASSERT_TRUE(m.w.RunUntil([&] { return board.solvedRounds == 1; }, 20, "the round after the overlay"));
  EXPECT_EQ(board.placed.size(), 2u);
}

TEST(AIManager, APauseOverThirtySecondsLosesTheMatchAndThirtyDoNot) {
  // The limit is exclusive: exactly 30 s away keeps the match going, 31.5 s ends it.
  for (const double away : {30.0, 31.5}) {
    SCOPED_TRACE(away);
    MatchWorld m;
    FakeBoard board(m);
    board.groups = 6;
    StartMatch(m);
    MakeAI(m)->AIResetForSeedMode();
    m.w.Advance(1);
    m.w.harness.PauseFor(away);
    // The match gets a second of frames after the return before its state is read.
    m.w.Advance(1);
    GamePlayContoller* c = GamePlayContoller::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameComplete, away > 30) << "a long pause ends the match";
    if (c->gameComplete) EXPECT_FALSE(c->playerWon);
  }
}

}  // namespace
}  // namespace pel
