#include "state/core/saved_file_recovery.h"

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace pel::saved_file {

std::string AsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string aside = path + ".corrupt-" + std::to_string(n);
    if (Files::KindOf(aside) == Files::EntryKind::Missing) return aside;
  }
}

void MoveAside(const std::string& path, std::string_view tag) {
  if (Files::KindOf(path) == Files::EntryKind::Missing) return;
  const std::string aside = AsideName(path);
  if (Status s = Files::Move(path, aside); !s) {
    LogError(tag, "cannot move the unreadable " + path + " aside: " + s.error());
  } else {
    LogWarning(tag, "the unreadable " + path + " was kept as " + aside);
  }
}

Status RestoreOver(const std::string& path, std::string_view tag, const std::function<Status()>& writeMain) {
  // The copy stays as it is until the restored content is whole at the main path: it replaces the bad
  // file atomically, and the bad file is kept aside first (a second name for it while it stays in place).
  switch (Files::KindOf(path)) {
    case Files::EntryKind::File:
      if (Status s = Files::KeepCopy(path, AsideName(path)); !s)
        LogWarning(tag, "the unreadable " + path + " is not kept aside: " + s.error());
      break;
    case Files::EntryKind::Other:
      MoveAside(path, tag);  // a folder or a device cannot be replaced in place; the copy still holds it
      break;
    case Files::EntryKind::Missing:
      break;
  }
  return writeMain();
}

}  // namespace pel::saved_file
