// The stand-in windows opened from the menus (stand_in_windows.h).
#include "menus/stand_in_windows.h"

#include <string>

#include "platform/base/log.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

// Builds simple windows from one table of names and text ids and hands each to the window
// templates as a builder function. One entry point fills in names that have no builder yet, the
// other registers exactly the names it is given. A built window's close button passes the tap gate
// first, so a refused tap schedules no closing.
void StandInWindow::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

struct StandIn {
  const char* window;
  const char* title;
  const char* line;
};

constexpr StandIn kStandIns[] = {
    {"AchievementScreen", "txt_standInAchievements", "txt_standInAchievementsLine"},
    {"SettingsPopup", "txt_standInSettings", "txt_standInSettingsLine"},
    {"EditProfilePopup", "txt_standInProfile", "txt_standInProfileLine"},
    {"MoreGamesMainMenu", "txt_standInMoreGames", "txt_standInMoreGamesLine"},
    {"MoreGamesOfflineFinal", "txt_standInMoreGames", "txt_standInMoreGamesOfflineLine"},
    {"opponentFindScreen", "txt_standInOpponent", "txt_standInOpponentLine"},
    {"UnlockMultiplayer", "txt_standInUnlockMatch", "txt_standInUnlockMatchLine"},
    {"DailyChallenge", "txt_dailyChallenge", "txt_standInDailyLine"},
    {"ClassicModeHelpPopup", "txtClassicCaps", "txt_classicModeHelp"},
    {"ExpertModeHelpPopup", "txt_RotateCap", "txt_expertModeHelp"},
};

// The returned pointer owns the whole tree; `window` is a plain pointer into it, added before the
// button because the button's handler is bound to it. Only the message wraps, so a title has to
// fit its 460 width on one line.
std::unique_ptr<GameObject> BuildStandIn(const StandIn& s, const std::string& name) {
  auto root = MakeWindowTemplate(name);
  StandInWindow* window = root->AddComponent<StandInWindow>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 420}, popup::kPanel);
  AddTextById(content, "txt_title", s.title, {460, 70}, {0, 140}, 42);
  AddTextById(content, "txt_message", s.line, {440, 160}, {0, 10}, 28)->wrap = true;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -140}, popup::kStop)
      ->BindTemplate(window, &StandInWindow::OnCloseButtonPressed);
  return root;
}

}  // namespace

void RegisterStandInWindowTemplates() {
  // A window whose own screen is already registered keeps it.
  for (const StandIn& s : kStandIns) {
    if (WindowTemplates::Has(s.window)) continue;
    // The lambda copies the entry, so the builder does not depend on the loop's reference; the
    // copied pointers refer to string literals, which live as long as the program.
    WindowTemplates::Register(s.window, [s](const std::string& name) { return BuildStandIn(s, name); });
  }
}

void RegisterStandInWindows(std::span<const std::string_view> windows) {
  for (std::string_view window : windows) {
    const StandIn* found = nullptr;
    for (const StandIn& s : kStandIns) {
      if (window == s.window) found = &s;
    }
    if (found == nullptr) {
      // An unknown name costs only its own window: the loop goes on with the remaining names.
      LogError("StandInWindow", "no stand-in for '" + std::string(window) + "'");
      continue;
    }
    const StandIn s = *found;
    // Unlike RegisterStandInWindowTemplates, this makes no check for an existing builder, so the
    // caller's list decides.
    WindowTemplates::Register(s.window, [s](const std::string& name) { return BuildStandIn(s, name); });
  }
}

}  // namespace pel
