// The game's start: the loading scene first, then the main scene with its managers in their order
// (profile, remote configuration, session manager, then the shell's localisation and interface audio,
// then the window stack's canvas, input gate and main menu that the menu layer builds, then the
// resolution pause and safe area, then the service starter). Also connects the managers to one another.
// Not responsible for the window templates or the menus themselves.
#pragma once
#include <functional>

namespace pel {

class Engine;
class Scene;

// Builds the menu layer's part of the main scene (canvas "UICanvas", window stack, input gate, main
// menu). The menu layer hands it in, since the shell does not know the menus.
using MenuSceneBuilder = std::function<void(Engine&)>;

// Registers "LoadingScene" and "MainScene".
void RegisterStartScenes(Engine& engine, MenuSceneBuilder buildMenus);
// Registers both scenes and loads "LoadingScene": the one call the game program makes at start, after
// the engine has its settings store, UI system and screen size.
void StartGame(Engine& engine, MenuSceneBuilder buildMenus);
// The main scene's content (also for tests that skip the loading screen).
void BuildMainScene(Engine& engine, Scene& scene, const MenuSceneBuilder& buildMenus);

}  // namespace pel
