// The rules of a level's end: see completion_rules.h.
#include "state/levels/completion_rules.h"

#include <string>

#include "platform/base/numtext.h"
#include "play/piece.h"
#include "state/config/remote_config_data.h"
#include "state/config/value_ranges.h"
#include "state/profile/user_profile.h"

namespace pel {

// Judges a finished board and works out and books what the completion is worth. The solving,
// accuracy, threshold and coin functions only compute from their arguments, apart from logging
// values out of range; PayCompletion alone changes the player record. It raises the unlocked
// levels in memory first and then makes one call that saves, so that order has to stay. The coins
// it pays are whatever the caller passes in, such as a result of LevelCompleteCoinsFor.
SolvedResult SolvedRule(const std::vector<std::unique_ptr<Piece>>& pieces, bool rotateLevel, int groupCount,
                        DragLayerGroups layer) {
  bool open = false, uncovered = false;
  for (const auto& p : pieces) {
    if (!p || !p->isVisible || p->isMetal || p->setDone) continue;
    open = true;
    if (p->setPieceId == -1) {
      uncovered = true;
      break;
    }
  }
  SolvedResult r;
  // A board without open cells, an empty list included, is solved here too, and byRotateRule stays
  // false.
  if (!uncovered) {
    r.solved = true;
    return r;
  }
  if (rotateLevel && open && layer.onLayer == groupCount && layer.withColliders == layer.onLayer) {
    r.solved = true;
    r.byRotateRule = true;
  }
  return r;
}

int AccuracyOf(const std::vector<int>& list) {
  if (list.empty()) return 0;
  long long once = 0;
  for (int v : list) once += v == 1 ? 1 : 0;
  // Multiplying before the division keeps the percentage: 2 ones among 3 entries give 200 / 3 =
  // 66.
  return static_cast<int>(once * 100 / static_cast<long long>(list.size()));
}

StarThresholds CheckedStarThresholds(int star2, int star3) {
  StarAccuracyThresholds t;
  t.twoStar = star2;
  t.threeStar = star3;
  if (StarThresholdsInRange(t)) return StarThresholds{star2, star3};
  const StarThresholds fallback;
  // One value is logged: star2 when it is itself out of range, otherwise star3, which also covers
  // a pair refused for its order.
  LogOutOfRange("star thresholds in use", kStarThresholdRange.name, kStarThresholdRange.contains(star2) ? star3 : star2,
                kStarThresholdRange, "the built-in 30 / 70 are used");
  return fallback;
}

int LevelCompleteCoinsFor(GameModes mode, int currentLevel, const RemoteConfigData& remote) {
  switch (mode) {
    case GameModes::ClassicMode: return remote.LevelComplete_Coins;
    case GameModes::ExpertMode: return remote.LevelComplete_Coins_Expert;
    case GameModes::MasterMode: return remote.LevelComplete_Coins_Master;
    case GameModes::DailyChallangeMode: {
      constexpr int kFallback = 25;
      static constexpr ValueRange kEntry{"dailychallenge_rewardcoin", 0, 100000};
      const std::string& list = remote.dailychallenge_rewardcoin;
      std::size_t start = 0;
      // Walks the comma list to entry currentLevel, counted from 1. With "10,20,30" and 2, the
      // first pass moves start to 3 and the second cuts out "20". Level 4 runs out of commas on
      // the third pass, and 0 or less never enters the loop; both pay 25.
      for (int i = 1; i <= currentLevel; ++i) {
        const std::size_t comma = list.find(',', start);
        if (i == currentLevel) {
          const std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          const auto v = ParseInt32(entry);
          if (!v) return kFallback;
          if (!kEntry.contains(*v)) {
            LogOutOfRange("remote value", kEntry.name, *v, kEntry, "25 coins are paid");
            return kFallback;
          }
          return *v;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return kFallback;
    }
    default: return 0;
  }
}

CompletionPayment PayCompletion(UserProfile& profile, GameModes mode, bool payCoins, bool raiseUnlock, int coins) {
  CompletionPayment out;
  UserProfileData& record = *profile.userProfileData();
  if (raiseUnlock) {
    switch (mode) {
      case GameModes::ClassicMode: ++record._ClassicLastUnlockLevel; break;
      case GameModes::ExpertMode: ++record._ExpertLastUnlockLevel; break;
      case GameModes::MasterMode: ++record._MasterLastUnlockLevel; break;
      case GameModes::DailyChallangeMode: ++record._DailyChallangeLevel; break;
      // A mode without an unlock counter clears the flag, so the result reports no raise and the
      // save for a raise alone is skipped.
      default: raiseUnlock = false; break;
    }
    // The daily challenge keeps its own count and leaves the overall level alone, though
    // unlockRaised is still set for it.
    if (raiseUnlock && mode != GameModes::DailyChallangeMode) ++record._LastUnlockLevel;
    out.unlockRaised = raiseUnlock;
  }
  if (payCoins) {
    out.giftAchieved = true;
    // A negative amount is paid as 0, and the update below still runs because it also stores the
    // raised levels.
    out.coins = coins < 0 ? 0 : coins;
    // Saves the record (with the raised levels) and pushes the cloud row.
    profile.UpdateTotalCoinInBackEnd(out.coins, CoinType::freeCoins, false);
  } else if (out.unlockRaised) {
    record.UpdateLastUnlockedLevel();
  }
  return out;
}

}  // namespace pel
