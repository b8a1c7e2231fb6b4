// Shipped level bundles and thumbnails: see assetbundle_manager.h.
#include "state/levels/assetbundle_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/storage/resources.h"

namespace pel {
namespace {

// Answers which level files ship with the game and reads them out of the one bundle kept open.
// LoadCurrentLevelAssteBundle must succeed before LoadXmlForCurrentLevel can return text, while
// ShippedLevelExists needs no loaded bundle: it looks for a plain file first, then in the name
// lists of indexes_, which both loading and BundleIndex fill. Bundle names are lower-cased, ASCII
// letters only, before they serve as file name and map key. Names are checked as plain path parts
// before they are joined to a folder.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return out;
}

// A bundle name or a name inside a folder: one plain path part.
bool IsPlainName(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
         s.find('\\') == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

// A relative path of plain parts.
bool IsPlainPath(std::string_view s) {
  if (s.empty()) return false;
  std::size_t start = 0;
  // The <= gives a trailing slash one more pass: for "Levels/" start becomes 7, the size, the part
  // is empty and the path is refused. ShippedLevelExists strips such slashes beforehand for this
  // reason.
  while (start <= s.size()) {
    std::size_t slash = s.find('/', start);
    std::string_view part = s.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!IsPlainName(part)) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

AssetbundleManager::AssetbundleManager(std::string streamingAssetsFolder, std::string resourcesFolder)
    : streamingFolder_(std::move(streamingAssetsFolder)), resourcesFolder_(std::move(resourcesFolder)) {}

bool AssetbundleManager::LoadCurrentLevelAssteBundle(std::string_view name) {
  const std::string lower = Lower(name);
  if (loadBundle1 && loadedName_ == lower) return true;
  // The old bundle goes before the new name is checked, so after a failed request nothing is
  // loaded.
  loadBundle1.reset();
  loadedName_.clear();
  if (!IsPlainName(lower)) {
    LogWarning("AssetbundleManager", "not a bundle name: " + lower);
    return false;
  }
  // Counted before opening, so a bundle that fails to open counts too; a repeated or refused name
  // does not.
  ++loadCount_;
  auto zip = ZipArchive::OpenFile(streamingFolder_ + "/" + lower);
  if (!zip.ok()) {
    LogWarning("AssetbundleManager", zip.error());
    return false;
  }
  // Must come before the archive is moved from on the next line. It also replaces an empty list
  // that BundleIndex may have remembered for this name.
  indexes_[lower] = zip->EntryNames();
  loadBundle1.emplace(std::move(zip).value());
  loadedName_ = lower;
  return true;
}

std::optional<std::string> AssetbundleManager::LoadXmlForCurrentLevel(std::string_view xmlName) const {
  if (!loadBundle1) return std::nullopt;
  const std::string wanted = Lower(xmlName) + ".xml";
  const std::vector<std::string>& names = loadBundle1->EntryNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the wanted name was lower-cased; asset names are compared as stored. The first match
    // decides, and if it cannot be read the search ends without trying later ones.
    if (names[i].find(wanted) == std::string::npos) continue;
    auto text = loadBundle1->ReadEntry(i);
    if (!text.ok()) {
      LogWarning("AssetbundleManager", text.error());
      return std::nullopt;
    }
    return std::move(text).value();
  }
  return std::nullopt;
}

std::optional<std::string> AssetbundleManager::LoadLevelsIconFromPersistent(const std::string& persistentFolder,
                                                                             std::string_view LoadLevelName,
                                                                             std::string_view IconFolderName) {
  if (!IsPlainPath(IconFolderName) || !IsPlainName(LoadLevelName)) return std::nullopt;
  const std::string path =
      persistentFolder + "/" + std::string(IconFolderName) + "/" + std::string(LoadLevelName) + ".png";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  std::string bytes = s.str();
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

const std::vector<std::string>* AssetbundleManager::BundleIndex(const std::string& lowerName) {
  auto it = indexes_.find(lowerName);
  if (it != indexes_.end()) return &it->second;
  if (!IsPlainName(lowerName)) return nullptr;
  auto zip = ZipArchive::OpenFile(streamingFolder_ + "/" + lowerName);
  auto& names = indexes_[lowerName];  // a missing bundle is remembered as empty
  if (zip.ok()) names = zip->EntryNames();
  return &names;
}

bool AssetbundleManager::ShippedLevelExists(std::string_view folder, std::string_view name) {
  if (!IsPlainName(name)) return false;
  std::string_view trimmed = folder;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  if (!IsPlainPath(trimmed)) return false;
  const std::string path = std::string(trimmed) + "/" + std::string(name);
  // With an error code the file test does not throw; a failed lookup counts as no file and the
  // bundle is asked next.
  std::error_code ec;
  if (resourcesFolder_.empty()) {
    if (Resources::FindFile(path, {".xml"})) return true;
  } else if (std::filesystem::is_regular_file(resourcesFolder_ + "/" + path + ".xml", ec)) {
    return true;
  }
  // The first path part alone names the bundle, but the asset keeps the whole path: "Levels-15/"
  // with "7" looks in bundle "levels-15" for exactly "levels-15/7.xml".
  const std::string bundle = Lower(trimmed.substr(0, trimmed.find('/')));
  const std::vector<std::string>* names = BundleIndex(bundle);
  if (!names) return false;
  const std::string asset = Lower(path) + ".xml";
  return std::find(names->begin(), names->end(), asset) != names->end();
}

}  // namespace pel
