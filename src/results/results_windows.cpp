// The level results' window registry (results_windows.h).
#include "results/results_windows.h"

#include "results/failed/level_failed_popup.h"
#include "results/gift/gift_reward_popup.h"
#include "results/level_complete/level_completed_popup.h"
#include "results/rescue/rescue_time_popup.h"
#include "results/small/small_popups.h"

namespace pel {

// The small group, for one, only hands builders to WindowTemplates under their names, so no window
// opens here. A new group of result windows needs its call here.
void RegisterResultWindows() {
  RegisterLevelCompletedWindows();
  RegisterGiftWindows();
  RegisterSmallResultWindows();
  RegisterLevelFailedWindows();
  RegisterRescueWindows();
}

}  // namespace pel
