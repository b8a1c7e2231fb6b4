// The game program's body: boots the engine, the UI layer and the shell's main menu, then runs either
// headless (fixed 60 fps steps, frames drawn by the software rasterizer on demand) or in an SDL window
// (real clock, or fixed steps paced to real time under --seconds), feeding scripted input through the shared
// script runner, and writes screenshots and dumps. Not responsible for parsing flags (app_options.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app_options.h"
#include "platform/base/result.h"
#include "platform/render/image.h"

namespace pel {

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Runs to the end and returns the process exit code (0 on success). A second copy of the game on the
  // same data folder is refused at start (exit status 1, with a message naming the running copy).
  int Run();

  // Ends the run the way closing the window does: the next frame gets the quit event (components hear it,
  // settings are committed), the loop ends, and tearing the game down saves the session's close time and
  // commits the settings once more; Run then returns 0 unless a script failed. SIGTERM and SIGINT take
  // this path too. Safe to call from inside a frame (a button handler).
  void RequestQuit();

  // The last drawn frame as pixels: the window's read-back, or the software rasterizer when headless.
  Result<PixelImage> Frame();
  // Both refuse a file of the game's own (inside the data folder, the settings store, the lock file).
  Status Screenshot(const std::string& file);
  Status Dump(const std::string& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pel
