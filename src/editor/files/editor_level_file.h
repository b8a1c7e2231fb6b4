// The editor board as a level file: the save (groups renumbered, metal normalised, the document
// built by the shared writer on the shipped template and checked by the game's level checker before
// anything is written, then written atomically), the load (the file read and checked whole before
// the board is reset), the trimming save, and the tray layout save into an existing file.
// Paths are base + "/" + the level type's folder + number + suffix + ".xml"; a load prefers the hard
// variant (suffix "_h").
#pragma once
#include <string>
#include <string_view>

#include "editor/board/editor_board.h"
#include "platform/base/result.h"

namespace pel::editor {

std::string LevelFilePath(std::string_view baseFolder, LevelType type, int levelNo, std::string_view fileType);
// What a save writes for the board as it is (groups and metal flags as they stand).
LevelFileContent ContentOf(const EditorBoard& b);
// Whether a layout text names every group 0 .. groups - 1 with well-formed entries.
bool LayoutNamesEveryGroup(std::string_view text, bool positions, int groups);

struct SaveOutcome {
  bool written = false;
  std::string path;  // the file written
};

// Saves level `levelNumberText` below `baseFolder`. Every stop leaves a reason on the message line.
SaveOutcome OnSaveButtonPressed(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder);

struct LoadOutcome {
  bool loaded = false;  // a file was found, read and shown
  std::string path;
};
LoadOutcome OnLoadButtonPressed(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder);

// Cuts empty rows and half-columns (whole squares) off the board's edges, then saves and reloads.
// When the save is refused the board stays as it was.
SaveOutcome OnSaveAS(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder);
// The trimming step alone (on a copy that the save then writes).
void TrimBoard(EditorBoard& b);

// Writes the tray layout texts into the level file at `path` (set in place, or appended to
// "Level-Main"), after checking the edited document. Fails, writing nothing, when the file is
// missing, unreadable or would not pass the check.
Status SaveTrayLayoutToFile(const std::string& path, float groupHolderScale, const EditorBoard& b);

}  // namespace pel::editor
