// The level being played as the windows around the level window see it: its mode, whether it is the
// hard variant or a replay, and what the level and the windows over it mark (completed, the way home
// taken, the gift reached, the rescue offers made). The level window is the record: it holds these
// fields as its own and installs the lookup, so results, the daily challenge and the map read and mark
// the level here instead of reaching into the window, and ask it to act through the hooks below.
// Current() is null while no level window exists.
#pragma once
#include <functional>
#include <string>

namespace pel {

struct LevelSession {
  std::string ModeType = "easy";  // "hard" for a Classic difficulty-slot level
  bool isHardLevel = false;       // the hard variant is played: the hard tag is shown
  bool isPreviousLevel = false;   // a level below the unlock level is replayed (no rewards)
  bool levelCompleted = false;
  bool homeButtonPressed = false;
  bool isGiftAchieved = false;
  // Openings of the rescue popup in the current level (cleared with the level's data).
  int rescueCall = 0;

  // The open level's record, or null.
  static LevelSession* Current() { return lookup ? lookup() : nullptr; }
  // Installed by the level window when it wakes; unset: no level.
  static inline std::function<LevelSession*()> lookup;

  // What the windows over a level ask the level window to do, assigned by the program's wiring
  // (flow/wiring.cpp); each does nothing while unset or while no level window is open.
  // Goes on from a result: the next level, or the same one again, loaded into the open window.
  static inline std::function<void()> nextLevel;
  // Clears the level's board and play data (the failed popup, the level-complete's mode buttons).
  static inline std::function<void()> resetLevelData;
  // The power buttons show the profile's power counts again (after a gift or a purchase).
  static inline std::function<void()> updatePowerCounts;
  // The rescue's extra time is added to the level clock `delay` seconds from now.
  static inline std::function<void(double delay)> addMoreTimeLater;

  static void NextLevel() { Call(nextLevel); }
  static void ResetLevelData() { Call(resetLevelData); }
  static void UpdatePowerCounts() { Call(updatePowerCounts); }
  static void AddMoreTimeLater(double delay) {
    if (addMoreTimeLater) addMoreTimeLater(delay);
  }

 private:
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }
};

}  // namespace pel
