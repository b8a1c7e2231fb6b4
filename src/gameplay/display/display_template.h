// The in-level display's part of the "Gameplay" window template, and the windows it opens.
#pragma once

namespace pel {

class GameObject;
class Gameplay;

// Builds, in the window's normal-play panels: the coin button with the balance and the clock face
// (under the top panel), and the power buttons, the video button and the theme button (along the
// bottom in portrait, down the left side in landscape); adds GamePlayUI to the window.
void BuildLevelDisplay(GameObject& window, Gameplay& gameplay);

// Registers "PausePopup" and the stand-in popups the display opens.
void RegisterLevelDisplayWindows();

}  // namespace pel
