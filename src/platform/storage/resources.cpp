// Resource lookup on disk: path checks, extension search, the assets folder default and the loader
// registry's storage. Loading runs on the main thread; the registry is not locked.
#include "platform/storage/resources.h"

#include <unistd.h>

#include <algorithm>

#include "platform/base/log.h"
#include "platform/storage/files.h"

#ifndef PELMORA_DEFAULT_ASSETS
// Turns a resource path into a file on disk. LoadText and LoadBytes both go through FindFile,
// which checks the path, then tries the extensions in each folder of AssetsFolders() and returns
// the first file that exists. The folder settings and the loader registry are function-local
// statics, made on first use and shared by the whole process, so a change affects later lookups
// only.
#define PELMORA_DEFAULT_ASSETS "assets"
#endif

namespace pel {
namespace {

// Empty means that no override is set.
std::string& AssetsOverride() {
  static std::string folder;
  return folder;
}

std::vector<std::string>& AddedFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// "data//" becomes "data", while "/" alone stays the root. AddAssetsFolder relies on this to see
// "data/" and "data" as one folder.
std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating NUL, so the length comes from n.
  std::string exe(buf, static_cast<std::size_t>(n));
  auto slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

// RegisterLoader stores a Loader<T> under the type index of T; Load casts the void pointer back by
// that same key, so the two must stay in step.
std::map<std::type_index, std::shared_ptr<void>>& Resources::Registry() {
  static std::map<std::type_index, std::shared_ptr<void>> registry;
  return registry;
}

std::string Resources::AssetsFolder() {
  if (!AssetsOverride().empty()) return AssetsOverride();
  // Worked out once, on the first call without an override; a folder that appears later is not
  // noticed.
  static const std::string fallback = [] {
    std::string besideExe = Files::Join(ExecutableFolder(), "assets");
    return Files::DirectoryExists(besideExe) ? besideExe : std::string(PELMORA_DEFAULT_ASSETS);
  }();
  return fallback;
}

void Resources::SetAssetsFolder(std::string folder) { AssetsOverride() = WithoutTrailingSlashes(std::move(folder)); }

void Resources::AddAssetsFolder(std::string folder) {
  folder = WithoutTrailingSlashes(std::move(folder));
  if (folder.empty()) return;
  auto& added = AddedFolders();
  if (std::find(added.begin(), added.end(), folder) == added.end()) added.push_back(std::move(folder));
}

std::vector<std::string> Resources::AssetsFolders() {
  std::vector<std::string> out{AssetsFolder()};
  out.insert(out.end(), AddedFolders().begin(), AddedFolders().end());
  return out;
}

void Resources::ClearAddedAssetsFolders() { AddedFolders().clear(); }

bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // With <=, a trailing slash is caught: for "a/" the second round starts at 2, the size, and
  // finds an empty part.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Resources::FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  if (!IsValidPath(path)) {
    LogWarning("Resources", "rejected resource path '" + std::string(path) + "'");
    return std::nullopt;
  }
  // Folder order outranks extension order: a .txt in the main folder wins over an .xml in an added
  // one.
  for (const std::string& folder : AssetsFolders()) {
    const std::string base = Files::Join(folder, path);
    for (std::string_view ext : extensions) {
      std::string file = base + std::string(ext);
      if (Files::FileExists(file)) return file;
    }
  }
  return std::nullopt;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path) {
  auto file = FindFile(path, {".xml", ".txt", ".json", ".csv"});
  if (!file) return std::nullopt;
  auto text = Files::ReadText(*file);
  if (!text) return std::nullopt;
  // "ui/menu" gives the name "menu"; a path without a slash is used whole.
  auto slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  return TextAsset{std::move(name), std::move(*text)};
}

std::optional<std::string> Resources::LoadBytes(std::string_view path) {
  auto file = FindFile(path, {".bytes", ".xml", ".txt", ".json", ".csv"});
  if (!file) return std::nullopt;
  return Files::ReadBytes(*file);
}

}  // namespace pel
