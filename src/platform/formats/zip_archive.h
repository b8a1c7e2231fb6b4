// ZIP archives through libzip: reading an archive (entry names in archive order, entry bytes) and
// writing one deterministically (fixed entry times, entries in the given order), so the same
// entries always give the same bytes. Not responsible for unpacking into folders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace pel {

class ZipArchive {
 public:
  // Largest entry that ReadEntry hands out.
  static constexpr std::size_t kMaxEntryBytes = 64u << 20;

  static Result<ZipArchive> OpenFile(const std::string& path);
  static Result<ZipArchive> OpenMemory(std::string bytes);

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  // Names of the file entries (folder entries left out), in archive order.
  const std::vector<std::string>& EntryNames() const { return names_; }
  // The size an entry declares for its unpacked bytes, read from the archive's directory without
  // unpacking it (ReadEntry never hands out more than this).
  Result<std::uint64_t> EntrySize(std::size_t index) const;
  Result<std::string> ReadEntry(std::size_t index) const;
  Result<std::string> ReadEntry(std::string_view name) const;

 private:
  struct Impl;
  explicit ZipArchive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> names_;
};

// One file to put in an archive: its name inside the archive and its bytes.
struct ZipEntry {
  std::string name;
  std::string bytes;
};

// Writes `entries` in order to a new archive at `path` (replacing a file there), deflated, with
// every entry dated 1980-01-01 00:00.
Status WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace pel
