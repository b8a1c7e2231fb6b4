// Every remote-configuration value of the game with its built-in default, in one plain record, plus its
// cache form (a JSON object of the public fields by name) and the text formats the record carries: comma
// lists of numbers, reward strings, shop-price strings and star thresholds. Applying fetched values is
// RemoteConfig's job; readers look the record up through RemoteConfig each time and keep no reference.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/result.h"
#include "platform/formats/json.h"

namespace pel {

class SettingsStore;

// X(kind, name, default) for every public field, in record order. Kinds: Int (32-bit), Float (32-bit),
// Text, IntList, FloatList.
#define PEL_REMOTE_CONFIG_FIELDS(X)                                                     \
  X(Int, fb_login_reward, 100)                                                         \
  X(Text, dailychallenge_rewardcoin, "10,20,30")                                       \
  X(Text, dailychallenge_SpentCoin, "25,50")                                           \
  X(Int, Energy_maxLivesCount, 5)                                                      \
  X(Int, Energy_refill_Video_Value, 3)                                                 \
  X(Int, Energy_refillDurationSeconds, 1800)                                           \
  X(Int, multiplayer_winLostRatioAfterplayLevels, 10)                                  \
  X(Text, multiplayer_ignoreAI, "50_0,70_1")                                           \
  X(Int, multiplayer_GiftFill_Value, 7)                                                \
  X(Int, multiplayer_RushTime, 3)                                                      \
  X(Int, multiplayer_GamePlayTime, 60)                                                 \
  X(Int, multiplayer_LevelUP_CoinValue, 30)                                            \
  X(Int, energy_refill_coin, 200)                                                      \
  X(Text, multiplayer_Rank_Value_For_League, "0,2,5,10,17,26,37,50,64,80,100")         \
  X(IntList, multiplayer_Rank_Value_For_LeagueList, (IntList{0, 2, 5, 10, 17, 26, 37, 50, 64, 80, 100})) \
  X(Text, JoinAIPlayerRatio, "1,1,1,1,1,1,1,1,1,1")                                    \
  X(IntList, JoinAIPlayerRatioList, (IntList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}))                  \
  X(Text, multiplayer_AI_Emoji_Display, "1,1,0,1,1,1,0,1,1,1")                         \
  X(IntList, multiplayer_AI_Emoji_Display_List, (IntList{1, 1, 0, 1, 0, 1, 0, 1, 1, 1}))      \
  X(Int, multiplayer_GameWith_AI, 3)                                                   \
  X(Float, multiplayer_FirtTime_PutTime_Min, 2.1f)                                     \
  X(Float, multiplayer_FirtTime_PutTime_Max, 2.7f)                                     \
  X(Int, multiplayer_EasyAI_MinTime, 3)                                                \
  X(Int, multiplayer_EasyAI_MaxTime, 15)                                               \
  X(Int, multiplayer_MediumAI_MinTime, 2)                                              \
  X(Int, multiplayer_MediumAI_MaxTime, 10)                                             \
  X(Int, multiplayer_HardAI_MinTime, 2)                                                \
  X(Int, multiplayer_HardAI_MaxTime, 7)                                                \
  X(Int, multiplayer_ExtremeAI_MinTime, 2)                                             \
  X(Int, multiplayer_ExtremeAI_MaxTime, 5)                                             \
  X(Float, multiplayer_opponentWaitTime, 15.0f)                                        \
  X(Float, multiplayer_opponentWaitDefaltTime, 3.0f)                                   \
  X(Float, multiplayer_opponentNotFoundTimeout, 30.0f)                                 \
  X(Int, ads_frequency_attempt, 2)                                                     \
  X(Int, shopscreen_video_coin_value, 50)                                              \
  X(Int, gameplay_video_coin_value, 25)                                                \
  X(Text, multiplayer_AI_RematchFrequency, "0,1,0,1,1,1,0,1,0,1")                      \
  X(IntList, multiplayer_AI_RematchFrequency_List, (IntList{0, 1, 0, 1, 1, 1, 0, 1, 0, 1}))   \
  X(Text, AIRematchCapRange, "2,4")                                                    \
  X(IntList, AIRematchCapRange_List, (IntList{2, 4}))                                         \
  X(Int, multiplayer_NoOfRound, 3)                                                     \
  X(Text, ask_AI_rematch_timeRang, "5,10")                                             \
  X(FloatList, ask_AI_rematch_timeRang_List, (FloatList{5.0f, 10.0f}))                          \
  X(Float, RematchTimeIsUp_Time, 10.0f)                                                \
  X(Int, multiplayer_UnlockAfterLevels, 10)                                            \
  X(Int, multiplayer_UnlockCoinValue, 250)                                             \
  X(Int, multiplayer_Unlocked, 0)                                                      \
  X(Int, LevelFail_ExtraTime_WatchVideo_ExpertMode, 30)                                \
  X(Int, GiftbarAttempt_Value_AB, 10)                                                  \
  X(Text, GiftReward_Gift1_New, "Coin_50")                                             \
  X(Text, GiftReward_Gift2_New, "Coin_50,MagnetPower_1")                               \
  X(Text, GiftReward_Gift3_New, "Coin_50,GroupHintPower_1")                            \
  X(Text, multiplayer_GiftReward, "Coin_100,Energy_5,MagnetPower_3")                   \
  X(Int, LevelFailed_ABValue, 1)                                                       \
  X(Int, LevelComplete_Coins_Expert, 7)                                                \
  X(Int, LevelComplete_Coins, 5)                                                       \
  X(Int, LevelComplete_Coins_Master, 5)                                                \
  X(Int, GamePlay_GiftBar_StartLevel, 1)                                               \
  X(Int, IsPowerPurchase, 1)                                                           \
  X(Text, MagnetPower_Coin_ShopValue, "Video_50,150_1,425_3,1250_10,2750_25")          \
  X(Text, HintPower_Coin_ShopValue, "Video_50,250_1,700_3,2250_10,5250_25")            \
  X(Text, after_first_review_ads_frequency, "2")                                       \
  X(Int, nativereview_google_enabled, 1)                                               \
  X(Int, first_review_lv_no, 10)                                                       \
  X(Text, before_first_review_ads_lvls, "5")                                           \
  X(IntList, before_first_review_ads_lvls_list, (IntList{5}))                                 \
  X(Int, second_review_session_count, 35)                                              \
  X(Int, second_review_lv_no, 300)                                                     \
  X(Int, lv_to_stop_ads_before_review, 4)                                              \
  X(Text, first_review_reward, "Coin_50,MagnetPower_1")                                \
  X(Text, second_review_reward, "Coin_100,GroupHintPower_1")                           \
  X(Int, eap_inappudpate_sessioncount, 5)                                              \
  X(Text, multiplayer_AI_Slow, "15,20")                                                \
  X(FloatList, multiplayer_AI_Slow_List, (FloatList{15.0f, 20.0f}))                             \
  X(Text, app_lauch_fb_freq, "5,10")                                                   \
  X(Int, abtest_watchvideo_gameplay_reward, 1)                                         \
  X(Int, rewardvideo_power_counts, 3)                                                  \
  X(Int, power_combo_cap_level, 4)                                                     \
  X(Int, power_combo_magnet_count, 3)                                                  \
  X(Text, spotad_swipeanimation_speed, "6")                                            \
  X(Int, spotad_housead_type_gameplay, 1)                                              \
  X(Int, spotad_housead_landscapebanner_change_speed, 10)                              \
  X(Text, spotad_housead_type_popup, "0")                                              \
  X(Int, levelcomplete_2x_after_3x_freq, 5)                                            \
  X(Int, levelcomplete_3x_freq, 1)                                                     \
  X(Int, abtest_episode_skip, 0)                                                       \
  X(Text, banner_for_mode_in_levelcomplete, "7,12,17,22,5")                            \
  X(IntList, banner_for_mode_in_levelcompleteList, (IntList{7, 12, 17, 22, 5}))               \
  X(Int, SpotAd_Download_Start_SessionCount, 3)                                        \
  X(Int, abtest_gameplay_drag, 1)                                                      \
  X(Int, episode_level_icon_afterlastunlock, 1)                                        \
  X(Float, highlight_power_show_time, 7.0f)                                            \
  X(Int, master_banner_ab, 0)                                                          \
  X(Int, video_ads_expire_time, 60)                                                    \
  X(Int, video_ads_loading_time, 3)                                                    \
  X(Int, interstitial_skip_time, 60)                                                   \
  X(Int, dynamic_difficulty_enable, 0)                                                 \
  X(Int, minLevelsForDifficultyClassic, 3)                                             \
  X(Float, IncreaseDifficultyClassicTime, 25.0f)                                       \
  X(Float, decrease_sec_when_powerused, 5.0f)                                          \
  X(Float, decrease_accuracyPer_when_powerused, 5.0f)                                  \
  X(Float, DD_AccuracyPer, 82.0f)                                                      \
  X(Int, ab_time_scale, 1)                                                             \
  X(Text, StarCalculator_Accuracy, "2_30,3_70")                                        \
  X(Int, LeaderboardStartLevel, 5)                                                     \
  X(Int, LeaderboardEnabled, 1)

class RemoteConfigData {
 public:
  using Int = std::int32_t;
  using Float = float;
  using Text = std::string;
  using IntList = std::vector<std::int32_t>;
  using FloatList = std::vector<float>;
  enum class Kind { Int, Float, Text, IntList, FloatList };
  using Member = std::variant<std::int32_t RemoteConfigData::*, float RemoteConfigData::*, std::string RemoteConfigData::*,
                              std::vector<std::int32_t> RemoteConfigData::*, std::vector<float> RemoteConfigData::*>;
  struct Field {
    std::string_view name;
    Kind kind;
    Member member;
  };
  // The public fields in record order (the members of the cache file).
  static const std::vector<Field>& Fields();
  static const Field* FindField(std::string_view name);

  static constexpr std::string_view kCacheFileName = "RemoteConfigData.json";

  // The multiplayer switch; setting it also writes the settings key "is_multiplayer_enabled" as 1 or 0
  // (when a store is given).
  bool is_multiplayer_enabled() const { return _is_multiplayer_enabled; }
  void set_is_multiplayer_enabled(bool value, SettingsStore* settings);

  // The cache form: one JSON object of the public fields by name (floats written as their shortest text).
  Json ToJson() const;
  std::string ToJsonText() const;
  // A record from cache JSON text: members missing from the text keep the built-in defaults; a member of
  // the wrong type keeps its default and is logged. Fails only when the text is not a JSON object.
  static Result<RemoteConfigData> FromJsonText(std::string_view text);

  // The cache file `folder` + "/RemoteConfigData.json" (encrypted text file; plain JSON accepted).
  // Reading: a missing file is first created from the defaults (once; when that write fails the defaults
  // are used in memory); a file that does not parse gives the defaults and is logged, and is left as it is.
  static RemoteConfigData ReadCacheFile(const std::string& folder);
  // Writing: when the file does not exist the defaults are written whatever `text` holds; an empty text
  // writes nothing; otherwise the text is encrypted and written atomically (previous copy kept).
  static Status WriteCacheFile(const std::string& folder, std::string_view text);

  friend bool operator==(const RemoteConfigData&, const RemoteConfigData&) = default;

#define PEL_REMOTE_CONFIG_DECLARE(kind, name, def) kind name = def;
  PEL_REMOTE_CONFIG_FIELDS(PEL_REMOTE_CONFIG_DECLARE)
#undef PEL_REMOTE_CONFIG_DECLARE

 private:
  bool _is_multiplayer_enabled = true;
};

// ---- Text formats carried in the record ----

// A comma list of decimal integers ("0,2,5"): no spaces, no empty elements. None when any element is not
// a 32-bit integer.
std::optional<std::vector<std::int32_t>> ParseIntCommaList(std::string_view text);
// A comma list of en-US decimal numbers ("5,10.5"). None when any element is not a finite float.
std::optional<std::vector<float>> ParseFloatCommaList(std::string_view text);

struct RewardItem {
  std::string type;  // "Coin", "MagnetPower", "GroupHintPower", "Energy"
  std::int32_t amount = 0;
};
// "Coin_50,MagnetPower_1". None when an item has no "_" or a non-integer amount.
std::optional<std::vector<RewardItem>> ParseRewardString(std::string_view text);

struct ShopOffer {
  std::string price;  // "Video" for the first offer, else a number of coins
  std::int32_t quantity = 0;
};
// "Video_50,150_1,425_3". None when an offer is not two fields joined by "_" with an integer quantity.
std::optional<std::vector<ShopOffer>> ParseShopPriceString(std::string_view text);

// The first two accuracy numbers of a star-threshold string ("2_30,3_70"): the 2-star and the 3-star
// threshold. A missing second item gives none for it. None overall when one of the first two items has no
// "_" or no integer after it.
struct StarAccuracyThresholds {
  std::int32_t twoStar = 0;
  std::optional<std::int32_t> threeStar;
};
std::optional<StarAccuracyThresholds> ParseStarThresholds(std::string_view text);

}  // namespace pel
