// Finding the file of the level to play: the persistent folder first (the hard variant, then the
// level), then for Classic the difficulty-slot level shipped as a text resource, then the asset
// bundle of the level folder (hard variant, then level); the daily challenge looks in the persistent
// folder, then in its bundle. Match folders ("Multiplayer/Easy") use the bundle named after their
// first part. Level folder and names come from outside (remote peers, saved keys), so a name that
// would leave its folder finds nothing. A hard variant is read before it is taken: one that does not
// read as a level (damaged, cut off) is passed over for the level itself. Not responsible for building
// the level.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "state/core/game_modes.h"

namespace pel {

class AssetbundleManager;

// The shipped level bundles every reader of levels shares (one loaded at a time, kept across levels):
// the level window's loader, the map's thumbnails and the daily pictures. Tests and the program may
// point it elsewhere; null restores the default (the streaming-assets folder).
void SetShippedLevelBundles(std::shared_ptr<AssetbundleManager> bundles);
AssetbundleManager& ShippedLevelBundles();
class SettingsStore;

// Where levels are looked for. Every member may be empty: that source is then skipped.
struct LevelSources {
  std::string persistentFolder;
  AssetbundleManager* bundles = nullptr;
  SettingsStore* settings = nullptr;
  // The Classic slot folder of the current level ("Levels/" when no slot serves it); called once.
  std::function<std::string()> classicSlotFolder;
  // A text resource shipped with the game, by path without extension.
  std::function<std::optional<std::string>(std::string_view path)> shippedText;
};

// What is asked for.
struct LevelQuery {
  GameModes mode = GameModes::ClassicMode;
  GameType gameType = GameType::NormalMode;
  std::string folder = "Levels";  // the level folder ("Levels", "RotateLevels", "Multiplayer/Easy", ...)
  std::string dailyName;          // the daily challenge's "difficulty/number", e.g. "2/14"
  int levelNo = 1;
  int currentLevel = 1;           // the profile's current level (the slot key uses it)
  bool isReplay = false;          // a Classic or Master level below the last unlocked one
};

enum class LevelSource { PersistentHard, Persistent, DifficultySlot, BundleHard, Bundle, DailyPersistent, DailyBundle };
std::string_view LevelSourceName(LevelSource s);

struct FoundLevel {
  std::string text;
  LevelSource source = LevelSource::Bundle;
  std::string where;             // the file, resource or bundle asset, for logs
  bool isHardLevel = false;      // the hard variant was found: the hard tag is shown
  std::string ModeType = "easy"; // "hard" for a slot level
  bool ddStart = false;          // the dynamic-difficulty start event is due
  bool fromBundle = false;       // a bundle was loaded (the loader waits a frame)
};

// The bundle that serves a level folder: the folder's part before its first "/".
std::string BundleNameForFolder(std::string_view folder);

// The first source that yields a text, in the order above; a failure names every place looked at.
Result<FoundLevel> FindLevel(const LevelQuery& query, const LevelSources& sources);

}  // namespace pel
