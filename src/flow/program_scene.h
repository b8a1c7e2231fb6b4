// The program's start: what the game program (app/) asks of the features, all through this layer. The
// window table first, then the managers and the main menu's scene in the order the program builds them;
// the cloud file, the rewarded-video card and the level opened at start. Not responsible for the loop,
// the clock or the options (app/).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/services/rewarded_video.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/core/game_modes.h"

namespace pel {

class Engine;

// The program's main-scene part above the state and shell layers: the window table (window_table.h) and
// the cloud, start-up and menu managers with the main menu's scene. The table stays open while the scene
// is built, so a builder that registers a window the table holds is refused too. Returns the refused
// registrations (each also logged as an error; the table's test keeps the program free of them). Tests
// build the program's world with it.
std::vector<WindowClaimClash> BuildProgramMenus(Engine& engine);

// Reads the --cloud file and points the cloud client at it; without one the game stays offline.
Status UseCloudFile(const std::string& file);

// Rewarded videos from the simulated network, shown on a full-screen card with its countdown.
void UseSimulatedVideos(SimulatedVideoOutcome outcome);

// Opens the level window at `level` of `mode` once the main scene stands (the program's --mode/--level).
void OpenProgramLevel(Engine& engine, GameModes mode, int level);

// The level editor (developer mode only). Registers its scene "LevelCreater" beside the start scenes, so
// the developer panel and the editor's play button move between the editor and the game.
void RegisterEditorScene(Engine& engine);
// The program's start in the editor's scene (--editor): the start scenes and the editor's scene are
// registered, and the editor's scene is loaded instead of the loading scene; the menus come with the
// first play from the editor.
void StartEditorProgram(Engine& engine, std::function<void(Engine&)> buildMenus);

}  // namespace pel
