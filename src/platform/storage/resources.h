// Resources shipped with the game, loaded by path without extension from the assets folder: text
// assets (.xml/.txt/.json/.csv), raw bytes (.bytes or any text asset), and any type another layer
// registers a loader for (sprites, clips, data assets). A missing resource, a bad path or a type with no
// loader gives none, never a crash. Not responsible for decoding images or sounds, nor for bundles.
#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace pel {

struct TextAsset {
  std::string name;  // the last part of the path, e.g. "AchievementData"
  std::string text;  // the file's content, a leading UTF-8 byte-order mark removed
};

class Resources {
 public:
  // The assets folder: the one set here, else "assets" beside the executable when it exists, else the
  // source tree's assets/.
  static std::string AssetsFolder();
  // Overrides the folder; an empty text restores the default.
  static void SetAssetsFolder(std::string folder);
  // Further folders (content the build generates), searched after the main folder in the order added.
  // A folder already listed or empty is not added again.
  static void AddAssetsFolder(std::string folder);
  // The main folder first, then the further ones.
  static std::vector<std::string> AssetsFolders();
  static void ClearAddedAssetsFolders();

  // A resource path is relative, "/"-separated, with no empty, "." or ".." part and no "\\" or NUL, so
  // that a path built from outside data can never leave the assets folder.
  static bool IsValidPath(std::string_view path);
  // The file for `path` with the first of `extensions` (each with its dot) that exists, in the first
  // folder of AssetsFolders() that has one; none when there is none or the path is invalid.
  static std::optional<std::string> FindFile(std::string_view path, std::initializer_list<std::string_view> extensions);

  static std::optional<TextAsset> LoadText(std::string_view path);
  // The bytes of path + ".bytes", else of the text asset at `path`.
  static std::optional<std::string> LoadBytes(std::string_view path);
  static bool HasText(std::string_view path) { return FindFile(path, {".xml", ".txt", ".json", ".csv"}).has_value(); }

  template <class T>
  using Loader = std::function<std::optional<T>(std::string_view path)>;

  // Registers (or replaces) the loader of type T. The loader gets the path without extension, checked
  // valid, and returns none for a missing or unsuitable file.
  template <class T>
  static void RegisterLoader(Loader<T> loader) {
    Registry()[std::type_index(typeid(T))] = std::make_shared<Loader<T>>(std::move(loader));
  }
  // Loads `path` as a T: TextAsset is built in; other types go to their registered loader. None when the
  // path is invalid, no loader exists for T, or the loader finds nothing.
  template <class T>
  static std::optional<T> Load(std::string_view path) {
    if constexpr (std::is_same_v<T, TextAsset>) {
      return LoadText(path);
    } else {
      if (!IsValidPath(path)) return std::nullopt;
      auto it = Registry().find(std::type_index(typeid(T)));
      if (it == Registry().end()) return std::nullopt;
      return (*static_cast<Loader<T>*>(it->second.get()))(path);
    }
  }
  static void ClearLoaders() { Registry().clear(); }

 private:
  static std::map<std::type_index, std::shared_ptr<void>>& Registry();
};

}  // namespace pel
