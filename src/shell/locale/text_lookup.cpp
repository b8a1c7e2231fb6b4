// Built-in English texts of the shell's templates and the replaceable lookup (text_lookup.h).
#include "shell/locale/text_lookup.h"

#include <utility>

namespace pel {
namespace {

struct Entry {
  std::string_view id;
  std::string_view text;
};

constexpr Entry kEnglish[] = {
    {"txt_quitTitle", "Quit"},
    {"txt_quitMessage", "Do you really want to quit the game?"},
    {"txt_yes", "Yes"},
    {"txt_no", "No"},
    {"txt_gameTitle", "Pelmora"},
    {"txt_play", "Play"},
    {"txt_pause", "Pause"},
    {"txt_pausedTitle", "Paused"},
    {"txt_resume", "Resume"},
    {"txt_home", "Home"},
    {"txt_level", "Level"},
    {"txt_resolutionAlert", "Please rotate your device or resize the window"},
};

TextLookup& Slot() {
  static TextLookup lookup;
  return lookup;
}

}  // namespace

std::string BuiltInEnglishText(std::string_view id) {
  for (const Entry& e : kEnglish) {
    if (e.id == id) return std::string(e.text);
  }
  return "";
}

std::string TextForId(std::string_view id) {
  if (Slot()) return Slot()(id);
  return BuiltInEnglishText(id);
}

void SetTextLookup(TextLookup lookup) { Slot() = std::move(lookup); }

}  // namespace pel
