// Folder locations and file operations (POSIX for the durable write path, std::filesystem elsewhere).
// Every failure comes back as a Status or an empty optional; nothing here throws to callers.
#include "platform/storage/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef PELMORA_DEFAULT_STREAMING_ASSETS
// Used when the build defines no folder of its own; being relative, it is resolved against the
// current folder.
#define PELMORA_DEFAULT_STREAMING_ASSETS "streaming_assets"
#endif

namespace fs = std::filesystem;

namespace pel {
namespace {

struct Folders {
  std::string persistent;  // empty = default
  std::string cache;
  std::string streaming;
};

// There is no lock, so the folders are to be set before other threads start asking for paths.
Folders& Config() {
  static Folders f;
  return f;
}

// A variable set to empty text counts as unset, so the callers fall through to their next choice.
std::string EnvOr(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && v[0] != '\0') ? std::string(v) : std::string();
}

// Stops at one character, so the root folder "/" survives.
std::string TrimTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// $<xdgVar>, else $HOME/<homeRel>, else the current folder's <homeRel>.
std::string XdgFolder(const char* xdgVar, const char* homeRel) {
  // With the XDG variable unset, HOME as "/home/u" and homeRel ".cache", the result is
  // "/home/u/.cache/pelmora".
  std::string base = EnvOr(xdgVar);
  if (base.empty()) {
    std::string home = EnvOr("HOME");
    base = home.empty() ? std::string(homeRel) : Files::Join(home, homeRel);
  }
  return Files::Join(TrimTrailingSlashes(base), "pelmora");
}

// Reads errno, so it has to run before any clean-up call that could change it; that is why failure
// paths build their Status before close and unlink.
std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so the result can always be
// opened as a folder name.
std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes all of `bytes` to fd, retrying short writes and interrupts.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename survives a power cut only once the folder holding the name is flushed too. Failures are
// ignored because the new file is already in place by then.
void FsyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Lists names in sorted order, since directory iteration promises none. A folder that cannot be
// opened gives an empty list; an error part way gives the entries found so far.
std::vector<std::string> ListEntries(const std::string& dir, bool wantDirs) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    // A separate error code, so an entry that cannot be examined, such as a link to nowhere, is
    // skipped without ending the walk.
    std::error_code tec;
    bool isDir = it->is_directory(tec);
    bool isFile = it->is_regular_file(tec);
    if ((wantDirs && isDir) || (!wantDirs && isFile)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  out.reserve(names.size());
  for (auto& n : names) out.push_back(Files::Join(dir, n));
  return out;
}

}  // namespace

std::string Files::PersistentDataPath() {
  const auto& c = Config();
  return c.persistent.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : c.persistent;
}

void Files::SetPersistentDataPath(std::string path) { Config().persistent = TrimTrailingSlashes(std::move(path)); }

// Placed beside the data folder, not in it: "/d/pelmora" gives "/d/pelmora-settings.sqlite3", so
// deleting the data folder leaves the settings store.
std::string Files::SettingsStorePath() { return PersistentDataPath() + "-settings.sqlite3"; }

std::string Files::SimulatedServicesPath() { return PersistentDataPath() + "-services"; }

std::string Files::TemporaryCachePath() {
  const auto& c = Config();
  if (!c.cache.empty()) return c.cache;
  // A run with its own data folder gets a cache beside it instead of sharing the user's default
  // cache.
  if (!c.persistent.empty()) return c.persistent + "-cache";
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

void Files::SetTemporaryCachePath(std::string path) { Config().cache = TrimTrailingSlashes(std::move(path)); }

std::string Files::StreamingAssetsPath() {
  const auto& c = Config();
  return c.streaming.empty() ? std::string(PELMORA_DEFAULT_STREAMING_ASSETS) : c.streaming;
}

void Files::SetStreamingAssetsPath(std::string path) { Config().streaming = TrimTrailingSlashes(std::move(path)); }

// Puts exactly one slash between the parts: "a/" with "/b" gives "a/b", and "/" with "b" gives
// "/b". A leading slash in `b` does not make it replace `a`.
std::string Files::Join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  std::size_t skip = 0;
  while (skip < b.size() && b[skip] == '/') ++skip;
  if (out != "/") out += '/';
  out.append(b.substr(skip));
  return out;
}

std::string Files::BackupPath(std::string_view path) { return std::string(path) + ".bak"; }

// stat follows links, so a link to a regular file counts; a folder or a pipe does not.
bool Files::FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::DirectoryExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> Files::ReadBytes(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

namespace {

// An empty optional passes through unchanged, so a failed read stays distinct from an empty text.
// At most one mark is removed.
std::optional<std::string> WithoutByteOrderMark(std::optional<std::string> bytes) {
  if (bytes && bytes->size() >= 3 && static_cast<unsigned char>((*bytes)[0]) == 0xEF &&
      static_cast<unsigned char>((*bytes)[1]) == 0xBB && static_cast<unsigned char>((*bytes)[2]) == 0xBF) {
    bytes->erase(0, 3);
  }
  return bytes;
}

}  // namespace

std::optional<std::string> Files::ReadText(const std::string& path) { return WithoutByteOrderMark(ReadBytes(path)); }

std::optional<std::string> Files::ReadBytes(const std::string& path, std::uintmax_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  // Opening a pipe that has no writer would block without O_NONBLOCK; the fstat below then turns
  // it away. Checking the open descriptor rather than the path means the file examined is the file
  // read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  std::string data(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // Reads at most one byte past the size seen, so a file that grew since is noticed and refused too.
  char extra = 0;
  // For a size of 10 the loop fills 10 bytes and then asks for one more: 0 means the end, 1 means
  // the file grew. A file that reports size 0 yet yields data is refused the same way, with
  // tooLarge set even if it is under maxBytes.
  for (;;) {
    char* into = got < data.size() ? data.data() + got : &extra;
    const std::size_t want = got < data.size() ? data.size() - got : 1;
    const ssize_t n = ::read(fd, into, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (got >= data.size()) {
      ::close(fd);
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Fewer bytes arrive when the file shrank after fstat; the unused zero bytes are cut off.
  data.resize(got);
  return data;
}

std::optional<std::string> Files::ReadText(const std::string& path, std::uintmax_t maxBytes, bool* tooLarge) {
  return WithoutByteOrderMark(ReadBytes(path, maxBytes, tooLarge));
}

namespace {
// WriteAtomic builds names with this mark and RemoveStaleTemporaries looks for it, so the two have
// to agree on the layout after it.
constexpr std::string_view kTempMark = ".tmp-";
std::atomic<Files::StopHook> g_stopHook{nullptr};
}  // namespace

void Files::SetStopHook(StopHook hook) { g_stopHook.store(hook); }

void Files::ReachStopPoint(StopPoint point, const std::string& path) {
  if (StopHook hook = g_stopHook.load()) hook(point, path);
}

// The bytes go to a temporary file in the same folder, are flushed, and then take over `path` by
// rename, so a reader finds either the old content or the whole new one. Failures before the
// rename leave `path` untouched.
Status Files::WriteAtomic(const std::string& path, std::string_view bytes, bool keepPrevious) {
  static std::atomic<unsigned> counter{0};
  // For "save" this gives a name like "save.tmp-1234-7". The process id separates programs, the
  // counter separates threads and calls, and the id later tells RemoveStaleTemporaries whether the
  // writer is still running.
  const std::string tmp = path + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Fail(ErrnoText("cannot create", tmp));
  // The comma expression places the stop point after a complete write and before the flush. The
  // flush has to precede the rename, or a power cut could leave the new name on unwritten data.
  if (!WriteAll(fd, bytes) || (ReachStopPoint(StopPoint::Flush, path), ::fsync(fd) != 0)) {
    Status failed = Status::Fail(ErrnoText("cannot write", tmp));
    ::close(fd);
    ::unlink(tmp.c_str());
    return failed;
  }
  // close can still report a write error that was held back, so it is checked before the old file
  // is replaced.
  if (::close(fd) != 0) {
    Status failed = Status::Fail(ErrnoText("cannot close", tmp));
    ::unlink(tmp.c_str());
    return failed;
  }
  if (keepPrevious && FileExists(path)) {
    // A hard link keeps the previous copy without a moment where `path` is missing.
    const std::string bak = BackupPath(path);
    ::unlink(bak.c_str());
    // link refuses an existing target, hence the unlink just before. The copy serves file systems
    // without hard links; its error is dropped, so failing to keep a backup does not stop the
    // write.
    if (::link(path.c_str(), bak.c_str()) != 0) {
      std::error_code ec;
      fs::copy_file(path, bak, fs::copy_options::overwrite_existing, ec);
    }
  }
  ReachStopPoint(StopPoint::Rename, path);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Status failed = Status::Fail(ErrnoText("cannot replace", path));
    ::unlink(tmp.c_str());
    return failed;
  }
  FsyncFolder(ParentOf(path));
  return Status::Ok();
}

void Files::RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = ParentOf(path);
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path
  // as the name.
  const std::string prefix = path.substr(path.find_last_of('/') + 1) + std::string(kTempMark);
  for (const std::string& file : ListFiles(folder)) {
    const std::string name = file.substr(file.find_last_of('/') + 1);
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    const std::string pidText = rest.substr(0, dash);
    // Nine digits at most means up to 999,999,999, which fits a 32-bit pid_t and cannot make stol
    // overflow.
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // Signal 0 only asks whether the process exists. Just ESRCH proves it gone; a refusal for lack
    // of permission means it is running. This process's own temporaries are kept because another
    // thread may be writing one.
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(file.c_str());
  }
}

Files::EntryKind Files::KindOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
  // stat failed, but lstat still sees the link itself, so the name is taken and must not be
  // reported as Missing.
  if (::lstat(path.c_str(), &st) == 0) return EntryKind::Other;  // a link to nowhere
  return EntryKind::Missing;
}

// A hard link shares the data with `path`; WriteAtomic replaces `path` by rename and so leaves the
// copy alone, while a write in place would change both. If `aside` exists, link fails and the
// fallback replaces it.
Status Files::KeepCopy(const std::string& path, const std::string& aside) {
  if (::link(path.c_str(), aside.c_str()) == 0) return Status::Ok();
  auto bytes = ReadBytes(path);
  if (!bytes) return Status::Fail(ErrnoText("cannot read", path));
  return WriteAtomic(aside, *bytes, false);
}

Status Files::CreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The folder's presence decides, not the error alone, so an error reported while the folder is
  // there still counts as success.
  if (ec && !DirectoryExists(path)) return Status::Fail("cannot create folder '" + path + "': " + ec.message());
  if (!DirectoryExists(path)) return Status::Fail("not a folder: '" + path + "'");
  return Status::Ok();
}

Status Files::DeleteFile(const std::string& path) {
  // A file that is already missing counts as deleted, so repeating the call succeeds.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Status::Fail(ErrnoText("cannot delete", path));
  return Status::Ok();
}

Status Files::DeleteDirectory(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return Status::Fail("cannot delete folder '" + path + "': " + ec.message());
  return Status::Ok();
}

Status Files::Move(const std::string& from, const std::string& to, bool overwrite) {
  struct stat src{};
  // lstat looks at the link itself, as rename does, so moving a link to nowhere works.
  if (::lstat(from.c_str(), &src) != 0) return Status::Fail(ErrnoText("cannot move", from));
  struct stat dst{};
  bool destExists = ::lstat(to.c_str(), &dst) == 0;
  // Overwriting is limited to entries that are not folders; a folder on either side is refused
  // once the target exists.
  if (destExists && (!overwrite || S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode))) {
    return Status::Fail("cannot move '" + from + "': '" + to + "' exists");
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return Status::Ok();
  // Only a regular file can be carried across file systems by the copy below; folders and links
  // fail here.
  if (errno != EXDEV || !S_ISREG(src.st_mode)) return Status::Fail(ErrnoText("cannot move", from));
  // Another file system: copy whole (atomically), then remove the source.
  auto bytes = ReadBytes(from);
  if (!bytes) return Status::Fail(ErrnoText("cannot read", from));
  Status written = WriteAtomic(to, *bytes, false);
  // The source is deleted only once the copy is in place. If that delete fails, both files exist
  // and the move reports failure.
  if (!written) return written;
  return DeleteFile(from);
}

std::vector<std::string> Files::ListFiles(const std::string& dir) { return ListEntries(dir, false); }
std::vector<std::string> Files::ListDirectories(const std::string& dir) { return ListEntries(dir, true); }

}  // namespace pel
