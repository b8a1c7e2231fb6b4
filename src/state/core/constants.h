// The game's process-wide settings table: default level counts, developer switches, run-time flags
// shared across screens, the hard Classic levels, the shared routine waits and the short button delay;
// plus en-US decimal parsing. As a component placed in the first scene, its creation step fixes the
// number culture. Holds no files and talks to no service.
#pragma once
#include <array>
#include <string_view>

#include "platform/base/result.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace pel {

class Constants : public ComponentT<Constants> {
 public:
  // ---- The short delay between a button press and its action, in seconds ----
  static inline float _methodInvokeDelay = 0.2f;
  static float MethodInvokeDelay() { return _methodInvokeDelay; }

  // ---- Developer switches and run-time flags (changed only by their owners) ----
  static inline bool difficultyGUI = false;           // developer display of dynamic difficulty
  static inline bool isAIPlayer = false;              // the current match is against the computer
  static inline bool isGamePause = false;             // the level clock is held
  static inline bool IsEpisodeAvailable = true;       // the level map exists
  static inline bool IsFacebookAvailable = true;      // social login is offered
  static inline bool IsDailyRewardLocalTime = false;  // daily clocks use the device clock
  static inline bool isRetryTimeAdd = false;          // the next start of the level asks for extra time

  // ---- Lowest level counts per mode and the match pools ----
  static constexpr int DefaultLevelClassic = 1600;
  static constexpr int DefaultLevelRotate = 4;
  static constexpr int DefaultLevelMaster = 1000;
  static constexpr int DefaultLevelDailyChalleng = 100;
  static constexpr int DefaultLevelMultiplayer_Easy = 75;
  static constexpr int DefaultLevelMultiplayer_Medium = 125;
  static constexpr int DefaultLevelMultiplayer_Hard = 150;
  // The last Classic level with difficulty-slot variants.
  static constexpr int LastDDLevelNo = 890;

  // Classic levels always served from the ordinary level folder, never from a difficulty slot. Kept as
  // data (the steps are irregular); only membership matters.
  static const std::array<int, 209> ClassicHardLevel;
  static bool IsClassicHardLevel(int level);

  // ---- Shared waits (scaled seconds), one object per duration for every routine to reuse ----
  static constexpr WaitSeconds mOneSecond{1.0};
  static constexpr WaitSeconds mTwoSecond{2.0};
  static constexpr WaitSeconds mPointOneSecond{0.1};
  static constexpr WaitSeconds mPointTwoSecond{0.2};
  static constexpr WaitSeconds mPointThreeSecond{0.3};
  static constexpr WaitSeconds mPointTwentyFiveSecond{0.25};
  static constexpr WaitSeconds mPointFiveSecond{0.5};
  static constexpr WaitSeconds mPointZeroFourSecond{0.04};
  static constexpr WaitSeconds mPointZeroFiveSecond{0.05};

  // Restores every flag and the button delay to its start value (the values above).
  static void ResetToDefaults();

  // Parses a decimal number in the en-US form ("." as decimal point, "," between thousands, optional
  // exponent) whatever the process locale. Text that is not a number is an error for the caller.
  static Result<float> FloatParseHandle(std::string_view text);

  // Fixes the process's number formatting to the invariant form, so that C and C++ library printing and
  // parsing of numbers (and dates) use "." whatever the device language. The creation step of the
  // Constants component calls it; it may also be called directly before anything is parsed.
  static void FixNumberCulture();

  // Creation step of the component: FixNumberCulture().
  void Awake() override;
};

}  // namespace pel
