// The game program `pelmora`: reads the command line and runs the game (game_app.h); --help lists the flags.
#include <cstdio>
#include <string>
#include <vector>

#include "app_options.h"
#include "game_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = pel::ParseAppOptions(args);
  if (!options.ok()) {
    std::fprintf(stderr, "pelmora: %s\n", options.error().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(pel::AppHelpText().c_str(), stdout);
    return 0;
  }
  pel::GameApp app(std::move(*options));
  return app.Run();
}
