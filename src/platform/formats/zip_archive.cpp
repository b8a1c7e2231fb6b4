// ZIP reading and deterministic writing: see zip_archive.h.
#include "platform/formats/zip_archive.h"

#include <cstdio>

#include <zip.h>

namespace pel {

// Owns the libzip handle together with the memory it may read from. The destructor body runs
// before the members are destroyed, so zip_discard still finds `bytes` alive. `indexOf` runs
// parallel to the archive's names_: position k in both means the same file entry.
struct ZipArchive::Impl {
  std::string bytes;  // backing store of an archive opened from memory
  zip_t* za = nullptr;
  std::vector<zip_uint64_t> indexOf;  // archive index of each file entry
  ~Impl() {
    if (za) zip_discard(za);
  }
};

// Builds the two parallel lists. Entries without a readable name, with an empty name or ending in
// "/" are left out, so public indexes differ from libzip's. For example, "a/", "a/x", "b" gives
// names_ {"a/x", "b"} and indexOf {1, 2}.
ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  const zip_int64_t n = zip_get_num_entries(impl_->za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    std::string s(name);
    if (s.empty() || s.back() == '/') continue;
    names_.push_back(std::move(s));
    impl_->indexOf.push_back(static_cast<zip_uint64_t>(i));
  }
}

// The moves and the destructor are defaulted here because unique_ptr needs the complete Impl to
// delete it.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::OpenFile(const std::string& path) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) return Result<ZipArchive>::Fail("zip: cannot open " + path + " (libzip error " + std::to_string(err) + ")");
  auto impl = std::make_unique<Impl>();
  impl->za = za;
  return ZipArchive(std::move(impl));
}

Result<ZipArchive> ZipArchive::OpenMemory(std::string bytes) {
  auto impl = std::make_unique<Impl>();
  // The bytes must reach their final place before libzip gets a pointer to them. Impl stays at one
  // heap address, so moving the ZipArchive later leaves that pointer valid.
  impl->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which remains the property of impl->bytes.
  zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
  if (!src) {
    zip_error_fini(&error);
    return Result<ZipArchive>::Fail("zip: cannot read the archive bytes");
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!za) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and must be the one to free it.
    zip_source_free(src);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Result<ZipArchive>::Fail("zip: not an archive (" + why + ")");
  }
  zip_error_fini(&error);
  impl->za = za;
  return ZipArchive(std::move(impl));
}

Result<std::uint64_t> ZipArchive::EntrySize(std::size_t index) const {
  if (index >= impl_->indexOf.size()) return Result<std::uint64_t>::Fail("zip: no entry " + std::to_string(index));
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip marks which stat fields it filled in, so the size counts only when ZIP_STAT_SIZE is
  // set.
  if (zip_stat_index(impl_->za, impl_->indexOf[index], 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    return Result<std::uint64_t>::Fail("zip: cannot stat " + names_[index]);
  }
  return static_cast<std::uint64_t>(st.size);
}

Result<std::string> ZipArchive::ReadEntry(std::size_t index) const {
  if (index >= impl_->indexOf.size()) return Result<std::string>::Fail("zip: no entry " + std::to_string(index));
  const zip_uint64_t i = impl_->indexOf[index];
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(impl_->za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    return Result<std::string>::Fail("zip: cannot stat " + names_[index]);
  }
  // Tested before the output string is allocated, so a huge declared size costs no memory. Exactly
  // 64 MiB still passes.
  if (st.size > kMaxEntryBytes) return Result<std::string>::Fail("zip: entry too large: " + names_[index]);
  zip_file_t* f = zip_fopen_index(impl_->za, i, 0);
  if (!f) return Result<std::string>::Fail("zip: cannot open " + names_[index]);
  std::string out(static_cast<std::size_t>(st.size), '\0');
  zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
  zip_fclose(f);
  // A negative count is a read error and a smaller one a short entry. Both fail, so a caller never
  // receives partly filled bytes.
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
    return Result<std::string>::Fail("zip: cannot read " + names_[index]);
  }
  return out;
}

Result<std::string> ZipArchive::ReadEntry(std::string_view name) const {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    // When names repeat, the first in archive order wins; the others can be reached by index only.
    if (names_[k] == name) return ReadEntry(k);
  }
  return Result<std::string>::Fail("zip: no entry " + std::string(name));
}

Status WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return Status::Fail("zip: cannot create " + path + " (libzip error " + std::to_string(err) + ")");
  constexpr zip_uint16_t kDosTime = 0;                   // 00:00:00
  // DOS dates pack years since 1980 from bit 9, the month from bit 5 and the day below: 0 + 32 + 1
  // = 33.
  constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
  for (const ZipEntry& e : entries) {
    // The source only points at e.bytes, and libzip reads it in zip_close, so `entries` must stay
    // unchanged until then.
    zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    if (!src) {
      zip_discard(za);
      return Status::Fail("zip: cannot add " + e.name);
    }
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing. On
    // success the archive takes over `src`; on failure it is still ours to free.
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(src);
      zip_discard(za);
      return Status::Fail("zip: cannot add " + e.name);
    }
    const auto u = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, u, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(za, u, kDosTime, kDosDate, 0) != 0) {
      zip_discard(za);
      return Status::Fail("zip: cannot set up " + e.name);
    }
  }
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the handle open, so the message is copied out before zip_discard
    // destroys it.
    std::string why = zip_strerror(za);
    zip_discard(za);
    return Status::Fail("zip: cannot write " + path + " (" + why + ")");
  }
  return Status::Ok();
}

}  // namespace pel
