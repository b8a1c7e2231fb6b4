// The level files shipped with the game: one asset bundle (a ZIP archive of our own layout) per
// lower-cased level folder in the streaming-assets folder, one bundle loaded at a time, level
// documents found by name inside it; level thumbnails read from the persistent folder; and the
// existence test for shipped levels that level choice needs. Not responsible for level packs
// from the cloud, for parsing levels, or for decoding images.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/zip_archive.h"

namespace pel {

class AssetbundleManager {
 public:
  // `streamingAssetsFolder` holds the bundles; `resourcesFolder` the plain shipped level texts
  // (the difficulty-slot folders). An empty `resourcesFolder` looks the texts up through Resources
  // (every registered assets folder).
  AssetbundleManager(std::string streamingAssetsFolder, std::string resourcesFolder);

  // Makes the bundle of level folder `name` (looked up in lower case) the loaded one. Asking for the
  // loaded bundle again does nothing; any other name unloads the loaded bundle first, so at most one
  // is loaded. Returns whether a bundle of that name is loaded afterwards.
  bool LoadCurrentLevelAssteBundle(std::string_view name);
  // The text of the first asset of the loaded bundle, in bundle order, whose name contains
  // lower(xmlName) + ".xml"; none when no bundle is loaded or no asset matches.
  std::optional<std::string> LoadXmlForCurrentLevel(std::string_view xmlName) const;
  // The thumbnail of a level: the file persistent/IconFolderName/LoadLevelName.png, stored with its
  // bytes reversed, returned as the image's own bytes; none when missing or when a name would leave
  // the folder.
  static std::optional<std::string> LoadLevelsIconFromPersistent(const std::string& persistentFolder,
                                                                 std::string_view LoadLevelName,
                                                                 std::string_view IconFolderName);

  // Whether the level `name` of level folder `folder` ("Levels/", "Levels-15/", "MasterLevels", ...)
  // ships with the game: a plain text resource folder + name, or an asset of the folder's bundle.
  bool ShippedLevelExists(std::string_view folder, std::string_view name);

  // The loaded bundle's name (lower case), "" when none; and how many bundle loads happened.
  const std::string& LoadedBundleName() const { return loadedName_; }
  int BundleLoadCount() const { return loadCount_; }

 private:
  const std::vector<std::string>* BundleIndex(const std::string& lowerName);

  std::string streamingFolder_;
  std::string resourcesFolder_;
  std::optional<ZipArchive> loadBundle1;
  std::string loadedName_;
  int loadCount_ = 0;
  // Asset names of every bundle asked about, kept for existence tests.
  std::map<std::string, std::vector<std::string>> indexes_;
};

}  // namespace pel
