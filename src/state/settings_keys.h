// Every settings-store key name of the game, one constant per key, grouped by the code that owns it.
// Saved installs already hold these texts, so each is written byte for byte as the game has always
// stored it, misspellings included ("FisrttimeHelpDone", "IsRewardAvailabe"): never correct one.
// Keys built from parts get a builder function in their group. Not responsible for values or defaults
// (the owners read each key with the default of their own rules).
#pragma once
#include <string>
#include <string_view>

namespace pel::keys {

// How to add a key: put it in its owner's group (start the group if it is not there yet), name the
// constant after the key text itself, and keep near-identical names side by side with a comment, e.g.
//   inline constexpr std::string_view currentSessionCount = "currentSessionCount";
// A built key:
//   inline std::string SessionDayKey(int year, int dayOfYear);   // "SD" + year + day, no padding

// Sessions (state/session_manager).
inline constexpr std::string_view currentSessionCount = "currentSessionCount";
inline constexpr std::string_view SessionLastOpenedTime = "SessionLastOpenedTime";
inline constexpr std::string_view SessionLastClosedTime = "SessionLastClosedTime";
inline constexpr std::string_view SessionPauseTime = "SessionPauseTime";
// Sessions started on a day: "SD" + year + day of the year, no padding ("SD202445").
inline std::string SessionDayKey(int year, int dayOfYear) {
  return "SD" + std::to_string(year) + std::to_string(dayOfYear);
}

// Sound switches (shell/audio_manager), stored inverted: 0 = on, 1 = off.
inline constexpr std::string_view isSoundEnabled = "isSoundEnabled";
inline constexpr std::string_view isMusicEnabled = "isMusicEnabled";
inline constexpr std::string_view isVibrateEnabled = "isVibrateEnabled";

// Language (shell/locale_manager).
inline constexpr std::string_view CurrentLanguage = "CurrentLanguage";
inline constexpr std::string_view DefaultLanguage = "DefaultLanguage";

}  // namespace pel::keys
