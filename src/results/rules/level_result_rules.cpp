// The level results' rules (level_result_rules.h).
#include "results/rules/level_result_rules.h"

#include <algorithm>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/prng.h"
#include "platform/storage/settings_store.h"

namespace pel {
namespace {
constexpr int kDefaultGiftAttempts = 10;
// The largest amount one gift item may grant; a larger one is granted as this much.
constexpr int kMaxGiftItemAmount = 100000;
}  // namespace

// With after3x 2 and freq3x 1, both counters starting at 0, successive calls return 2, 2, 3, 2, 2,
// 3. The counters live in the store, so the round goes on where the last call left it. A freq3x of
// 0 gives 2 on every call.
int ChooseVideoMultiplier(SettingsStore& store, int after3x, int freq3x) {
  const int c2 = store.GetInt("show2xVideoCount", 0);
  if (c2 >= after3x && store.GetInt("show3xVideoCount", 0) < freq3x) {
    store.SetInt("show3xVideoCount", store.GetInt("show3xVideoCount", 0) + 1);
    return 3;
  }
  // Reached with a full 2x count only when the 3x run is used up. Clearing it first makes this
  // offer number 1 of the next round.
  if (store.GetInt("show2xVideoCount", 0) >= after3x) store.SetInt("show2xVideoCount", 0);
  store.SetInt("show3xVideoCount", 0);
  store.SetInt("show2xVideoCount", store.GetInt("show2xVideoCount", 0) + 1);
  return 2;
}

int GiftAttemptsOrDefault(int remoteValue) {
  if (remoteValue > 0) return remoteValue;
  // The warning is written once per run of the program, however many times the default is used.
  static bool logged = false;
  if (!logged) {
    logged = true;
    LogWarning("GiftBarCalculator", "GiftbarAttempt_Value_AB " + std::to_string(remoteValue) + " is not a count; 10 is used");
  }
  return kDefaultGiftAttempts;
}

// The step is not cut to the room left: at 0.95 of a full 1 with 10 attempts it is still 0.1, so
// the sum can pass `full`.
float GiftBarCalculator::GetCurrentGiftIncreaseValue(float current, float full, bool firstGiftDone, int attempts) {
  if (current >= full) return 0;
  const float parts = firstGiftDone ? static_cast<float>(GiftAttemptsOrDefault(attempts)) : 5.0f;
  return full / parts;
}

bool CheckLevelToDisplayBannerMode(std::vector<int> list, int level) {
  if (list.empty()) return false;
  if (list.size() == 1) return level == list[0];
  // The period test in `repeats` comes before the remainders, so a period of 0 never divides.
  const int start = list[list.size() - 2];
  const int period = list.back();
  // Truncating remainders as written: level - (A rem P) leaves no remainder when divided by P.
  const bool repeats = period > 0 && level > start && (level - start % period) % period == 0;
  if (list.size() == 2) return level == start || repeats;
  if (repeats) return true;
  // The period is dropped so that it is not taken for a level; the start stays, because `repeats`
  // holds only above it. With {3, 20, 5}, levels 3 and 20 match here, 25 has matched above, and 5
  // does not match.
  list.pop_back();
  return std::find(list.begin(), list.end(), level) != list.end();
}

// With matches available and masterBannerAb 0, a flag of 1 gives Match and stores 0, then 0 gives
// Master and stores 1, so the two take turns. Without matches the flag stays 1. A flag other than
// 0 or 1 is stored back unchanged.
ModeBannerDecision ChooseModeBanner(int storedFlag, bool matchesAvailable, int masterBannerAb) {
  if (storedFlag == 1 && matchesAvailable) return {ModeBannerChoice::Match, 0};
  if (storedFlag != 0 && storedFlag != 1) return {ModeBannerChoice::HideAdvertOnly, storedFlag};
  return {masterBannerAb != 0 ? ModeBannerChoice::MasterSecondLook : ModeBannerChoice::Master, 1};
}

float VideoLabelX(std::string_view code) {
  static const std::pair<std::string_view, float> kTable[] = {
      {"JA", 140}, {"ZHsi", 140}, {"ZHtr", 140}, {"KO", 130}, {"TR", 130}, {"TH", 130}, {"HI", 120},
      {"IT", 120}, {"RO", 110},   {"RU", 110},   {"IN", 100}, {"CS", 90},  {"ES", 90},  {"DA", 80}, {"EN", 70}};
  for (const auto& [c, x] : kTable)
    if (c == code) return x;
  return 60;
}

GiftRewardChoice ChooseGiftReward(int giftCount, const RemoteConfigData& remote, Prng& prng) {
  static const RemoteConfigData defaults;
  if (giftCount <= 0) return {remote.GiftReward_Gift1_New, defaults.GiftReward_Gift1_New};
  // A count of 1 returns before the draw, so the generator advances only from the third gift on.
  if (giftCount == 1 || prng.Below(2) == 0) return {remote.GiftReward_Gift2_New, defaults.GiftReward_Gift2_New};
  return {remote.GiftReward_Gift3_New, defaults.GiftReward_Gift3_New};
}

std::string ChooseGiftRewardString(int giftCount, const RemoteConfigData& remote, Prng& prng) {
  return ChooseGiftReward(giftCount, remote, prng).text;
}

std::vector<RewardItem> GiftItems(std::string_view text, std::string_view fallback) {
  auto items = ParseRewardString(text);
  // A string that parses to no items also takes the fallback. One whose amounts are all 0 or below
  // does not: its items are dropped below and the gift is empty.
  if (!items || items->empty()) {
    LogWarning("GiftRewardPopup", "reward string \"" + std::string(text) + "\" does not parse; \"" +
                                      std::string(fallback) + "\" is granted");
    items = ParseRewardString(fallback);
  }
  std::vector<RewardItem> out;
  if (!items) return out;
  for (RewardItem& item : *items) {
    if (item.amount <= 0) continue;
    item.amount = std::min(item.amount, kMaxGiftItemAmount);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace pel
