// A private folder under the system's temporary folder for one test, made with mkdtemp (so two suites
// running at once never share one) and removed with everything in it when it goes, together with the
// settings store the game keeps beside a persistent folder ("<folder>-settings.sqlite3" and its journal
// files) and the cache folder beside it ("<folder>-cache").
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pel::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "pelmora-") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempFolder() { RemoveWithSiblings(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::filesystem::path fs() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Removes `folder` and what the game keeps beside it.
  static void RemoveWithSiblings(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    for (const char* suffix : {"-settings.sqlite3", "-settings.sqlite3-wal", "-settings.sqlite3-shm",
                               "-settings.sqlite3-journal", "-cache", "-services"})
      std::filesystem::remove_all(folder + suffix, ec);
  }

 private:
  std::string path_;
};

}  // namespace pel::test
