// One in-game achievement as the achievements screen and the store read it: its tiers (targets) with
// their goal, progress and reward state. Plain records, built by the store from the achievements file.
#pragma once
#include <string>
#include <vector>

#include "state/core/game_modes.h"

namespace pel {

// One reward: what is paid and how much.
struct RewardData {
  GameDataType RewardType = GameDataType::Coin;
  int Value = 0;
};

// One tier of an achievement, first tier id 1.
struct Ach_Target {
  int id = 1;
  bool targetCompleted = false;
  bool rewardCollected = false;
  std::vector<RewardData> completionRewards;  // one entry: the tier's reward
  std::string desc;                           // description text id; "###" takes the goal
  float totalScore = 1;                       // the goal
  float currentScore = 0;                     // progress towards it
  float subTotalScore = 0;                    // the daily part's goal; 0 without a daily part
  float subCurrentScore = 0;

  const RewardData* Reward() const { return completionRewards.empty() ? nullptr : &completionRewards.front(); }
};

struct Achievements {
  std::string id;
  std::string title;      // title text id
  int star = 0;           // tiers collected, 0 to targetCount
  bool completed = false; // every tier collected
  int targetCount = 0;    // number of tiers, 1 to kMaxTiers
  bool isShow = true;     // listed on the achievements screen
  std::vector<Ach_Target> target;
  bool toDayDone = false;

  // The tier the screen shows: index `star`, or the last one once every tier is collected.
  const Ach_Target* TierInHand() const {
    if (target.empty() || targetCount < 1) return nullptr;
    const int i = star < targetCount ? star : targetCount - 1;
    return i >= 0 && i < static_cast<int>(target.size()) ? &target[static_cast<std::size_t>(i)] : nullptr;
  }
};

// The screen draws up to three stars per achievement.
inline constexpr int kMaxTiers = 3;

}  // namespace pel
