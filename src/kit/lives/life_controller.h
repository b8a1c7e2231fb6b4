// Lives: the count a multiplayer match costs, refilled one per interval while below the maximum. A
// one-second countdown runs in the foreground; after a pause or a restart a catch-up recomputes the
// count and the countdown from the saved stamp. Elapsed time is measured between UTC instants (a
// daylight-saving change moves no life); a stamp in the future (the device clock set back) is re-based
// to now; lives earned by a catch-up move the stamp on by their intervals, so a later catch-up does not
// count them again. The count events feed the lives panels and the refill popup.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class SettingsStore;

namespace keys {
inline constexpr std::string_view livesCount = "livesCount";
inline constexpr std::string_view lastLifeRefilledTime = "lastLifeRefilledTime";
inline constexpr std::string_view InfinteEnergyTimerState = "InfinteEnergyTimerState";
inline constexpr std::string_view InfinteEnergyPauseTimer = "InfinteEnergyPauseTimer";
inline constexpr std::string_view InfinteEnergyEndTimer = "InfinteEnergyEndTimer";
}  // namespace keys

class LifeController : public ComponentT<LifeController> {
 public:
  static constexpr int kDefaultMaxLives = 5;
  static constexpr int kDefaultRefillSeconds = 1800;
  static constexpr double kStartDelay = 1.7;   // remote configuration has its cached values by then
  static constexpr double kGameStartDelay = 2.0;  // after the start routine: pause and resume count

  // The controller in the scene: the stored one, else the first found (kept); null when none exists.
  static inline Handle<LifeController> instance;
  static LifeController* Instance();

  // The countdown text ("mm:ss"), raised each tick while below the maximum.
  static inline Event<const std::string&> OnLifeTimerUpdateEvent;
  // The count and whether it is at the maximum.
  static inline Event<int, bool> OnLifeCountUpdatedEvent;

  int livesCount = kDefaultMaxLives;
  int maxLivesCount = kDefaultMaxLives;
  int refillDurationSeconds = kDefaultRefillSeconds;
  int RefillTime = kDefaultRefillSeconds;  // seconds to the next life
  bool isGameStart = false;

  // Spends one life (the argument is not used). False, with nothing changed, at 0 lives.
  bool ReduceLife(int count = 1);
  // Adds lives up to the maximum (the flag is not used); a count of 0 or less adds nothing.
  void OnLifeRefilled(int count, bool isAutoRefilled);
  // Raises the count event (when anyone listens).
  void UpdateLivesData();
  // Seconds left of an infinite-energy window, or -1 when none runs.
  float CheckForInfiniteEnergyTimer();
  void RefillLifeOnInfiniteEnergy();
  // Saves the count and stamps now.
  void StoreLivesData();
  // The catch-up from the saved count and stamp.
  void CalculateLifeTimersData();
  // One tick of the countdown.
  void StartLifeTimer();
  // Raises the countdown text (when anyone listens and the count is below the maximum).
  void UpdateTimer();
  // Whole seconds since 1970-01-01 00:00 UTC from the device clock.
  static std::int64_t GetCurrentTimeStamp();
  void StartGame() { isGameStart = true; }
  void OnAppPauseResumeHandle(bool pause);

  bool countdownScheduled() const { return IsInvoking(kTick); }
  // "mm:ss" of whole minutes (all their digits) and seconds; negative counts as 0.
  static std::string CountdownText(int seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  static constexpr std::string_view kTick = "StartLifeTimer";
  void ReadRemoteValues();
  int ReadSavedCount();
  void ScheduleCountdown();
  void SaveCount();
  void StartRoutine();
  SettingsStore* store() const;

  SubscriptionId pauseSubscription_ = 0;
  bool loggedRemote_ = false;
  bool loggedCount_ = false;
  bool loggedStamp_ = false;
};

}  // namespace pel
