// The rules of a level's end as plain functions: whether the board is solved, the accuracy, the star
// thresholds as checked where they are read, the coins of a completion by mode, and the payment that
// raises the unlocked levels in the same save as the coins. The level window's timed steps call them.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "state/core/game_modes.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {

class Piece;
class RemoteConfigData;
class UserProfile;

// What the rotate-level rule needs of the drag layer: how many groups lie on it and how many of them
// hold a non-empty list of board colliders they switched off.
struct DragLayerGroups {
  int onLayer = 0;
  int withColliders = 0;
};

struct SolvedResult {
  bool solved = false;
  bool byRotateRule = false;  // solved only through the rotate-level rule
};

// A board is solved when no open cell (visible, not metal, no own group cell on it) is left uncovered
// (setPieceId -1); a board covered by groups lying in each other's places counts. A level that turns is
// solved as well when open and uncovered cells remain but every group lies on the drag layer with its
// collider list filled.
SolvedResult SolvedRule(const std::vector<std::unique_ptr<Piece>>& pieces, bool rotateLevel, int groupCount,
                        DragLayerGroups layer);

// Entries equal to 1 x 100 / entries, the fraction dropped; 0 for an empty list.
int AccuracyOf(const std::vector<int>& groupAccuracyList);

// The thresholds in use when each lies within 0-100 and the three-star one is not below the two-star
// one; otherwise the built-in 30 / 70, logged once per value.
StarThresholds CheckedStarThresholds(int star2, int star3);

// Coins of a first completion: the mode's remote amount; for the daily challenge the entry of its
// difficulty (1-3) in the comma list, 25 when missing, not a whole number or outside 0-100000.
int LevelCompleteCoinsFor(GameModes mode, int currentLevel, const RemoteConfigData& remote);

struct CompletionPayment {
  int coins = 0;             // coins paid (0 on a replay)
  bool giftAchieved = false;  // the completion counts for the gift bar
  bool unlockRaised = false;  // the overall and the mode's unlocked level went up
};

// Pays a completion and raises the unlocked levels with it, written by one save of the player record, so
// a process killed at any moment never pays a level twice nor keeps coins without the unlock:
//  - payCoins false (a replay): no coins, the gift bar not reached;
//  - raiseUnlock: Classic, Expert and Master raise the overall and the mode's unlocked level; the daily
//    challenge raises its level count.
// The record is saved once even when nothing is paid but something was raised. The unlocked-level
// setters' side effects (the match-mode notice) are left to the caller, which runs them later.
CompletionPayment PayCompletion(UserProfile& profile, GameModes mode, bool payCoins, bool raiseUnlock, int coins);

}  // namespace pel
