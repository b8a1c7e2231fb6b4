// The program's --dump output: the window stack (top first, from the shell's stack), what is heard (the
// sound and music switches, the music and effects sources), the player's progress and the object tree with names, active
// flags, screen rectangles and texts (from the UI layer), as JSON.
// Not responsible for writing files atomically or for what the windows contain.
#pragma once

#include <nlohmann/json.hpp>

namespace pel {

class Engine;

// {"frame", "time", "screen": [w, h], "topWindow", "windows": [...], "audio", "player", "objects": [...]};
// "player": {"coins", "lastUnlockLevel", "classicLastUnlockLevel", "expertLastUnlockLevel",
// "masterLastUnlockLevel", "currentLevel", "stars"} (the saved progress), null without a profile;
// "audio": {"soundOn", "musicOn", "music", "effects"}, each source {"clip" (name or null), "playing",
// "volume", "loop", "lastOneShots": the names of its last five one-shots, oldest first} or null when
// there is no interface audio yet; each object:
// {"name", "activeSelf", "active", "rect": [x, y, w, h] (screen pixels, origin bottom-left; objects with a
// rect transform), "text" (objects with a text), "children": [...]}.
nlohmann::json BuildFrameDump(const Engine& engine);

}  // namespace pel
