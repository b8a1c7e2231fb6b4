// The wipe of the player's local data when an erasure request falls due. It touches only folders the
// game made for itself (a marker file in them, written when the program creates the folder), never
// follows a link (a link is removed as a link) and runs in a fixed order that survives a kill: first the
// file "<data folder>-erasing" beside the data folder, then the data folder's subfolders (except one
// named exactly "Unity" and any whose name upper-cased is "IL2CPP"), its files (except the marker), the
// cache folder's contents, every settings key (then "IsRequiredToLogoutFB" = 1, saved), and last the
// "-erasing" file. A start that finds the "-erasing" file runs the wipe again before anything reads the
// folder, so a kill at any step still ends wiped. The crash and analytics files beside the folder
// ("<data folder>-services") are not touched.
#pragma once
#include <functional>
#include <string>

#include "platform/base/result.h"
#include "platform/storage/settings_store.h"

namespace pel {

class DataWipe {
 public:
  static constexpr const char* kMarkerFileName = ".pelmora-folder";
  static constexpr const char* kErasingSuffix = "-erasing";

  // Marks `folder` as the game's own: when `madeNow` (the program just created it) or it is empty.
  static Status MarkFolder(const std::string& folder, bool madeNow);
  static bool IsMarked(const std::string& folder);
  static std::string ErasingPath(const std::string& dataFolder) { return dataFolder + kErasingSuffix; }

  enum class Step { Started, Subfolders, Files, Cache, Settings, Done };
  // Called after each step (tests end the process there).
  static inline std::function<void(Step)> afterStep;

  // The wipe, in the order above. An unmarked folder is left alone (logged); the settings are wiped
  // whatever the folders. `cache` may be empty (none).
  static void Run(SettingsStore& settings, const std::string& data, const std::string& cache);
  // Runs the wipe when a previous one did not finish; true when it ran.
  static bool ResumeIfInterrupted(SettingsStore& settings, const std::string& data, const std::string& cache);
  // True once a wipe ran in this process (what the running game holds must not be saved back).
  static inline bool wipedThisRun = false;
};

}  // namespace pel
