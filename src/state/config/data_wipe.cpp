// The erasure wipe (data_wipe.h).
#include "state/config/data_wipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace pel {

namespace {

constexpr const char* kTag = "DataWipe";

// "il2cpp" and "Il2Cpp" are kept, while "unity" is deleted. Only direct children of the wiped
// folder are tested, so a nested folder with a kept name goes with its parent.
bool KeptSubfolder(const std::string& name) {
  if (name == "Unity") return true;
  std::string upper = name;
  // The unsigned char parameter matters: toupper is undefined for the negative values a plain char
  // can hold in non-ASCII names.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "IL2CPP";
}

void After(DataWipe::Step step) {
  if (DataWipe::afterStep) DataWipe::afterStep(step);
}

// Removes `path` without following links: a link (to a file or a folder) goes as a link; a real folder
// with its contents, each entry the same way.
void RemoveEntry(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status describes the link itself, so a link to a folder is not a directory here and
  // the recursion cannot leave the tree.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec) return;
  if (std::filesystem::is_directory(status)) {
    // Contents go first, because remove() deletes a folder only when it is empty.
    for (const auto& e : std::filesystem::directory_iterator(path, ec)) RemoveEntry(e.path());
  }
  std::filesystem::remove(path, ec);  // a link, a file or the now empty folder
  if (ec) LogWarning(kTag, "could not remove '" + path.string() + "': " + ec.message());
}

// Folders or files directly in `folder` (the marker and, for folders, the kept ones excepted).
void RemoveChildren(const std::string& folder, bool folders) {
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // is_directory follows links, so the second test is what puts a link to a folder in the file
    // pass.
    const bool isFolder = e.is_directory(ec) && !e.is_symlink(ec);
    if (isFolder != folders) continue;
    if (!folders && name == DataWipe::kMarkerFileName) continue;
    if (folders && KeptSubfolder(name)) continue;
    RemoveEntry(e.path());
  }
}

bool WriteDurably(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The text is exactly 8 bytes. A shorter write counts as failure and skips the fsync.
  const bool ok = ::write(fd, "erasing\n", 8) == 8 && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool IsRealFolder(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec));
}

}  // namespace

Status DataWipe::MarkFolder(const std::string& folder, bool madeNow) {
  // Tested first, so a folder marked on an earlier start succeeds although it is no longer empty.
  if (IsMarked(folder)) return Status::Ok();
  std::error_code ec;
  if (!IsRealFolder(folder)) return Status::Fail("'" + folder + "' is not a folder");
  // is_empty answers false on an error, so an unreadable folder is refused like one with foreign
  // files.
  if (!madeNow && !std::filesystem::is_empty(folder, ec)) {
    LogWarning(kTag, "'" + folder + "' was not made by the game: an erasure will not delete its files");
    return Status::Fail("not the game's folder");
  }
  return Files::WriteAtomic(Files::Join(folder, kMarkerFileName), "pelmora data folder\n", false);
}

bool DataWipe::IsMarked(const std::string& folder) {
  return IsRealFolder(folder) && Files::KindOf(Files::Join(folder, kMarkerFileName)) == Files::EntryKind::File;
}

void DataWipe::Run(SettingsStore& settings, const std::string& data, const std::string& cache) {
  wipedThisRun = true;
  // Read once and used for the whole run. RemoveChildren spares the marker, so a repeated run
  // still recognises the folder.
  const bool dataOurs = IsMarked(data);
  if (!dataOurs) LogWarning(kTag, "the data folder carries no marker of the game: its files are left alone");
  if (dataOurs && !WriteDurably(ErasingPath(data))) LogWarning(kTag, "could not write the erasing mark");
  After(Step::Started);
  if (dataOurs) RemoveChildren(data, true);
  After(Step::Subfolders);
  if (dataOurs) RemoveChildren(data, false);
  After(Step::Files);
  if (IsMarked(cache)) {
    RemoveChildren(cache, true);
    RemoveChildren(cache, false);
  }
  After(Step::Cache);
  settings.DeleteAll();
  // Must follow DeleteAll, which would clear it. CheckFacebookLogoutStatus reads this flag later
  // to sign the old account out.
  settings.SetInt("IsRequiredToLogoutFB", 1);
  const Status saved = settings.Save();
  if (!saved.ok()) LogWarning(kTag, "the wiped settings are not saved yet: " + saved.error());
  After(Step::Settings);
  // If the save failed, the file stays and ResumeIfInterrupted repeats the wipe at the next start.
  if (dataOurs && saved.ok()) Files::DeleteFile(ErasingPath(data));  // kept while the settings are not on disk
  After(Step::Done);
  Log(kTag, "the player's local data was erased");
}

bool DataWipe::ResumeIfInterrupted(SettingsStore& settings, const std::string& data, const std::string& cache) {
  if (Files::KindOf(ErasingPath(data)) != Files::EntryKind::File) return false;
  Log(kTag, "an erasure did not finish: it runs again before the game starts");
  Run(settings, data, cache);
  wipedThisRun = false;  // nothing of the erased player was loaded in this run
  return true;
}

}  // namespace pel
