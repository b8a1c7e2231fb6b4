// The in-level display's part of the "Gameplay" window template, and the windows it opens.
#pragma once

namespace pel {

class GameObject;
class Gameplay;

// Builds, in the window's normal-play panels: the coin button with the balance and the clock face
// (under the top panel), and the power buttons, the video button and the theme button (along the
// bottom in portrait, down the left side in landscape); adds GamePlayUI to the window.
void BuildLevelDisplay(GameObject& window, Gameplay& gameplay);

// Registers "PausePopup". The notices, shops and customise windows the display opens are their owners'
// rows of the program's window table (flow/window_table.cpp), beside the level window's.
void RegisterLevelDisplayWindows();

}  // namespace pel
