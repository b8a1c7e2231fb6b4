// The editor's scene "LevelCreater" (landscape): the board in the middle, the top panel with its page
// selector and pages (level, obstacle counts, obstacle swatches, block priorities), the message line,
// the size and stamp fields with the board buttons on the left, the 34 tool switches on the right, the
// colour swatches along the bottom, the tray layout panel and the folder chooser (both hidden).
#pragma once

namespace pel {
class Engine;
class Scene;
}  // namespace pel

namespace pel::editor {

class LevelCreater;

// Builds the scene's content; returns the editor.
LevelCreater* BuildLevelCreaterScene(Engine& engine);
// Registers the scene "LevelCreater" with the engine.
void RegisterLevelCreaterScene(Engine& engine);

}  // namespace pel::editor
