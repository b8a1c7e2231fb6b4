// The key order of an update, written out once; the helpers judge each value on its own.
#include "state/config/remote_config_update.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/services/remote_config_service.h"
#include "platform/storage/settings_store.h"
#include "state/config/value_ranges.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Carries remote configuration values onto a record. A key's raw text comes from
// RemoteValueReader::Raw and is judged before it replaces the field, except for plain text fields,
// which take it as it is; a refused key joins the list that Apply returns. Apply works through the
// keys in sequence and, between them, writes some results to the settings store and calls the
// hand-over functions with what the record then holds, even if the service supplied nothing new.
// The developer overrides near the end rewrite fields that earlier steps filled, so the order
// matters.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Strips only spaces and tabs; a newline stays. The result is a separate copy, which
// ParseRemoteBool then lowercases in place.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// The value read by `parse`, or the default when there is none or it is malformed.
template <class T>
T ParsedOr(const std::optional<std::string>& raw, T defaultValue, std::optional<T> (*parse)(std::string_view)) {
  // An absent value and a malformed one both end in defaultValue, so users of the getters can't
  // tell them apart. Applier calls Raw itself because it has to report the second case.
  if (!raw) return defaultValue;
  return parse(*raw).value_or(defaultValue);
}

// Applies one key after another; remembers and logs the malformed ones.
class Applier {
 public:
  // Keeps a reference, so the reader must outlive this object; Apply holds its Applier as a local,
  // which satisfies that.
  explicit Applier(const RemoteValueReader& v) : v_(v) {}

  // An absent key leaves the field alone without a report. A present one must parse and then lie
  // in its range before the field is written.
  void Int(std::string_view key, std::int32_t& field) {
    auto raw = v_.Raw(key);
    if (!raw) return;
    auto n = ParseInt64(*raw);
    if (!n) return Bad(key);
    // The range is tested on the 64-bit number before narrowing, so clamping can't pull an outside
    // value into range.
    if (!InRange(key, static_cast<double>(*n))) return;
    // Clamping matters for a key without a range: 3000000000 becomes 2147483647, where a bare cast
    // would wrap to a negative number.
    field = static_cast<std::int32_t>(std::clamp<std::int64_t>(*n, INT32_MIN, INT32_MAX));
  }
  void Float(std::string_view key, float& field) {
    auto raw = v_.Raw(key);
    if (!raw) return;
    auto x = ParseDouble(*raw);
    if (!x) return Bad(key);
    if (!InRange(key, *x)) return;
    // The clamp comes before the cast because converting a finite double beyond float's range is
    // undefined behaviour. In a key without a range, 1e300 becomes FLT_MAX.
    field = static_cast<float>(std::clamp<double>(*x, -FLT_MAX, FLT_MAX));
  }
  // Takes a present text as it is, even an empty one, with no parse and no range check, so it
  // never reports a key.
  void Text(std::string_view key, std::string& field) {
    if (auto raw = v_.Raw(key)) field = *raw;
  }
  void IntListText(std::string_view key, std::string& text, std::vector<std::int32_t>& list) {
    ListText(key, text, list, ParseIntCommaList);
  }
  void FloatListText(std::string_view key, std::string& text, std::vector<float>& list) {
    ListText(key, text, list, ParseFloatCommaList);
  }
  // Only logs and records. Keeping the previous value is up to the caller, which must not have
  // touched the field yet.
  void Bad(std::string_view key) {
    LogWarning("RemoteConfig", "remote value " + std::string(key) + " is malformed; the previous value is kept");
    bad_.emplace_back(key);
  }
  // Moves the list out, so call it once, after the last key.
  std::vector<std::string> TakeBad() { return std::move(bad_); }

 private:
  // False (logged once) when the key has a range and the value is outside it: the value in use stays.
  bool InRange(std::string_view key, double value) {
    // A null result means the key has no range, and then whatever number was parsed is accepted.
    const ValueRange* r = FindRange(RemoteValueRanges(), key);
    if (!r || r->contains(value)) return true;
    LogOutOfRange("remote value", key, value, *r, "the value in use is kept");
    // Out-of-range keys join the same list as malformed ones, so the caller of Apply gets both
    // kinds without distinction.
    bad_.emplace_back(key);
    return false;
  }

  // A text whose list twin is rebuilt from it; a malformed list keeps both text and list.
  template <class T>
  void ListText(std::string_view key, std::string& text, std::vector<T>& list,
                std::optional<std::vector<T>> (*parse)(std::string_view)) {
    // Starts from the text in use, so the list is rebuilt from the record's own text when no
    // remote value exists. A malformed text already in the record is therefore reported under this
    // key even though the service sent nothing.
    std::string candidate = text;
    if (auto raw = v_.Raw(key)) candidate = *raw;
    // The parse goes into a temporary. Text and list are replaced together at the end or not at
    // all, which keeps them in step.
    auto parsed = parse(candidate);
    if (!parsed) return Bad(key);
    if (const ValueRange* r = FindRange(RemoteValueRanges(), key); r && !ListInRange(*r, *parsed)) {
      // The message takes a single number, so the first element stands for the list, or 0 when it
      // is empty; it need not be the element that failed.
      LogOutOfRange("remote list", key, parsed->empty() ? 0.0 : static_cast<double>(parsed->front()), *r,
                    "the list in use is kept");
      bad_.emplace_back(key);
      return;
    }
    text = std::move(candidate);
    list = std::move(*parsed);
  }

  const RemoteValueReader& v_;
  // Refused keys in the order they were applied, copied to strings because the parameters are only
  // views.
  std::vector<std::string> bad_;
};

}  // namespace

std::optional<std::string> RemoteValueReader::Raw(std::string_view key) const {
  // Without a service or a key list each lookup gives none, and Apply then works from the values
  // already in the record.
  if (!service_ || !keys_) return std::nullopt;
  // A linear scan on each lookup; the comparison is exact, including case.
  if (std::find(keys_->begin(), keys_->end(), key) == keys_->end()) return std::nullopt;
  return service_->GetValue(key);
}

std::string RemoteValueReader::GetStringValue(std::string_view key, std::string_view defaultValue) const {
  auto raw = Raw(key);
  // An empty remote text counts as a value and does not bring in the default.
  return raw ? *raw : std::string(defaultValue);
}

bool RemoteValueReader::GetBoolValue(std::string_view key, bool defaultValue) const {
  return ParsedOr(Raw(key), defaultValue, ParseRemoteBool);
}

// Returns the full 64-bit number with no range check and no clamping; those belong to Applier, so
// a caller that narrows the result must guard it.
std::int64_t RemoteValueReader::GetLongValue(std::string_view key, std::int64_t defaultValue) const {
  return ParsedOr(Raw(key), defaultValue, ParseInt64);
}

double RemoteValueReader::GetDoubleValue(std::string_view key, double defaultValue) const {
  return ParsedOr(Raw(key), defaultValue, ParseDouble);
}

std::optional<std::string> RemoteValueReader::GetByteArrayValue(std::string_view key) const { return Raw(key); }

std::optional<bool> ParseRemoteBool(std::string_view text) {
  std::string s = Trimmed(text);
  for (char& c : s) c = Lower(c);
  if (s == "1" || s == "true" || s == "t" || s == "yes" || s == "y" || s == "on") return true;
  // A text made only of spaces and tabs is empty after trimming, so it is false and not malformed.
  if (s.empty() || s == "0" || s == "false" || s == "f" || s == "no" || s == "n" || s == "off") return false;
  // Other numbers are refused too: "2" gives none, while " ON " is trimmed and lowercased to "on"
  // and gives true.
  return std::nullopt;
}

// Hand-overs read the record after their key was applied, so receivers see the value that was
// accepted or kept. An empty function in `out` skips its hand-over.
std::vector<std::string> RemoteConfigUpdate::Apply(RemoteConfigData& d, const RemoteValueReader& v,
                                                   const RemoteConfigHandOvers& out) {
  Applier a(v);
  SettingsStore* settings = out.settings;

  // 1. The multiplayer switch, the social-login reward, the computer opponent's times, the search waits.
  if (auto raw = v.Raw("is_multiplayer_enabled")) {
    // Parsed here and not by Applier, since the field is written through a setter that also takes
    // the settings store. The setter is called on each path, with the present value when nothing
    // usable arrived.
    auto b = ParseRemoteBool(*raw);
    if (b) {
      d.set_is_multiplayer_enabled(*b, settings);
    } else {
      a.Bad("is_multiplayer_enabled");
      d.set_is_multiplayer_enabled(d.is_multiplayer_enabled(), settings);
    }
  } else {
    d.set_is_multiplayer_enabled(d.is_multiplayer_enabled(), settings);
  }
  a.Int("fb_login_reward", d.fb_login_reward);
  a.Float("multiplayer_FirtTime_PutTime_Min", d.multiplayer_FirtTime_PutTime_Min);
  a.Float("multiplayer_FirtTime_PutTime_Max", d.multiplayer_FirtTime_PutTime_Max);
  a.Int("multiplayer_EasyAI_MinTime", d.multiplayer_EasyAI_MinTime);
  a.Int("multiplayer_EasyAI_MaxTime", d.multiplayer_EasyAI_MaxTime);
  a.Int("multiplayer_MediumAI_MinTime", d.multiplayer_MediumAI_MinTime);
  a.Int("multiplayer_MediumAI_MaxTime", d.multiplayer_MediumAI_MaxTime);
  a.Int("multiplayer_HardAI_MinTime", d.multiplayer_HardAI_MinTime);
  a.Int("multiplayer_HardAI_MaxTime", d.multiplayer_HardAI_MaxTime);
  a.Int("multiplayer_ExtremeAI_MinTime", d.multiplayer_ExtremeAI_MinTime);
  a.Int("multiplayer_ExtremeAI_MaxTime", d.multiplayer_ExtremeAI_MaxTime);
  a.Float("multiplayer_opponentWaitTime", d.multiplayer_opponentWaitTime);
  a.Float("multiplayer_opponentWaitDefaltTime", d.multiplayer_opponentWaitDefaltTime);
  a.Float("multiplayer_opponentNotFoundTimeout", d.multiplayer_opponentNotFoundTimeout);

  // 2. League thresholds, the computer opponent's emojis, the share of computer opponents, with their lists.
  a.IntListText("multiplayer_Rank_Value_For_League", d.multiplayer_Rank_Value_For_League,
                d.multiplayer_Rank_Value_For_LeagueList);
  a.IntListText("multiplayer_AI_Emoji_Display", d.multiplayer_AI_Emoji_Display, d.multiplayer_AI_Emoji_Display_List);
  a.IntListText("JoinAIPlayerRatio", d.JoinAIPlayerRatio, d.JoinAIPlayerRatioList);

  // 3. Attempts between interstitials, handed over at once.
  a.Int("ads_frequency_attempt", d.ads_frequency_attempt);
  // Runs even when the key was absent or refused. The test is needed because calling an empty
  // std::function throws.
  if (out.setAttemptCountToShowAd) out.setAttemptCountToShowAd(d.ads_frequency_attempt);

  // 4.
  a.Int("shopscreen_video_coin_value", d.shopscreen_video_coin_value);
  a.Int("gameplay_video_coin_value", d.gameplay_video_coin_value);

  // 5. Interstitial frequency after the first review.
  a.Text("after_first_review_ads_frequency", d.after_first_review_ads_frequency);
  // A text containing this name is replaced by "2" in the record itself, whether it just arrived
  // or was already there.
  if (d.after_first_review_ads_frequency.find("ClassicLevelComplete") != std::string::npos)
    d.after_first_review_ads_frequency = "2";
  // The text was stored unchecked, so a non-number is caught only here: "5" gives 5, while "abc"
  // gives 2, stays in the record as "abc" and is not reported.
  const std::int32_t frequency = ParseInt32(d.after_first_review_ads_frequency).value_or(2);
  if (settings) settings->SetInt(keys::after_first_review_ads_frequency_pp, frequency);
  if (out.setAdFrequency) out.setAdFrequency(frequency);

  // 6. Rematches, rounds, the daily-challenge coins.
  a.IntListText("multiplayer_AI_RematchFrequency", d.multiplayer_AI_RematchFrequency,
                d.multiplayer_AI_RematchFrequency_List);
  a.IntListText("AIRematchCapRange", d.AIRematchCapRange, d.AIRematchCapRange_List);
  a.Int("multiplayer_NoOfRound", d.multiplayer_NoOfRound);
  // Stored as text without a check, like the other Text keys, so code that reads a number from it
  // must cope with malformed content.
  a.Text("dailychallenge_rewardcoin", d.dailychallenge_rewardcoin);
  a.Text("dailychallenge_SpentCoin", d.dailychallenge_SpentCoin);
  a.FloatListText("ask_AI_rematch_timeRang", d.ask_AI_rematch_timeRang, d.ask_AI_rematch_timeRang_List);

  // 7.
  a.Float("RematchTimeIsUp_Time", d.RematchTimeIsUp_Time);
  a.Int("multiplayer_UnlockAfterLevels", d.multiplayer_UnlockAfterLevels);
  a.Int("multiplayer_UnlockCoinValue", d.multiplayer_UnlockCoinValue);
  a.Int("multiplayer_Unlocked", d.multiplayer_Unlocked);
  a.Int("LevelFail_ExtraTime_WatchVideo_ExpertMode", d.LevelFail_ExtraTime_WatchVideo_ExpertMode);
  a.Int("GiftbarAttempt_Value_AB", d.GiftbarAttempt_Value_AB);
  a.Text("GiftReward_Gift1_New", d.GiftReward_Gift1_New);
  a.Text("GiftReward_Gift2_New", d.GiftReward_Gift2_New);
  a.Text("GiftReward_Gift3_New", d.GiftReward_Gift3_New);
  a.Text("multiplayer_GiftReward", d.multiplayer_GiftReward);
  a.Int("LevelFailed_ABValue", d.LevelFailed_ABValue);
  a.Int("LevelComplete_Coins", d.LevelComplete_Coins);
  a.Int("LevelComplete_Coins_Expert", d.LevelComplete_Coins_Expert);
  a.Int("LevelComplete_Coins_Master", d.LevelComplete_Coins_Master);
  a.Int("GamePlay_GiftBar_StartLevel", d.GamePlay_GiftBar_StartLevel);
  a.Int("Energy_maxLivesCount", d.Energy_maxLivesCount);
  a.Int("Energy_refill_Video_Value", d.Energy_refill_Video_Value);
  a.Int("Energy_refillDurationSeconds", d.Energy_refillDurationSeconds);
  a.Int("multiplayer_winLostRatioAfterplayLevels", d.multiplayer_winLostRatioAfterplayLevels);
  a.Int("multiplayer_GiftFill_Value", d.multiplayer_GiftFill_Value);
  a.Int("multiplayer_RushTime", d.multiplayer_RushTime);
  a.Int("multiplayer_GamePlayTime", d.multiplayer_GamePlayTime);
  a.Int("multiplayer_LevelUP_CoinValue", d.multiplayer_LevelUP_CoinValue);
  a.Int("energy_refill_coin", d.energy_refill_coin);
  a.Int("IsPowerPurchase", d.IsPowerPurchase);
  a.Text("MagnetPower_Coin_ShopValue", d.MagnetPower_Coin_ShopValue);
  a.Text("HintPower_Coin_ShopValue", d.HintPower_Coin_ShopValue);
  a.Int("nativereview_google_enabled", d.nativereview_google_enabled);
  a.Int("first_review_lv_no", d.first_review_lv_no);

  // 8. Review prompts and the levels before the first review that get an interstitial.
  a.IntListText("before_first_review_ads_lvls", d.before_first_review_ads_lvls, d.before_first_review_ads_lvls_list);
  a.Int("second_review_session_count", d.second_review_session_count);
  a.Int("second_review_lv_no", d.second_review_lv_no);
  a.Int("lv_to_stop_ads_before_review", d.lv_to_stop_ads_before_review);
  a.Text("first_review_reward", d.first_review_reward);
  a.Text("second_review_reward", d.second_review_reward);
  a.Int("eap_inappudpate_sessioncount", d.eap_inappudpate_sessioncount);
  a.FloatListText("multiplayer_AI_Slow", d.multiplayer_AI_Slow, d.multiplayer_AI_Slow_List);

  // 9.
  a.Text("app_lauch_fb_freq", d.app_lauch_fb_freq);
  a.Int("abtest_watchvideo_gameplay_reward", d.abtest_watchvideo_gameplay_reward);
  a.Int("rewardvideo_power_counts", d.rewardvideo_power_counts);
  a.Int("power_combo_cap_level", d.power_combo_cap_level);
  a.Int("power_combo_magnet_count", d.power_combo_magnet_count);
  a.Text("spotad_swipeanimation_speed", d.spotad_swipeanimation_speed);
  a.Int("spotad_housead_type_gameplay", d.spotad_housead_type_gameplay);
  a.Int("spotad_housead_landscapebanner_change_speed", d.spotad_housead_landscapebanner_change_speed);
  a.Text("spotad_housead_type_popup", d.spotad_housead_type_popup);
  a.Int("multiplayer_GameWith_AI", d.multiplayer_GameWith_AI);
  a.Int("levelcomplete_2x_after_3x_freq", d.levelcomplete_2x_after_3x_freq);
  a.Int("levelcomplete_3x_freq", d.levelcomplete_3x_freq);
  a.Int("abtest_episode_skip", d.abtest_episode_skip);
  a.IntListText("banner_for_mode_in_levelcomplete", d.banner_for_mode_in_levelcomplete,
                d.banner_for_mode_in_levelcompleteList);

  // 10. House-ad download session, mirrored at once; drag, map, powers, ads, dynamic difficulty.
  a.Int("SpotAd_Download_Start_SessionCount", d.SpotAd_Download_Start_SessionCount);
  // Mirrors the record's value, so an absent or refused key writes the previous number again.
  if (settings) settings->SetInt(keys::SpotAd_Download_Start_SessionCount, d.SpotAd_Download_Start_SessionCount);
  a.Int("abtest_gameplay_drag", d.abtest_gameplay_drag);
  a.Int("episode_level_icon_afterlastunlock", d.episode_level_icon_afterlastunlock);
  a.Float("highlight_power_show_time", d.highlight_power_show_time);
  a.Int("master_banner_ab", d.master_banner_ab);
  a.Int("video_ads_expire_time", d.video_ads_expire_time);
  a.Int("video_ads_loading_time", d.video_ads_loading_time);
  a.Int("interstitial_skip_time", d.interstitial_skip_time);
  a.Int("dynamic_difficulty_enable", d.dynamic_difficulty_enable);
  a.Int("minLevelsForDifficultyClassic", d.minLevelsForDifficultyClassic);
  a.Float("IncreaseDifficultyClassicTime", d.IncreaseDifficultyClassicTime);
  a.Float("decrease_sec_when_powerused", d.decrease_sec_when_powerused);
  a.Float("decrease_accuracyPer_when_powerused", d.decrease_accuracyPer_when_powerused);
  a.Float("DD_AccuracyPer", d.DD_AccuracyPer);
  a.Int("ab_time_scale", d.ab_time_scale);

  // 11. Star thresholds into the profile; a malformed text keeps the previous text and thresholds.
  if (auto raw = v.Raw("StarCalculator_Accuracy")) {
    // The text must parse, and then its thresholds must be in range; the record's text changes
    // only when both hold.
    if (auto stars = ParseStarThresholds(*raw); !stars) {
      a.Bad("StarCalculator_Accuracy");
    } else if (!StarThresholdsInRange(*stars)) {
      LogOutOfRange("remote value", kStarThresholdRange.name, stars->twoStar, kStarThresholdRange,
                    "the thresholds in use are kept (each 0-100, three stars not below two)");
      a.Bad("StarCalculator_Accuracy");
    } else {
      d.StarCalculator_Accuracy = *raw;
    }
  }
  // Parses the record's text, not the remote one, so the thresholds are handed over even when no
  // new text arrived or it was refused. If the record's own text doesn't parse, nothing is handed
  // over.
  if (auto stars = ParseStarThresholds(d.StarCalculator_Accuracy); stars && out.setStarThresholds)
    out.setStarThresholds(stars->twoStar, stars->threeStar);

  // 12. Developer overrides of dynamic difficulty.
  if (out.difficultyGUI) {
    // Must come after section 10, which fills the same fields: the switch forces 1 here even if
    // the service sent 0.
    d.dynamic_difficulty_enable = 1;
    if (settings) {
      // The value applied above is passed as the fallback for a setting that isn't stored.
      d.IncreaseDifficultyClassicTime = settings->GetFloat(keys::IncreaseDifficultyClassicTime, d.IncreaseDifficultyClassicTime);
      d.decrease_sec_when_powerused = settings->GetFloat(keys::decrease_sec_when_powerused, d.decrease_sec_when_powerused);
      d.decrease_accuracyPer_when_powerused =
          settings->GetFloat(keys::decrease_accuracyPer_when_powerused, d.decrease_accuracyPer_when_powerused);
      d.DD_AccuracyPer = settings->GetFloat(keys::DD_AccuracyPer, d.DD_AccuracyPer);
    }
  }

  // 13. Tournament leaderboard.
  a.Int("LeaderboardStartLevel", d.LeaderboardStartLevel);
  a.Int("LeaderboardEnabled", d.LeaderboardEnabled);
  return a.TakeBad();
}

}  // namespace pel
