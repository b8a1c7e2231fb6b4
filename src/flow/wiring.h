// The one place where the features are joined: every hook and function slot through which one feature
// (or a layer below the features) reaches another is assigned here, so the wiring reads whole in one file.
// Slots a feature fills for its own use stay in that feature. Not responsible for windows (window_table.h)
// or the scene (program_scene.h).
#pragma once
#include <string>

namespace pel {

// Assigns every cross-feature hook; before the main scene is built. Idempotent (tests call it per world).
// `currency`: the --currency setting, which the consent windows' region follows before the locale's.
void WireFeatures(std::string currency = "");
// The level editor's hooks into the menu and the level window (part of WireFeatures).
void WireLevelEditor();

// The part of WireFeatures that joins the settings and achievements screens to the main menu's checks
// when they hide (the erasure notice, the badge count); test worlds of those screens call it alone.
void WireMenuChecks();

// The joins of the level window and the windows over it (results, daily, map, shops, customise, lives):
// part of WireFeatures; the level window's test worlds call it alone. Idempotent.
void WireLevelWindow();

// The part of WireFeatures that joins the leaderboard to the nickname editor; the profile editor's test
// worlds call it.
void WireNicknameEditor();

}  // namespace pel
