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

}  // namespace pel::keys
