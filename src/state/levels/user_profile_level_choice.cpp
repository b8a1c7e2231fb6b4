// The profile's level choice: see user_profile_level_choice.h.
#include "state/levels/user_profile_level_choice.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/settings_store.h"
#include "state/core/constants.h"
#include "state/profile/my_serializer.h"
#include "state/core/counters.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// Chooses folders and numbers for Classic, match and daily levels, and keeps the saved counters
// behind those choices in the caller's settings. For Classic, GetModeFolderName takes a slot from
// GetDifficultySlotName, tests candidates with HaveThisLevel and may record the result, which
// later calls reuse. Match rounds use fixed levels or draws from a pool that avoid the played
// list. The daily functions share one saved window start: Daily_Puzzle_timer writes and clears it,
// and Remaining_1HourDailyChalange_popup measures from it.
constexpr std::string_view kClassicFolder = "Levels/";
// The list is cleared only above this size: 180 entries are kept, 181 are dropped together.
constexpr std::size_t kPlayedListLimit = 180;

// Pairs the settings key of a mode's level count with its lowest value, so the getter, the setter
// and LevelCountFloor agree.
struct ModeCount {
  std::string_view key;
  int floor;
};

ModeCount CountOf(GameModes mode) {
  switch (mode) {
    case GameModes::ExpertMode: return {keys::_TotalLevelsInExpert, Constants::DefaultLevelRotate};
    case GameModes::MasterMode: return {keys::_TotalLevelsInMaster, Constants::DefaultLevelMaster};
    case GameModes::DailyChallangeMode:
      return {keys::_TotalLevelsInDailyChalleng, Constants::DefaultLevelDailyChalleng};
    // A mode without its own case shares Classic's key and floor, so writing its count changes
    // Classic's.
    default: return {keys::_TotalLevelsInClassic, Constants::DefaultLevelClassic};
  }
}

// One round of a match: which pool it draws from.
enum class Round { Easy, Medium, Hard, FurtherEasy };

// Any folder other than the two tested here gets the Easy pool's size.
int PoolSize(std::string_view folder) {
  if (folder == "Multiplayer/Medium") return Constants::DefaultLevelMultiplayer_Medium;
  if (folder == "Multiplayer/Hard") return Constants::DefaultLevelMultiplayer_Hard;
  return Constants::DefaultLevelMultiplayer_Easy;
}

// The entry format, as in "Multiplayer/Easy_7". DrawUnplayed both searches for it and removes by
// its prefix, so the two uses must stay in step.
std::string PlayedEntry(std::string_view folder, int level) { return std::string(folder) + "_" + std::to_string(level); }

// A level of `folder` not in the played list. When every level of the pool has been played, that
// folder's entries are dropped from the list first, so the draw always ends.
int DrawUnplayed(std::string_view folder, std::vector<std::string>& played, Prng& prng) {
  const int size = PoolSize(folder);
  // Compares whole entries, so level 1 is not taken as played because of "Multiplayer/Easy_12".
  auto isPlayed = [&](int level) {
    return std::find(played.begin(), played.end(), PlayedEntry(folder, level)) != played.end();
  };
  int unplayed = 0;
  for (int level = 1; level <= size; ++level) unplayed += !isPlayed(level);
  if (unplayed == 0) {
    // The prefix keeps the "_" so that only this folder's entries go. With a pool of three and _1,
    // _2 and _3 all listed, those three are removed and the other folders' entries stay.
    const std::string prefix = std::string(folder) + "_";
    std::erase_if(played, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // Ends because the step above left at least one unplayed level, which needs a pool of at least
  // one. The drawn level is not added to `played` here.
  while (true) {
    const int level = prng.Range(1, size + 1);
    if (!isPlayed(level)) return level;
  }
}

// Same order as the key arrays in Daily_Puzzle_timer, which share its index.
const std::string_view kDifficulty[] = {"Easy", "Medium", "Hard"};

}  // namespace

const std::vector<std::string>& UserProfileLevelChoice::DynamicSlotNameList() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out{"Levels-15/", "Levels-30/"};
    // These bounds must match the arithmetic in GetDifficultySlotName; FindLevel looks a folder up
    // in this list to decide how its levels are named.
    for (int bound = 50; bound <= Constants::LastDDLevelNo; bound += 20) {
      out.push_back("Levels-" + std::to_string(bound) + "/");
    }
    return out;
  }();
  return names;
}

std::string UserProfileLevelChoice::GetDifficultySlotName(std::string_view modeFolderName, int levelNo) {
  if (modeFolderName != kClassicFolder) return std::string(modeFolderName);
  if (levelNo > Constants::LastDDLevelNo) return std::string(kClassicFolder);
  if (levelNo <= 15) return "Levels-15/";
  if (levelNo <= 30) return "Levels-30/";
  // Each slot covers twenty levels up to and including its bound: 31 and 50 both give 50 (0 / 20
  // and 19 / 20 are 0), while 51 gives 20 / 20 = 1 and so 70.
  const int bound = 50 + 20 * ((levelNo - 31) / 20);
  return "Levels-" + std::to_string(bound) + "/";
}

bool UserProfileLevelChoice::HaveThisLevel(const LevelChoiceContext& ctx, std::string_view levelfullname,
                                           std::string_view modeFolderName) {
  if (ctx.shippedLevelExists && ctx.shippedLevelExists(modeFolderName, levelfullname)) return true;
  if (ctx.persistantPath.empty()) return false;
  std::error_code ec;
  // The folder must bring its own trailing slash, because the name is appended directly: "Levels/"
  // and "7" end in "Levels/7.xml".
  const std::string path =
      ctx.persistantPath + "/" + std::string(modeFolderName) + std::string(levelfullname) + ".xml";
  // The error_code overload reports a file-system error as false instead of throwing, so an
  // unreadable path counts as a missing level.
  return std::filesystem::is_regular_file(path, ec);
}

std::string UserProfileLevelChoice::GetModeFolderName(const LevelChoiceContext& ctx, int levelNo,
                                                      bool ignoreDifficultySlot, bool setpreference) {
  // The first Classic levels stay out of the slots: with a minimum of 3, levels 1 to 3 come from
  // "Levels/" whatever the caller asked.
  if (ctx.gameMode == GameModes::ClassicMode && ctx.minLevelsForDifficultyClassic >= levelNo) {
    ignoreDifficultySlot = true;
  }
  if (ctx.dynamic_difficulty_enable != 1 || ignoreDifficultySlot || Constants::IsClassicHardLevel(levelNo) ||
      !ctx.settings) {
    return std::string(kClassicFolder);
  }
  SettingsStore& settings = *ctx.settings;
  const std::string key = keys::DifficultySlotLevelKey(ValueName(ctx.gameMode), levelNo);
  const std::string slot = GetDifficultySlotName(kClassicFolder, levelNo);
  // A recorded choice wins over the checks below, so asking again for the same level gives the
  // same slot and leaves the counter alone.
  if (!settings.GetString(key, "").empty()) return slot;
  // A nonzero rescue counter stops new slot choices only; recorded ones have already returned
  // above.
  if (settings.GetInt(keys::RescueCounter, 0) != 0) return std::string(kClassicFolder);
  const std::string suffix = ctx.playerType == PlayerType::Hard ? "_h" : "";
  // The ordinary folder comes first when it has the level in the player's variant; a slot serves
  // only levels it lacks.
  if (HaveThisLevel(ctx, std::to_string(levelNo) + suffix, kClassicFolder)) return std::string(kClassicFolder);
  // Each slot counts ordinary and "_h" levels separately, so one kind does not use up the other's
  // numbers.
  const std::string counterKey = keys::DifficultySlotCounterKey(slot, suffix);
  const int n = CountedUp(settings.GetInt(counterKey, 0));
  const std::string name = std::to_string(n) + suffix;
  // The slot has no level under the next number. Falling back here leaves the counter unchanged,
  // so the same number is tried again next time.
  if (!HaveThisLevel(ctx, name, slot)) return std::string(kClassicFolder);
  // The two writes belong together: the counter marks the number as used, and the key stores the
  // name FindLevel later appends to the slot folder. Without `setpreference` the call is a preview
  // that changes nothing.
  if (setpreference) {
    settings.SetInt(counterKey, n);
    settings.SetString(key, name);
  }
  return slot;
}

int UserProfileLevelChoice::GetLevelType(const LevelChoiceContext& ctx, int levelNo, bool LoadPersistant) {
  if (LoadPersistant) return 2;
  // Passes false for `setpreference`, so asking for the type neither uses up a slot level nor
  // records a choice.
  const std::string folder = GetModeFolderName(ctx, levelNo, false, false);
  if (!ctx.shippedLevelExists) return 2;
  if (ctx.shippedLevelExists(folder, std::to_string(levelNo))) return 0;
  if (ctx.shippedLevelExists(folder, std::to_string(levelNo) + "_h")) return 1;
  return 2;
}

int UserProfileLevelChoice::GetTotalLevelsInMode(SettingsStore& settings, GameModes mode) {
  const ModeCount c = CountOf(mode);
  // The floor is also the default, so a missing key returns it without a write; only a stored
  // value that is too low is replaced.
  const int stored = settings.GetInt(c.key, c.floor);
  if (stored < c.floor) {
    settings.SetInt(c.key, c.floor);
    return c.floor;
  }
  return stored;
}

int UserProfileLevelChoice::LevelCountFloor(GameModes mode) { return CountOf(mode).floor; }

void UserProfileLevelChoice::SetTotalLevelsInMode(SettingsStore& settings, int value, GameModes mode) {
  const ModeCount c = CountOf(mode);
  // A value below the floor is raised before it is stored.
  settings.SetInt(c.key, std::max(value, c.floor));
}

StarThresholds UserProfileLevelChoice::ParseStarThresholds(std::string_view text, StarThresholds current) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  // Yields at least one item even for empty text; that empty item has no underscore, so both
  // thresholds keep their current values.
  while (true) {
    std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Position decides which threshold an item sets; the part before the underscore is not checked.
  // In "2_30,3_70" item 0 gives 30 and item 1 gives 70. Values outside 0 to 100 count as
  // unreadable.
  auto number = [&](std::size_t i) -> std::optional<int> {
    if (i >= items.size()) return std::nullopt;
    std::size_t underscore = items[i].find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    auto v = ParseInt32(items[i].substr(underscore + 1));
    if (!v || *v < 0 || *v > 100) return std::nullopt;
    return *v;
  };
  // The thresholds are taken independently, so "2_40,x" changes the two-star limit to 40 and keeps
  // the three-star one.
  StarThresholds out = current;
  if (auto two = number(0)) {
    out.Star2Check = *two;
  } else {
    LogWarning("UserProfile", "two-star threshold unreadable, kept: " + std::string(text));
  }
  if (auto three = number(1)) {
    out.Star3Check = *three;
  } else {
    LogWarning("UserProfile", "three-star threshold unreadable, kept: " + std::string(text));
  }
  return out;
}

int UserProfileLevelChoice::StarAccuracyCalculator(int accuracy, int levelNo, const StarThresholds& thresholds,
                                                   int TournamentScore) {
  // Both limits are inclusive. With 30 and 70, an accuracy of 29 gives one star, 30 and 69 give
  // two, and 70 gives three.
  int Star = 2;
  if (accuracy >= thresholds.Star3Check) {
    Star = 3;
  } else if (accuracy < thresholds.Star2Check) {
    Star = 1;
  }
  Log("UserProfile", "Star : " + std::to_string(Star) + " : LevelNo :" + std::to_string(levelNo) + " : " +
                         std::to_string(TournamentScore));
  return Star;
}

PlayerTypeAverages UserProfileLevelChoice::CalculationForPlayerType(SettingsStore& settings, UserProfileData& record,
                                                                    float IncreaseDifficultyClassicTime,
                                                                    float DD_AccuracyPer) {
  PlayerTypeAverages a;
  a.totalTimeAvg = IncreaseDifficultyClassicTime;
  // Read into 64 bits so that the sum of two large values cannot overflow before it is halved. The
  // division drops the fraction: 45 and 50 average to 47. A missing key counts as 0.
  const std::int64_t t1 = settings.GetInt(keys::LastLevelCompletedTime, 0);
  const std::int64_t t2 = settings.GetInt(keys::SecondLastLevelCompletedTime, 0);
  const std::int64_t p1 = settings.GetInt(keys::LastLevelAccuracyPer, 0);
  const std::int64_t p2 = settings.GetInt(keys::SecondLastLevelAccuracyPer, 0);
  a.completTimeAvg = static_cast<int>((t1 + t2) / 2);
  a.AccuracyPer = static_cast<int>((p1 + p2) / 2);
  // A limit of zero or less switches the player-type change off; the negated test catches NaN as
  // well. The averages are still returned, but avgTimeOfPreLevels stays 0.
  if (!(a.totalTimeAvg > 0.0f)) return a;
  a.avgTimeOfPreLevels = a.completTimeAvg;
  const bool fast = static_cast<float>(a.completTimeAvg) < a.totalTimeAvg;
  const bool accurate = static_cast<float>(a.AccuracyPer) >= DD_AccuracyPer;
  // Going up needs one good average, going down needs both to be poor, which keeps a player from
  // flipping back and forth. With limits of 60 s and 80, averages of 70 s and 85 raise a Normal
  // player and leave a Hard one as is.
  if (record._PlayerType == static_cast<int>(PlayerType::Normal)) {
    if (fast || accurate) record.IncreasePlayerType();
  } else if (record._PlayerType == static_cast<int>(PlayerType::Hard)) {
    if (!fast && !accurate) record.DecreasePlayerType();
  }
  return a;
}

std::vector<SendMultiplayerLevelData> UserProfileLevelChoice::LevelDataForMultiplayer(
    SettingsStore& settings, int multiplayer_NoOfRound, std::vector<std::string>& played, Prng& prng,
    std::vector<std::string>* bytesOut) {
  // The stored list is cut together with the one in memory, so it cannot grow without end.
  auto clearPlayed = [&] {
    played.clear();
    settings.DeleteKey(keys::MultiplayerLevelNoPlayList);
  };
  if (played.size() > kPlayedListLimit) clearPlayed();
  if (bytesOut) bytesOut->clear();
  const int m = settings.GetInt(keys::multiplayer_isPlayFirstTime, 0);
  // How many rounds each pool serves before the rest become FurtherEasy. A stored 1 skips the Hard
  // round.
  int easy = 1, medium = 1, hard = m == 1 ? 0 : 1;
  // In a first match every round is Easy and the levels run 1, 2, 3 and so on; the played list
  // starts afresh.
  if (m == 0) {
    clearPlayed();
    easy = std::max(0, multiplayer_NoOfRound);
    medium = 0;
    hard = 0;
  }
  std::vector<SendMultiplayerLevelData> rounds;
  for (int round = 0; round < multiplayer_NoOfRound; ++round) {
    Round kind;
    // The quotas are used up in the order Easy, Medium, Hard, so the order of these tests sets the
    // order of the rounds.
    if (easy > 0) {
      kind = Round::Easy;
      --easy;
    } else if (medium > 0) {
      kind = Round::Medium;
      --medium;
    } else if (hard > 0) {
      kind = Round::Hard;
      --hard;
    } else {
      kind = Round::FurtherEasy;
    }
    SendMultiplayerLevelData d;
    int fixed = 0;  // 0: a random level
    // Stored values 0, 1 and 2 select fixed levels. For three rounds, 1 gives Easy 4, Medium 1,
    // Easy 5, and 2 gives Easy 6, Medium 2, Hard 1. Any other value leaves `fixed` at 0 for every
    // round, so all levels are drawn.
    switch (kind) {
      case Round::Easy:
        d.CategoryName = "Multiplayer/Easy";
        fixed = m == 0 ? round + 1 : m == 1 ? 4 : m == 2 ? 6 : 0;
        break;
      case Round::Medium:
        d.CategoryName = "Multiplayer/Medium";
        fixed = m == 1 ? 1 : m == 2 ? 2 : 0;
        break;
      case Round::Hard:
        d.CategoryName = "Multiplayer/Hard";
        fixed = m == 2 ? 1 : 0;
        break;
      case Round::FurtherEasy:
        d.CategoryName = "Multiplayer/Easy";
        fixed = m == 1 ? 5 : 0;
        break;
    }
    // A fixed level does not consult the played list; a draw does, and may remove the folder's
    // entries from it.
    d.LevelNo = fixed > 0 ? fixed : DrawUnplayed(d.CategoryName, played, prng);
    // Must come before the move below empties the record. Entry i of `bytesOut` belongs to round
    // i.
    if (bytesOut) bytesOut->push_back(MySerializer::GetDataBytes(d));
    rounds.push_back(std::move(d));
  }
  return rounds;
}

// One call does one step: it opens a window when none is stored, leaves a running one alone, or
// closes an expired one. Closing returns without opening, so the next window starts on a later
// call.
DailyWindowResult UserProfileLevelChoice::Daily_Puzzle_timer(SettingsStore& settings, const CivilTime& now,
                                                             const std::string& persistantPath) {
  DailyWindowResult result;
  if (settings.HasKey(keys::Dailypuzzle_Timer)) {
    const std::string stored = settings.GetString(keys::Dailypuzzle_Timer, "");
    auto start = ParseGeneralDate(stored);
    if (!start || !IsValid(*start)) {
      // An unreadable start would stop the window for good; it is dropped and a new window opens.
      LogWarning("UserProfile", "daily window start unreadable, a new window opens: " + stored);
      settings.DeleteKey(keys::Dailypuzzle_Timer);
    } else {
      // Filled in before the expiry test, so both the StillOpen and the Closed result carry the
      // elapsed seconds.
      result.DpEnableTime = SecondsBetween(*start, now);
      // Fractions of a second count: 86,400.5 s is past the window (a countdown reads 00:00:00 for one tick).
      if (TicksFromCivil(now) - TicksFromCivil(*start) <= 86400 * kTicksPerSecond) return result;
      // Removing the stored start among these keys is what makes the next call open a new window.
      for (std::string_view k : {keys::DailyPuzzleLastPlayedEasy, keys::DailyPuzzleLastPlayedMedium,
                                 keys::DailyPuzzleLastPlayedHard, keys::DailyPuzzleLastPlayedMode,
                                 keys::Dailypuzzle_Timer, keys::NewDailyPuzlePopUp, keys::CoinUsed,
                                 // The Medium puzzle's coin unlock lasts one window.
                                 keys::CoinUsed_1, keys::CoinUsed_Complete}) {
        settings.DeleteKey(k);
      }
      // Re-arms the last-hour notice for the next window.
      settings.SetInt(keys::Remaining1hour_Dp, 0);
      const std::string_view levelKeys[] = {keys::DCEasyLevel, keys::DCMediumLevel, keys::DCHardLevel};
      const std::string_view shownKeys[] = {keys::DCEasyDisplyLevel, keys::DCMediumDisplyLevel,
                                            keys::DCHardDisplyLevel};
      std::string logLine;
      for (int d = 0; d < 3; ++d) {
        // The level to play is counted up from the displayed one, which this loop only reads
        // unless it wraps.
        int level = CountedUp(settings.GetInt(shownKeys[d], 0));
        settings.SetInt(levelKeys[d], level);
        logLine += std::string(kDifficulty[d]) + " " + std::to_string(level) + (d < 2 ? ", " : "");
        // Past the last daily level the difficulty starts over: the level to play becomes 1 and
        // the displayed one 0, so counting up from it leads to 1 again.
        if (level > Constants::DefaultLevelDailyChalleng) {
          settings.SetInt(levelKeys[d], 1);
          settings.SetInt(shownKeys[d], 0);
        }
      }
      Log("UserProfile", "Daily levels: " + logLine);
      // With an empty folder the paths below would start at the file-system root.
      if (!persistantPath.empty()) {
        std::error_code ec;
        for (const char* icon : {"1.png", "2.png", "3.png"}) {
          // A picture that is not there is no error for remove, and other failures land in `ec`
          // and are ignored, so the window still closes.
          std::filesystem::remove(persistantPath + "/DailyChallengeLevelsIcon/" + icon, ec);
        }
      }
      result.change = DailyWindowChange::Closed;
      return result;
    }
  }
  // Reached when no start was stored or an unreadable one was just dropped.
  settings.SetInt(keys::NewDailyPuzlePopUp, 0);
  settings.SetInt(keys::CoinUsed, 0);
  // Stored as text that ParseGeneralDate must be able to read back on later calls, here and in the
  // last-hour check.
  settings.SetString(keys::Dailypuzzle_Timer, FormatGeneralDate(now));
  // An existing value is kept; after a normal close it is already 0.
  if (!settings.HasKey(keys::Remaining1hour_Dp)) settings.SetInt(keys::Remaining1hour_Dp, 0);
  result.change = DailyWindowChange::Opened;
  return result;
}

bool UserProfileLevelChoice::Remaining_1HourDailyChalange_popup(SettingsStore& settings, const CivilTime& now) {
  if (settings.GetInt(keys::Remaining1hour_Dp, 0) == 1) return false;
  // With a missing or unreadable start the elapsed time is zero, so no notice is due.
  CivilTime start = now;
  if (auto parsed = ParseGeneralDate(settings.GetString(keys::Dailypuzzle_Timer, "")); parsed && IsValid(*parsed)) {
    start = *parsed;
  }
  // 82800 s is 23 hours: 82,799 s is too early, 82,800 s is due. The end of the window is not
  // tested here; that is left to Daily_Puzzle_timer.
  if (SecondsBetween(start, now) < 82800) return false;
  // Marked as shown before the caller acts, so a true result must be used at once; the next call
  // in this window returns false.
  settings.SetInt(keys::Remaining1hour_Dp, 1);
  return true;
}

}  // namespace pel
