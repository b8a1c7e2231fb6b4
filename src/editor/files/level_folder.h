// The level files' base folder as the designer names it, checked: the editor reads and writes level
// files only inside the data folder. A text names a folder relative to the data folder or by its full
// path; with links followed and "." and ".." worked out it must still lie inside the data folder, else
// it is refused. Nothing else is done with the text (no program is started, no address opened).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace pel::editor {

// The folder `text` names (empty: the data folder itself) as a full path, when it lies inside `root`.
Result<std::string> CheckedLevelFolder(std::string_view root, std::string_view text);

// The folders one level below `folder` (names, sorted), for the folder chooser.
std::vector<std::string> ChildFolders(const std::string& folder);

}  // namespace pel::editor
