// The key of the game's encrypted text files, taken from the build setting PELMORA_DATA_KEY (a CMake cache
// variable). The key is never logged or shown; callers pass it straight to the cipher.
#pragma once
#include <string_view>

namespace pel {

// The 32 bytes of the configured key.
std::string_view DataKey();

}  // namespace pel
