// The tournament controller as the menu and the level window see it. No tournament service exists in
// this build, so nothing creates an instance: Instance() stays null, the menu's tournament button stays
// hidden and the level window records no tournament score. What works without an instance is the reset,
// which forgets a tournament the settings still record.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class SettingsStore;

struct LeaderboardData {
  int Score = 0;
  std::string UniqueId;
};

// The running tournament's countdown: the seconds left (0 without a tournament).
struct TournamentTimerController {
  static inline double TournamentRemainingTime = 0;
};

class TournamentController : public ComponentT<TournamentController> {
 public:
  // 1 while a tournament runs (default 0).
  static constexpr std::string_view kIsTournamentRunning = "IsTournamentRunning";
  // Whether the invitation to compete was shown (0 until it was).
  static constexpr std::string_view kCompeteWithOther = "CompeteWithOther";
  // Every key the reset deletes: the tournament's record, slot, reward, badge and ranks, the invitation
  // and the once-a-tournament notice. "TournamentScoreOld" and "Leaderboard_Counter" are kept.
  static constexpr std::string_view kResetKeys[] = {
      kIsTournamentRunning, "Tournament_Id", "Tournament_StartTime", "Tournament_EndTime", "Reward",
      "TournamentScore", "SlotNo", "IsRewardAvailabe", "IsTournamentBadge", "LeaderboardOldRank",
      "EndlessOldRank", "SloatUserLimit", kCompeteWithOther, "LeaderboardStartNotification"};

  // The live controller, or null (always null in this build: nothing adds one).
  static TournamentController* Instance() { return instance_.Get(); }

  bool IsTournamentstart = false;
  bool IsLeaderBoardFetch = false;
  bool IsTournamentComplete = false;
  std::vector<LeaderboardData> LeaderboardList;
  int ModeScore = 0;

  // Raised when a running tournament's leaderboard has been fetched, and when the tournament closes.
  static inline Event<> OnTournamentStart;
  static inline Event<> OnTournamentCloseEvent;

  void Awake() override;  // the first controller becomes the instance

  // Forgets the tournament: clears the live controller's flags, list and score (when one exists) and
  // deletes the tournament's settings keys from `settings` (the engine's store when null).
  static void ResetTournamentdata(SettingsStore* settings = nullptr);

  // The leaderboard was asked for. In the next frame: without a nickname (empty or "NA") it asks for one
  // through openNicknameEditor (the program's wiring opens the profile editor in its leaderboard mode);
  // with one, offline, it opens "ConnectionLostPopup"; online it would open the leaderboard, which this
  // build does not have (logged).
  static void LeaderBoardCalled();
  static inline std::function<void()> openNicknameEditor;

 private:
  static inline Handle<TournamentController> instance_;
};

}  // namespace pel
