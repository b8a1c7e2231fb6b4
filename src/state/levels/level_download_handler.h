// Level packs: when the player comes within 25 levels of the last level the device has in Classic or
// Master, the next pack of 100 levels is looked for in cloud object storage ("Levels/<mode>/<v>.zip"),
// downloaded, checked and installed into the mode's level folder of the persistent folder, and the
// mode's level total rises; the check then runs again, so packs follow one another.
//
// A pack installs only when it is complete: an archive within the size cap that opens, whose level
// files ("<n>.xml" / "<n>_h.xml" in the pack's folder "<v>/" or one subfolder below it) all read as
// levels and, with the files already there, hold every level of the pack. Entries outside the pack's
// folder or leading out of the scratch folder are skipped; files already installed are never replaced.
// The total rises only once the pack's levels are there. One download per mode at a time; the install
// runs on a worker thread so the frames go on meanwhile, and its result (the total, the popup, the next
// check) is applied on the main thread in a later frame.
//
// The storage and the window stack sit in layers above this one: the cloud layer installs the port.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/engine/worker_task.h"
#include "state/core/game_modes.h"
#include "state/core/singleton.h"

namespace pel {

// What an installation did (the counts are of level files).
struct LevelPackInstall {
  int installed = 0;  // moved into the level folder
  int kept = 0;       // already there: the earlier file stays
  int skipped = 0;    // entries that are not the pack's level files
};

// The limits of a pack: the archive's size, its entries (a pack's 100 levels with their hard variants,
// flat or in difficulty-slot subfolders, stay well under), each level file's unpacked size and the
// unpacked size of its level files together, which bounds what an install holds in memory and writes
// (the level reader bounds each level's cells). Sizes are checked as the archive declares them, before
// anything is unpacked.
inline constexpr std::size_t kMaxLevelPackBytes = 32u << 20;
inline constexpr std::size_t kMaxLevelPackEntries = 1000;
inline constexpr std::size_t kMaxLevelFileBytes = 1u << 20;
inline constexpr std::size_t kMaxLevelPackUnpackedBytes = 64u << 20;

// Installs the archive of pack `v` into `levelFolder` through `scratchFolder` (made, filled and deleted
// again; one left by a stopped install goes first): the steps and checks above. Fails, with nothing
// moved and no scratch folder left, when the pack is not complete or is over a cap. Touches only files:
// the handler runs it on a worker.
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
  // Blocks until the installs running on workers have finished; their results are applied in the next
  // frame. For tests, which step frames faster than a worker unpacks.
  void WaitForInstalls();

 private:
  void Check(GameModes mode);
  void Download(int v, GameModes mode);
  // Starts the install of a downloaded pack on the mode's worker.
  void Installed(int v, GameModes mode, const std::string& bytes);
  // On the main thread: the install's result (the total, the popup, the next check).
  void Apply(int v, GameModes mode, const Result<LevelPackInstall>& done);

  std::vector<GameModes> busy_;  // a mode whose listing, download or install is under way
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // One worker per mode for the installs (a mode installs one pack at a time).
  std::map<GameModes, std::shared_ptr<WorkerTask<Result<LevelPackInstall>>>> installs_;
};

}  // namespace pel
