// Finding a level's file: see level_finder.h.
#include "state/levels/level_finder.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "play/gameplay_level_data.h"
#include "play/level_file_reader.h"
#include "state/core/settings_keys.h"
#include "state/levels/assetbundle_manager.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {

namespace {
// Turns a level query into the text of one level by trying sources in a fixed order and stopping
// at the first that yields a text. FindLevel drives this: it checks the folder, builds relative
// names such as "Levels/7_h" and hands them to ReadPersistent and FromBundle, which report through
// `where` the place they tried. A hard variant must also pass HardVariantReads before it wins. The
// shared bundle manager is the state kept between calls; FindLevel does not use it directly but
// works with the manager in its sources.
std::shared_ptr<AssetbundleManager>& BundleSlot() {
  static std::shared_ptr<AssetbundleManager> slot;
  return slot;
}
}  // namespace

// Drops the slot's share of the previous manager, so a reference obtained earlier from
// ShippedLevelBundles lives on only while someone else still owns that manager.
void SetShippedLevelBundles(std::shared_ptr<AssetbundleManager> bundles) { BundleSlot() = std::move(bundles); }

AssetbundleManager& ShippedLevelBundles() {
  // Must be a reference to the slot: the manager built on the next line then stays stored for
  // later calls and outlives this function.
  auto& slot = BundleSlot();
  if (!slot) slot = std::make_shared<AssetbundleManager>(Files::StreamingAssetsPath(), std::string());
  return *slot;
}
namespace {

constexpr std::string_view kTag = "LevelFinder";

// Lets "Levels/" and "Levels" both join to "Levels/7". A string of slashes alone becomes empty,
// which FindLevel refuses.
std::string TrimSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

// persistent/F/name.xml, when the relative part is a plain path that stays inside the folder.
std::optional<std::string> ReadPersistent(const LevelSources& src, const std::string& relative, std::string& where) {
  // Returns before `where` is set, so a refused name adds nothing to the list of places looked at.
  if (src.persistentFolder.empty() || !Resources::IsValidPath(relative)) return std::nullopt;
  where = src.persistentFolder + "/" + relative + ".xml";
  return Files::ReadText(where);
}

std::optional<std::string> FromBundle(const LevelSources& src, const std::string& bundle, const std::string& asset,
                                      std::string& where) {
  if (!src.bundles || !Resources::IsValidPath(asset)) return std::nullopt;
  // The bundle has to be loaded first, because the asset read below names no bundle and works on
  // the current one. When loading fails `where` stays empty, and FindLevel then reports the
  // bundle's name instead.
  if (!src.bundles->LoadCurrentLevelAssteBundle(bundle)) return std::nullopt;
  where = bundle + ":" + asset + ".xml";
  return src.bundles->LoadXmlForCurrentLevel(asset);
}

// A hard variant is taken only when it reads as a level: a damaged one gives way to the level itself,
// which is looked for next (a damaged level without a variant goes on to the usual refusal).
bool HardVariantReads(const std::string& text, const std::string& where) {
  // The parsed document and level are discarded; only the status counts, and the caller passes on
  // the raw text.
  pugi::xml_document doc;
  GameplayLevelData level;
  if (Status read = ReadLevelText(text, doc, level); !read.ok()) {
    LogWarning(kTag, "the hard variant " + where + " does not read (" + read.error() + "); the level itself is used");
    return false;
  }
  return true;
}

}  // namespace

std::string_view LevelSourceName(LevelSource s) {
  switch (s) {
    case LevelSource::PersistentHard: return "persistent hard variant";
    case LevelSource::Persistent: return "persistent level";
    case LevelSource::DifficultySlot: return "difficulty slot";
    case LevelSource::BundleHard: return "bundle hard variant";
    case LevelSource::Bundle: return "bundle level";
    case LevelSource::DailyPersistent: return "persistent daily level";
    case LevelSource::DailyBundle: return "bundle daily level";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new source lacks a name.
  return "";
}

std::string BundleNameForFolder(std::string_view folder) {
  // Without a "/" find gives npos and substr keeps the whole name: "Levels" stays "Levels", while
  // "Multiplayer/Easy" gives "Multiplayer".
  return std::string(folder.substr(0, folder.find('/')));
}

Result<FoundLevel> FindLevel(const LevelQuery& q, const LevelSources& src) {
  const std::string F = TrimSlashes(q.folder);
  std::string looked;
  auto note = [&looked](const std::string& where) {
    if (where.empty()) return;
    if (!looked.empty()) looked += ", ";
    looked += where;
  };
  FoundLevel found;
  // Moves `found` away, so flags such as isHardLevel, ddStart and fromBundle must be set before
  // this is called, and `found` must not be used afterwards.
  auto take = [&found](std::string text, LevelSource s, std::string where) {
    found.text = std::move(text);
    found.source = s;
    found.where = std::move(where);
    return Result<FoundLevel>(std::move(found));
  };
  if (F.empty() || !Resources::IsValidPath(F)) return Result<FoundLevel>::Fail("not a level folder: \"" + F + "\"");

  if (q.mode == GameModes::DailyChallangeMode) {
    Log(kTag, "!!!!! LevelFolderName : " + F + " : " + q.dailyName);
    const std::string rel = F + "/" + q.dailyName;
    std::string where;
    if (auto t = ReadPersistent(src, rel, where)) return take(std::move(*t), LevelSource::DailyPersistent, where);
    note(where);
    where.clear();
    // Says that a bundle manager was available, not that the bundle or its asset was found.
    found.fromBundle = src.bundles != nullptr;
    if (auto t = FromBundle(src, BundleNameForFolder(F), rel, where)) return take(std::move(*t), LevelSource::DailyBundle, where);
    note(where.empty() ? "bundle " + BundleNameForFolder(F) : where);
    return Result<FoundLevel>::Fail("daily level " + rel + " not found (looked at " + looked + ")");
  }

  const std::string n = std::to_string(q.levelNo);
  std::string where;
  // For level 7 in "Levels" this tries "Levels/7_h". If the text does not read as a level, `where`
  // still names the file, so it is noted below.
  if (auto t = ReadPersistent(src, F + "/" + n + "_h", where); t && HardVariantReads(*t, where)) {
    found.isHardLevel = true;
    return take(std::move(*t), LevelSource::PersistentHard, where);
  }
  note(where);
  where.clear();
  if (auto t = ReadPersistent(src, F + "/" + n, where)) return take(std::move(*t), LevelSource::Persistent, where);
  note(where);
  where.clear();

  // Set after the persistent attempts, so a persistent level returns with ddStart false, while
  // slot and bundle levels carry the value.
  found.ddStart = q.mode == GameModes::ClassicMode && !q.isReplay;
  if (q.mode == GameModes::ClassicMode && src.classicSlotFolder) {
    const std::string S = src.classicSlotFolder();
    if (S != "Levels/" && !S.empty()) {
      const auto& slots = UserProfileLevelChoice::DynamicSlotNameList();
      std::string name = std::to_string(q.currentLevel);
      // A folder from the slot list holds levels under their own numbering, so the name comes from
      // the choice GetModeFolderName recorded: "Levels-30/" with a stored "4_h" gives
      // "Levels-30/4_h". Any other folder uses the current level number.
      if (std::find(slots.begin(), slots.end(), S) != slots.end()) {
        name = src.settings ? src.settings->GetString(keys::DifficultySlotLevelKey(ValueName(q.mode), q.currentLevel), "")
                            : std::string();
      }
      const std::string path = S + name;
      std::optional<std::string> t;
      // An empty name means no choice was recorded, and the path would then be just the folder.
      if (!name.empty() && Resources::IsValidPath(path) && src.shippedText) t = src.shippedText(path);
      if (t) {
        found.ModeType = "hard";
        return take(std::move(*t), LevelSource::DifficultySlot, path);
      }
      // The slot choice names a level that does not ship: the level folder's own level is used.
      LogWarning(kTag, "the difficulty slot level " + path + " does not ship; using the level folder");
      note(path);
    }
  }

  found.ModeType = "easy";
  const std::string bundle = BundleNameForFolder(F);
  found.fromBundle = src.bundles != nullptr;
  where.clear();
  if (auto t = FromBundle(src, bundle, F + "/" + n + "_h", where); t && HardVariantReads(*t, where)) {
    found.isHardLevel = true;
    return take(std::move(*t), LevelSource::BundleHard, where);
  }
  note(where);
  where.clear();
  if (auto t = FromBundle(src, bundle, F + "/" + n, where)) return take(std::move(*t), LevelSource::Bundle, where);
  // An empty `where` means no asset was tried, for instance because the bundle did not load. The
  // hard attempt added nothing then either, so the bundle is listed once.
  note(where.empty() ? "bundle " + bundle : where);
  return Result<FoundLevel>::Fail("level " + F + "/" + n + " not found (looked at " + looked + ")");
}

}  // namespace pel
