// Level packs: when the player comes within 25 levels of the last level the device has in Classic or
// Master, the next pack of 100 levels is looked for in cloud object storage ("Levels/<mode>/<v>.zip"),
// downloaded, checked and installed into the mode's level folder of the persistent folder, and the
// mode's level total rises; the check then runs again, so packs follow one another.
//
// A pack installs only when it is complete: an archive within the size cap that opens, whose level
// files ("<n>.xml" / "<n>_h.xml" in the pack's folder "<v>/" or one subfolder below it) all read as
// levels and, with the files already there, hold every level of the pack. Entries outside the pack's
// folder or leading out of the scratch folder are skipped; files already installed are never replaced.
// The total rises only once the pack's levels are there. One download per mode at a time.
//
// The storage and the window stack sit in layers above this one: the cloud layer installs the port.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "state/core/game_modes.h"
#include "state/core/singleton.h"

namespace pel {

// What an installation did (the counts are of level files).
struct LevelPackInstall {
  int installed = 0;  // moved into the level folder
  int kept = 0;       // already there: the earlier file stays
  int skipped = 0;    // entries that are not the pack's level files
};

// The limits of a pack.
inline constexpr std::size_t kMaxLevelPackBytes = 32u << 20;
inline constexpr std::size_t kMaxLevelPackEntries = 4000;
inline constexpr std::size_t kMaxLevelFileBytes = 1u << 20;

// Installs the archive of pack `v` into `levelFolder` through `scratchFolder` (made, filled and deleted
// again): the steps and checks above. Fails, with nothing moved, when the pack is not complete.
Result<LevelPackInstall> InstallLevelPack(const std::string& archive, int v, const std::string& levelFolder,
                                          const std::string& scratchFolder);

// The highest pack number above `lastDownloaded` among the listed keys (every "/"-part holding ".zip",
// read up to its first "."; not a number counts as 0), or 0 when there is none.
int HighestListedPack(const std::vector<std::string>& keys, int lastDownloaded);

class LevelDownloadHandler : public Singleton<LevelDownloadHandler> {
 public:
  // How the handler reaches the storage and the window stack (installed by the cloud layer).
  struct Port {
    // Lists the level bucket's keys under a prefix; ok false when the listing failed or is offline.
    std::function<void(const std::string& prefix, std::function<void(bool ok, const std::vector<std::string>& keys)>)> list;
    // Downloads one object of the level bucket; ok false when it failed, is offline or has no body.
    std::function<void(const std::string& key, std::function<void(bool ok, const std::string& bytes)>)> download;
    std::function<std::string()> topWindowName;
    std::function<void(const std::string& window)> openWindow;
    // Closes the top window and opens the input gate.
    std::function<void()> closeTopWindow;
  };
  static void SetPort(Port port);

  static constexpr const char* kDownloadingPopup = "LevelDownloadingPopup";
  int checklevelNo = 100;
  int beforelevelNo = 25;

  // The check of a mode (Classic and Master; every other mode stops at once). Counts its calls.
  static void CheckForRuntimeLevels(GameModes modeToCheck);
  static inline int checks = 0;

  // Downloads the pack that holds `levelNo`, opening "LevelDownloadingPopup" first when asked.
  void DownloadBunchOfThisLevel(int levelNo, GameModes modeToCheck, bool showDownloadPopup);

  void Awake() override;
  void OnDestroy() override;

  // Folder names in the persistent folder: "Levels", "RotateLevels", "MasterLevels", and the scratch
  // folder "ZipData" + that name.
  static std::string LevelFolderName(GameModes mode);
  static std::string ModeStorageName(GameModes mode);  // "Classic" / "Master" ("" for the others)
  bool downloading(GameModes mode) const;

 private:
  void Check(GameModes mode);
  void Download(int v, GameModes mode);
  void Installed(int v, GameModes mode, const std::string& bytes);

  std::vector<GameModes> busy_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
