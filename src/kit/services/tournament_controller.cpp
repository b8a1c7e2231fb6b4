/*
 * Clears tournament state and answers requests for the leaderboard. The reset has two independent
 * halves, the live controller's fields and the stored keys, so either one may be absent. A
 * leaderboard request reads the profile during the call but acts on it later, through an invoke on
 * the window stack.
 */
#include "kit/services/tournament_controller.h"

#include "platform/engine/engine.h"
#include "platform/base/log.h"
#include "platform/storage/settings_store.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/user_profile.h"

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

void TournamentController::LeaderBoardCalled() {
  UserProfile* p = UserProfile::instance.Get();
  // A missing profile gives an empty name, so the nickname branch wins before the connection is
  // considered.
  const std::string name = p && p->userProfileData() ? p->userProfileData()->_UserNickName : "";
  const bool named = !name.empty() && name != "NA";
  const bool online = p && p->isInternetAvailable();
  // Often asked while a window closes: the next window opens once that closing is over.
  StackManager* stack = StackManager::Instance();
  if (!stack) return;
  // The two answers are captured by value because the lambda runs after this function has
  // returned; the stack is looked up again there.
  stack->Invoke("LeaderBoardCalled", 0, [named, online] {
    if (!named) {
      if (openNicknameEditor) openNicknameEditor();
    } else if (!online) {
      if (StackManager* s = StackManager::Instance()) s->SpawnUIScreen("ConnectionLostPopup", false, true);
    } else {
      Log("TournamentController", "the tournament leaderboard is not part of this build");
    }
  });
}

}  // namespace pel
