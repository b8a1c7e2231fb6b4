// One rank's row of a tournament's rewards: the rank (from 1) and what it pays.
#pragma once

namespace pel {

struct RewardType {
  int Rank = 0;
  int CoinValue = 0;
  int HintCount = 0;
  int PreviewCount = 0;
};

}  // namespace pel
