// The level results' rules that need no window: the 2x/3x choice of the video offer, the gift bar's step,
// the mode banner's level test and its choice of promotion, the video label's x by language, and the
// gift's reward string and items. Values from remote configuration are guarded here as well as where they
// are read, so a zero or negative count never divides and a bad reward string never grants.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "state/config/remote_config_data.h"

namespace pel {

class SettingsStore;
class Prng;

// The multiplier of this opening's video offer, 2 or 3, advancing "show2xVideoCount" and
// "show3xVideoCount": `after3x` offers of 2x, then `freq3x` offers of 3x, again and again.
int ChooseVideoMultiplier(SettingsStore& store, int after3x, int freq3x);

// Levels per gift after the first: the remote count, 10 when it is not positive.
int GiftAttemptsOrDefault(int remoteValue);

class GiftBarCalculator {
 public:
  // The bar's step at fill `current`: full / 5 before the first gift, full / attempts after it; 0 once
  // the bar is full.
  static float GetCurrentGiftIncreaseValue(float current, float full, bool firstGiftDone, int attempts);
};

// Whether `level` shows the mode banner: one entry is that level; with two or more the last two are a
// start A and a period P (levels A, A + P, A + 2P ...), and entries before them are single levels.
// A period of 0 or below never matches.
bool CheckLevelToDisplayBannerMode(std::vector<int> list, int level);

// What the banner shows at a banner level and the flag stored after it.
enum class ModeBannerChoice { Match, Master, MasterSecondLook, HideAdvertOnly };
struct ModeBannerDecision {
  ModeBannerChoice choice;
  int storedFlag;  // the new "BannerForMode"
};
ModeBannerDecision ChooseModeBanner(int storedFlag, bool matchesAvailable, int masterBannerAb);

// The x of the video button's label for a language code (the label sits at (x, 5)).
float VideoLabelX(std::string_view languageCode);

// The reward string of the n-th gift (0-based): the first gift, the second, then the second or the
// third with equal chance; with it the built-in default of the same gift, which a malformed remote
// string falls back to.
struct GiftRewardChoice {
  std::string text;
  std::string fallback;
};
GiftRewardChoice ChooseGiftReward(int giftCount, const RemoteConfigData& remote, Prng& prng);
std::string ChooseGiftRewardString(int giftCount, const RemoteConfigData& remote, Prng& prng);

// The items of a reward string: a string that does not parse gives the items of `fallback`; items with an
// amount of 0 or below are skipped, so a gift never takes anything.
std::vector<RewardItem> GiftItems(std::string_view text, std::string_view fallback);

}  // namespace pel
