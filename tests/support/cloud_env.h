// Where the tests find the local cloud that scripts/test.sh starts (tools/cloud-emulators): the game's
// cloud file of the normal mode, the stand-in's address for each fault mode, and the folder of the node
// tools. Empty when the local cloud is not running; the tests that need it then skip with that reason.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pel::test {

inline std::string EnvOr(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// The folder of tools/cloud-emulators when its npm packages are installed, else "".
inline std::string CloudToolsDir() {
  std::string dir = EnvOr("PELMORA_CLOUD_TOOLS", std::string(PELMORA_SOURCE_DIR) + "/tools/cloud-emulators");
  return std::filesystem::exists(dir + "/node_modules/@smithy/signature-v4") ? dir : "";
}

// The --cloud file of the running local cloud, or "".
inline std::string CloudFile() { return EnvOr("PELMORA_CLOUD_FILE"); }

// "http://127.0.0.1:PORT" of the stand-in in mode "NORMAL", "ERROR", "SLOW", "HANG" or "SHORT", or "".
inline std::string StandIn(const std::string& mode) { return EnvOr(("PELMORA_CLOUD_STANDIN_" + mode).c_str()); }

inline constexpr const char* kNoLocalCloud = "the local cloud is not running (scripts/test.sh starts it)";

}  // namespace pel::test
