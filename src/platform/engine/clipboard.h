// The system clipboard as the game sees it: a text put there and read back. A platform front end
// installs its own clipboard (the SDL window's); without one (headless runs and tests) the text is
// kept in memory, so a copy can still be read back.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace pel {

class Clipboard {
 public:
  // What the front end installs; both unset: the in-memory clipboard.
  struct Backend {
    std::function<bool(const std::string&)> set;         // false when the system refused the text
    std::function<std::optional<std::string>()> get;     // none when the system clipboard cannot be read
  };
  static void Install(Backend backend);

  // Puts `text` on the clipboard; false (logged) when the system clipboard refused it. The in-memory
  // copy always takes it.
  static bool SetText(const std::string& text);
  // The clipboard's text: the system's when it can be read, else the last text set here.
  static std::string Text();
  // Removes the backend and the in-memory text (tests).
  static void ResetForTests();
};

}  // namespace pel
