// Installs the start-up windows and the daily reward's manager (startup_windows.h).
#include "startup/startup_windows.h"

#include "platform/engine/engine.h"
#include "startup/consent_popups.h"
#include "startup/daily_reward_manager.h"
#include "startup/daily_reward_popup.h"

namespace pel {

void RegisterStartupWindows() {
  RegisterConsentWindowTemplates();
  RegisterDailyRewardWindowTemplate();
}

void AddStartupManagers(Engine& engine) {
  engine.CreateObject("DailyRewardManager")->AddComponent<DailyRewardManager>();
}

}  // namespace pel
