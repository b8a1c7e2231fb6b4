// What the saved-file readers do with a file that does not read: keep it aside under the first free name
// "<path>.corrupt-N" (so that nothing written later replaces it), and put a readable previous copy back
// in its place without a moment at which neither a main file nor a readable copy exists. Shared by the
// player record and the achievements file. Not responsible for reading or writing the formats.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace pel::saved_file {

// The first "<path>.corrupt-N" (N from 1) that does not exist.
std::string AsideName(const std::string& path);
// Moves the entry at `path` (a file, a folder, anything) aside; logs under `tag`. Nothing when missing.
void MoveAside(const std::string& path, std::string_view tag);
// Replaces an unreadable `path` by the restored content: a file there is first given a second name aside
// (it stays in place meanwhile), anything else is moved aside; then `writeMain` writes the main file
// (atomically, without keeping the bad one as the previous copy). Returns what `writeMain` returned.
Status RestoreOver(const std::string& path, std::string_view tag, const std::function<Status()>& writeMain);

}  // namespace pel::saved_file
