/*
 * Keeps one shared controller, set by Awake while none exists, and resets tournament state: the
 * instance's flags, leaderboard and score if there is one, then the kResetKeys entries in the
 * given store or the current engine's.
 */
#include "services/tournament_controller.h"

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"

namespace pel {

void TournamentController::Awake() {
  if (instance_.Get() == nullptr) instance_ = this;
}

void TournamentController::ResetTournamentdata(SettingsStore* settings) {
  if (TournamentController* t = Instance()) {
    t->IsTournamentstart = false;
    t->IsLeaderBoardFetch = false;
    t->IsTournamentComplete = false;
    t->LeaderboardList.clear();
    t->ModeScore = 0;
  }
  if (settings == nullptr) {
    if (Engine* e = Engine::Current()) settings = e->settingsStore();
  }
  if (settings == nullptr) return;
  for (std::string_view key : kResetKeys) settings->DeleteKey(key);
}

}  // namespace pel
