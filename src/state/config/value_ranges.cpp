// The range table, written out once.
#include "state/config/value_ranges.h"

#include <climits>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "state/config/remote_config_data.h"

namespace pel {
namespace {

// Keeps the permitted ranges of outside numbers in two constant tables, which other code reads as
// spans and searches by name. The cache check walks the fields of a remote record, finds each
// one's row and puts the built-in default back where the value or list fails. The star thresholds
// are stored as text, so they are parsed and checked after that walk. Every replacement is
// reported through one logger, whose memory of earlier reports is shared by the whole process
// under a mutex.
constexpr double kBig = 1'000'000;        // coins, prices and counts of things
constexpr double kLevels = 100'000;       // level numbers and session counts
constexpr double kSeconds = 3'600;        // a wait or a time limit within a game
constexpr double kLongSeconds = 86'400;   // a rhythm measured in the day
// A double holds this limit exactly, so every non-negative 32-bit count passes and -1 fails.
constexpr double kAnyCount = INT32_MAX;   // a record counter: only its sign is checked

// Both bounds are inclusive. A minimum of 1 marks values for which zero is refused:
// Energy_refillDurationSeconds accepts 1 to 604800 (7 * 86400), so 0 falls back to the default. A
// remote field without a row here is not checked by the loop in KeepRemoteValuesInRange.
constexpr ValueRange kRemote[] = {
    {"fb_login_reward", 0, kBig},
    {"Energy_maxLivesCount", 1, 100},
    {"Energy_refill_Video_Value", 0, 100},
    {"Energy_refillDurationSeconds", 1, 7 * kLongSeconds},
    {"multiplayer_winLostRatioAfterplayLevels", 0, kLevels},
    {"multiplayer_GiftFill_Value", 1, 1000},
    {"multiplayer_RushTime", 0, kSeconds},
    {"multiplayer_GamePlayTime", 1, kSeconds},
    {"multiplayer_LevelUP_CoinValue", 0, kBig},
    {"energy_refill_coin", 0, kBig},
    {"multiplayer_Rank_Value_For_League", 0, kLevels},
    {"JoinAIPlayerRatio", 0, 1},
    {"multiplayer_AI_Emoji_Display", 0, 1},
    {"multiplayer_GameWith_AI", 0, kLevels},
    {"multiplayer_FirtTime_PutTime_Min", 0, kSeconds},
    {"multiplayer_FirtTime_PutTime_Max", 0, kSeconds},
    {"multiplayer_EasyAI_MinTime", 0, kSeconds},
    {"multiplayer_EasyAI_MaxTime", 0, kSeconds},
    {"multiplayer_MediumAI_MinTime", 0, kSeconds},
    {"multiplayer_MediumAI_MaxTime", 0, kSeconds},
    {"multiplayer_HardAI_MinTime", 0, kSeconds},
    {"multiplayer_HardAI_MaxTime", 0, kSeconds},
    {"multiplayer_ExtremeAI_MinTime", 0, kSeconds},
    {"multiplayer_ExtremeAI_MaxTime", 0, kSeconds},
    {"multiplayer_opponentWaitTime", 0, kSeconds},
    {"multiplayer_opponentWaitDefaltTime", 0, kSeconds},
    {"multiplayer_opponentNotFoundTimeout", 0, kSeconds},
    {"ads_frequency_attempt", 0, 1000},
    {"shopscreen_video_coin_value", 0, kBig},
    {"gameplay_video_coin_value", 0, kBig},
    {"multiplayer_AI_RematchFrequency", 0, 1},
    {"AIRematchCapRange", 0, 1000},
    {"multiplayer_NoOfRound", 1, 10},
    {"ask_AI_rematch_timeRang", 0, kSeconds},
    {"RematchTimeIsUp_Time", 0, kSeconds},
    {"multiplayer_UnlockAfterLevels", 1, kLevels},
    {"multiplayer_UnlockCoinValue", 0, kBig},
    {"multiplayer_Unlocked", 0, 1},
    {"LevelFail_ExtraTime_WatchVideo_ExpertMode", 0, kSeconds},
    {"GiftbarAttempt_Value_AB", 1, 1000},
    {"LevelFailed_ABValue", 0, 100},
    {"LevelComplete_Coins_Expert", 0, kBig},
    {"LevelComplete_Coins", 0, kBig},
    {"LevelComplete_Coins_Master", 0, kBig},
    {"GamePlay_GiftBar_StartLevel", 1, kLevels},
    {"IsPowerPurchase", 0, 1},
    {"nativereview_google_enabled", 0, 1},
    {"first_review_lv_no", 0, kLevels},
    {"before_first_review_ads_lvls", 0, kLevels},
    {"second_review_session_count", 0, kLevels},
    {"second_review_lv_no", 0, kLevels},
    {"lv_to_stop_ads_before_review", 0, kLevels},
    {"eap_inappudpate_sessioncount", 0, kLevels},
    {"multiplayer_AI_Slow", 0, kSeconds},
    {"abtest_watchvideo_gameplay_reward", 0, 100},
    {"rewardvideo_power_counts", 0, 1000},
    {"power_combo_cap_level", 0, kLevels},
    {"power_combo_magnet_count", 0, 100},
    {"spotad_housead_type_gameplay", 0, 100},
    {"spotad_housead_landscapebanner_change_speed", 1, kSeconds},
    {"levelcomplete_2x_after_3x_freq", 0, 1000},
    {"levelcomplete_3x_freq", 0, 1000},
    {"abtest_episode_skip", 0, 100},
    {"banner_for_mode_in_levelcomplete", 0, kLevels},
    {"SpotAd_Download_Start_SessionCount", 0, kLevels},
    {"abtest_gameplay_drag", 0, 100},
    {"episode_level_icon_afterlastunlock", 0, 1000},
    {"highlight_power_show_time", 0, kSeconds},
    {"master_banner_ab", 0, 100},
    {"video_ads_expire_time", 0, kLongSeconds},
    {"video_ads_loading_time", 0, kSeconds},
    {"interstitial_skip_time", 0, kLongSeconds},
    {"dynamic_difficulty_enable", 0, 1},
    {"minLevelsForDifficultyClassic", 0, kLevels},
    {"IncreaseDifficultyClassicTime", 0, kSeconds},
    {"decrease_sec_when_powerused", 0, kSeconds},
    {"decrease_accuracyPer_when_powerused", 0, 100},
    {"DD_AccuracyPer", 0, 100},
    {"ab_time_scale", 0, 1},
    {"LeaderboardStartLevel", 0, kLevels},
    {"LeaderboardEnabled", 0, 1},
};

// Level numbers start at 1, so a stored 0 is outside their rows, while the counters accept 0 and
// refuse only negative values.
constexpr ValueRange kRecord[] = {
    {"PlayerType", 1, 2},
    {"Coins", 0, kAnyCount},
    {"SpentCoin", 0, kAnyCount},
    {"FreeCoin", 0, kAnyCount},
    {"PurchasedCoin", 0, kAnyCount},
    {"MagnetPowerCount", 0, kAnyCount},
    {"HintPowerCount", 0, kAnyCount},
    {"LastUnlockLevel", 1, kLevels},
    {"ClassicLastUnlockLevel", 1, kLevels},
    {"ExpertLastUnlockLevel", 1, kLevels},
    {"MasterLastUnlockLevel", 1, kLevels},
    {"DailyChallangeLevel", 1, kLevels},
    {"TotalMultiplayerWon", 0, kAnyCount},
    {"TotalMultiplayerLost", 0, kAnyCount},
    {"TotalMultiplayerTied", 0, kAnyCount},
    {"UserRank", 0, kLevels},
    {"TotalAdSeen_10", 0, kAnyCount},
};

// The key of a list field's text: the name without its "List", "_List" or "_list" ending.
std::string_view ListKey(std::string_view field) {
  // "_List" has to be tried before "List": a name ending in "_List" also ends in "List", and
  // cutting the shorter ending first would leave a trailing underscore that matches no row. The
  // strict size test keeps a field named just "List" from becoming an empty key.
  for (std::string_view end : {std::string_view("_List"), std::string_view("_list"), std::string_view("List")}) {
    if (field.size() > end.size() && field.substr(field.size() - end.size()) == end)
      return field.substr(0, field.size() - end.size());
  }
  return field;
}

}  // namespace

std::span<const ValueRange> RemoteValueRanges() { return kRemote; }
std::span<const ValueRange> RecordFieldRanges() { return kRecord; }

// Scans in table order with an exact, case-sensitive comparison, so the first row of a name wins.
// The pointer leads into the caller's table and lives as long as that table does; null means the
// name has no range.
const ValueRange* FindRange(std::span<const ValueRange> table, std::string_view name) {
  for (const ValueRange& r : table)
    if (r.name == name) return &r;
  return nullptr;
}

// The upper threshold is compared only when it is present. With 60 and 80 the pair passes, 80 and
// 80 passes too, and 80 and 60 fails although both lie within 0-100.
bool StarThresholdsInRange(const StarAccuracyThresholds& t) {
  if (!kStarThresholdRange.contains(t.twoStar)) return false;
  return !t.threeStar || (kStarThresholdRange.contains(*t.threeStar) && *t.threeStar >= t.twoStar);
}

void LogOutOfRange(std::string_view source, std::string_view name, double value, const ValueRange& r,
                   std::string_view instead) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> logged;
  {
    // The lock covers only the lookup and insertion; the warning itself is written after it is
    // released.
    std::lock_guard<std::mutex> lock(mutex);
    // Source, name and value together form the key. A value of 500 seen twice for one name is
    // logged once, while 501 for the same name is a new entry and is logged as well.
    if (!logged.emplace(std::string(source) + "/" + std::string(name) + "=" + FormatDouble(value)).second) return;
  }
  LogWarning("ValueRanges", std::string(source) + " " + std::string(name) + " = " + FormatDouble(value) +
                                " is outside " + FormatDouble(r.min) + ".." + FormatDouble(r.max) + "; " +
                                std::string(instead));
}

std::vector<std::string_view> KeepRemoteValuesInRange(RemoteConfigData& d) {
  // A freshly constructed record supplies the defaults, so they are not repeated in the range
  // tables.
  const RemoteConfigData defaults;
  std::vector<std::string_view> replaced;
  for (const auto& f : RemoteConfigData::Fields()) {
    // A plain field keeps its own name as the key; a list field is looked up under the key of its
    // text, because that is how its row is named.
    const std::string_view key = ListKey(f.name);
    const ValueRange* r = FindRange(kRemote, key);
    if (!r) continue;
    // The field's member pointer is held in a variant, so this lambda is instantiated for each
    // member type and `if constexpr` picks the matching check. Types outside the two branches pass
    // through unchanged even if they have a row. A `return` inside leaves only the lambda, and the
    // loop goes on with the next field.
    std::visit(
        [&](auto member) {
          auto& v = d.*member;
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, float>) {
            // Both types convert to double without loss. A NaN float fails both comparisons and is
            // therefore replaced.
            if (r->contains(static_cast<double>(v))) return;
            LogOutOfRange("cached remote value", f.name, static_cast<double>(v), *r, "the default is used");
            v = defaults.*member;
            replaced.push_back(f.name);
          } else if constexpr (std::is_same_v<V, std::vector<std::int32_t>> || std::is_same_v<V, std::vector<float>>) {
            // One bad entry rejects the whole list; entries are not replaced singly, so the list
            // stays a complete set.
            if (ListInRange(*r, v)) return;
            // An empty list is refused by ListInRange and does arrive here, where front() would be
            // undefined, so 0 is logged in its place.
            LogOutOfRange("cached remote list", f.name, v.empty() ? 0.0 : static_cast<double>(v.front()), *r,
                          "the default list is used");
            v = defaults.*member;
            // The list's source text is reset with it, so that the two still agree. The text is
            // found under the shortened key, and get_if gives null when that field is not a
            // string. Since `m` points to a member pointer, `d.**m` first reads that pointer and
            // then applies it to the record.
            if (const auto* text = RemoteConfigData::FindField(key)) {
              if (const auto* m = std::get_if<std::string RemoteConfigData::*>(&text->member)) d.**m = defaults.**m;
            }
            replaced.push_back(f.name);
          }
        },
        f.member);
  }
  // Text that cannot be parsed is treated like thresholds out of range. The `!stars` test must
  // come first, because the second test dereferences the result.
  if (auto stars = ParseStarThresholds(d.StarCalculator_Accuracy); !stars || !StarThresholdsInRange(*stars)) {
    // The log carries the two-star value even when the three-star one failed, and 0 when nothing
    // was parsed.
    LogOutOfRange("cached remote value", kStarThresholdRange.name, stars ? stars->twoStar : 0, kStarThresholdRange,
                  "the default thresholds are used");
    d.StarCalculator_Accuracy = defaults.StarCalculator_Accuracy;
    replaced.push_back(kStarThresholdRange.name);
  }
  // An empty result means the record was left as it was read.
  return replaced;
}

}  // namespace pel
