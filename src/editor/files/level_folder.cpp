// The checked base folder (level_folder.h).
#include "editor/files/level_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pel::editor {
namespace fs = std::filesystem;

namespace {

// Whether `inner` is `outer` or lies below it (both already normalised).
bool Inside(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

}  // namespace

Result<std::string> CheckedLevelFolder(std::string_view root, std::string_view text) {
  using R = Result<std::string>;
  if (root.empty()) return R::Fail("no data folder");
  if (text.find('\0') != std::string_view::npos) return R::Fail("the folder name holds a zero character");
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(root), ec);
  if (ec) return R::Fail("the data folder " + std::string(root) + " cannot be read: " + ec.message());
  fs::path asked(text);
  if (asked.is_relative()) asked = base / asked;
  // Links are followed as far as the path exists; the rest is worked out as written.
  const fs::path resolved = fs::weakly_canonical(asked, ec);
  if (ec) return R::Fail("the folder " + std::string(text) + " cannot be read: " + ec.message());
  fs::path clean = resolved.lexically_normal();
  if (!clean.empty() && !clean.has_filename()) clean = clean.parent_path();
  if (!Inside(base.lexically_normal(), clean))
    return R::Fail("the folder " + std::string(text) + " is outside the data folder " + base.string());
  return clean.string();
}

std::vector<std::string> ChildFolders(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // A link is listed only as what it is (a link), never followed into: the chooser shows folders.
    if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
    out.push_back(it->path().filename().string());
    if (out.size() >= 256) break;
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace pel::editor
