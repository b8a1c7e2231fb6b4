// The lives model (see life_controller.h).
#include "kit/lives/life_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/datetime.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "shell/orientation/orientation_detector.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"

namespace pel {

namespace {

constexpr const char* kTag = "LifeController";
// Bounds of the remote values: a maximum or an interval outside them keeps its default.
constexpr int kLargestMaxLives = 100;
constexpr int kLongestRefillSeconds = 7 * 86'400;

// The moment holds local wall-clock time, so its offset is taken off: 13:00 at an offset of 3600 s
// gives the ticks of 12:00. Stamps compared in this form do not shift when the device changes time
// zone.
std::int64_t UtcTicks(const DeviceMoment& m) {
  return TicksFromCivil(m.local) - m.utcOffsetSeconds * kTicksPerSecond;
}

// Takes ticks already in UTC and packs them under the Local kind. StampUtcTicks hands back the
// ticks of such a value without an offset correction, so the two must change together.
std::string EncodeUtcTicks(std::int64_t utcTicks) {
  return std::to_string(ToBinary(utcTicks, TimeKind::Local));
}

// The UTC ticks of a stored stamp; none when the text is not a packed date-time. A bare (unspecified)
// value is read as local time in the current offset, as the stored form's reader does.
std::optional<std::int64_t> StampUtcTicks(std::string_view text, const DeviceMoment& now) {
  const std::optional<std::int64_t> packed = ParseInt64(text);
  if (!packed) return std::nullopt;
  const std::optional<BinaryTime> b = FromBinary(*packed);
  if (!b) return std::nullopt;
  if (b->kind == TimeKind::Unspecified) return b->ticks - now.utcOffsetSeconds * kTicksPerSecond;
  return b->ticks;
}

}  // namespace

// The scene search lets a caller reach the controller before its Awake has run. The result is kept
// in the handle, and Awake accepts finding itself already stored there.
LifeController* LifeController::Instance() {
  if (LifeController* stored = instance.Get()) return stored;
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  if (LifeController* found = engine->FindComponent<LifeController>()) instance = found;
  return instance.Get();
}

SettingsStore* LifeController::store() const { return engine() ? engine()->settingsStore() : nullptr; }

void LifeController::Awake() {
  // A second controller destroys its own game object and returns before touching any state.
  // OnEnable and Start repeat the identity test so that such a duplicate neither subscribes nor
  // schedules the start routine.
  if (LifeController* stored = instance.Get(); stored != nullptr && stored != this) {
    engine()->Destroy(gameObject());
    return;
  }
  instance = this;
  // Must come before ReadSavedCount, which clamps the saved number to maxLivesCount.
  ReadRemoteValues();
  RefillTime = refillDurationSeconds;
  // The saved count from the start, so nothing before the start routine sees or saves a full count
  // the player does not have.
  livesCount = ReadSavedCount();
}

void LifeController::OnEnable() {
  if (instance.Get() != this) return;
  pauseSubscription_ = OrientationDetector::OnAppPauseResumeHandle.Subscribe(
      this, [this](bool pause) { OnAppPauseResumeHandle(pause); });
}

void LifeController::OnDisable() {
  OrientationDetector::OnAppPauseResumeHandle.Unsubscribe(pauseSubscription_);
  pauseSubscription_ = 0;
}

void LifeController::Start() {
  if (instance.Get() != this) return;
  Invoke("StartRoutine", kStartDelay, [this] { StartRoutine(); });
}

// Runs kStartDelay after Start and reads the remote values again, since the maximum or interval
// may differ from what Awake saw. A full saved count needs no catch-up and only gets a fresh
// stamp; a lower one goes through CalculateLifeTimersData, which also replaces the RefillTime set
// here. If that catch-up fills the count, the countdown scheduled after it stops itself on its
// first tick.
void LifeController::StartRoutine() {
  ReadRemoteValues();
  RefillTime = refillDurationSeconds;
  if (ReadSavedCount() == maxLivesCount) {
    livesCount = maxLivesCount;
    StoreLivesData();
  } else {
    CalculateLifeTimersData();
    ScheduleCountdown();  // first, so the panels the count event reaches see the countdown running
    UpdateLivesData();
  }
  Invoke("StartGame", kGameStartDelay, [this] { StartGame(); });
}

// Each value is judged separately: a maximum of 0 falls back to 5 while an interval of 600 beside
// it is still used. The lower bound of 1 on the interval matters because the catch-up divides by
// it. Without a RemoteConfig instance the fields keep what they hold.
void LifeController::ReadRemoteValues() {
  if (RemoteConfig::instance.Get() == nullptr) return;
  const RemoteConfigData& d = RemoteConfig::Data();
  const bool maxOk = d.Energy_maxLivesCount >= 1 && d.Energy_maxLivesCount <= kLargestMaxLives;
  const bool refillOk = d.Energy_refillDurationSeconds >= 1 && d.Energy_refillDurationSeconds <= kLongestRefillSeconds;
  maxLivesCount = maxOk ? d.Energy_maxLivesCount : kDefaultMaxLives;
  refillDurationSeconds = refillOk ? d.Energy_refillDurationSeconds : kDefaultRefillSeconds;
  if ((!maxOk || !refillOk) && !loggedRemote_) {
    loggedRemote_ = true;
    LogWarning(kTag, "remote lives values out of range (maximum " + std::to_string(d.Energy_maxLivesCount) +
                         ", interval " + std::to_string(d.Energy_refillDurationSeconds) + " s): defaults kept");
  }
}

int LifeController::ReadSavedCount() {
  SettingsStore* s = store();
  // With no saved count the player starts with full lives.
  if (s == nullptr || !s->HasKey(keys::livesCount)) return maxLivesCount;
  const int saved = s->GetInt(keys::livesCount, maxLivesCount);
  // A count saved under a higher maximum is cut down: 7 with a maximum of 5 reads as 5. The store
  // itself is not rewritten here.
  const int count = std::clamp(saved, 0, maxLivesCount);
  if (count != saved && !loggedCount_) {
    loggedCount_ = true;
    LogWarning(kTag, "saved lives count " + std::to_string(saved) + " out of range: " + std::to_string(count));
  }
  return count;
}

void LifeController::SaveCount() {
  if (SettingsStore* s = store()) s->SetInt(keys::livesCount, livesCount);
}

// Moving the stamp to now discards any part of an interval already waited. It therefore suits
// moments when the count is full or a life has just been credited; elsewhere SaveCount alone keeps
// the waiting time.
void LifeController::StoreLivesData() {
  SaveCount();
  if (SettingsStore* s = store()) s->SetString(keys::lastLifeRefilledTime, EncodeSessionMoment(DeviceClock::Now()));
}

void LifeController::ScheduleCountdown() {
  // A second repeat under the same name would take two seconds off RefillTime for each real one.
  if (IsInvoking(kTick)) return;
  InvokeRepeating(std::string(kTick), 1.0, 1.0, [this] { StartLifeTimer(); });
}

// Works from the saved count, not livesCount, so the count must be saved before a catch-up.
// Example with 2 lives saved, a maximum of 5, an interval of 1800 s and a stamp 4000 s old: 2
// lives are earned, 400 s remain, the count becomes 4, RefillTime 1400, and the stamp moves on
// 3600 s. A catch-up 10 s later sees 410 s and earns nothing.
void LifeController::CalculateLifeTimersData() {
  SettingsStore* s = store();
  if (s == nullptr) return;
  const int saved = ReadSavedCount();
  const DeviceMoment now = DeviceClock::Now();
  const std::int64_t nowTicks = UtcTicks(now);
  const std::string text = s->GetString(keys::lastLifeRefilledTime, "0");
  std::optional<std::int64_t> stamp = StampUtcTicks(text, now);
  if (!stamp && !loggedStamp_) {
    loggedStamp_ = true;
    LogWarning(kTag, "refill stamp '" + text + "' does not read: the refill counts from now");
  }
  // A stamp that does not read, or lies in the future (the clock was set back): refilling starts now.
  if (!stamp || *stamp > nowTicks) {
    stamp = nowTicks;
    s->SetString(keys::lastLifeRefilledTime, EncodeUtcTicks(nowTicks));
  }
  const double elapsed = static_cast<double>(nowTicks - *stamp) / static_cast<double>(kTicksPerSecond);
  const std::int64_t whole = static_cast<std::int64_t>(elapsed);
  const std::int64_t earned = std::max<std::int64_t>(0, whole / refillDurationSeconds);
  // Rounding can reach the whole interval: 1799.7 s earns no life yet but leaves a remainder of
  // 1800, so RefillTime becomes 0 and the next tick grants the life.
  double remainder = std::nearbyint(std::fmod(elapsed, static_cast<double>(refillDurationSeconds)));  // halves to even
  // The sum stays in 64 bits until it is capped, so a very long absence cannot overflow the int
  // count.
  const std::int64_t total = std::min<std::int64_t>(static_cast<std::int64_t>(saved) + earned, maxLivesCount);
  livesCount = static_cast<int>(std::clamp<std::int64_t>(total, 0, maxLivesCount));
  if (livesCount == maxLivesCount) {
    remainder = 0;
  } else if (earned >= 1) {
    // The earned intervals are spent: the stamp moves on by them, so the next catch-up counts only
    // the time after them.
    s->SetString(keys::lastLifeRefilledTime, EncodeUtcTicks(*stamp + earned * refillDurationSeconds * kTicksPerSecond));
    UpdateLivesData();
    SaveCount();
  }
  RefillTime = static_cast<int>(std::clamp<double>(refillDurationSeconds - remainder, 0, refillDurationSeconds));
  // At the maximum there is no interval in progress, so the stamp is simply set to now along with
  // saving the count.
  if (livesCount == maxLivesCount) StoreLivesData();
}

void LifeController::StartLifeTimer() {
  if (livesCount < maxLivesCount) {
    --RefillTime;
    UpdateTimer();
    if (RefillTime <= 0) {
      // Reset before the refill, because the count event makes the panels read RefillTime at once;
      // otherwise they would show 00:00 again.
      RefillTime = refillDurationSeconds;
      OnLifeRefilled(1, false);
      // Stamps the moment of this life, so a later catch-up does not grant it a second time.
      StoreLivesData();
    }
  } else if (IsInvoking(kTick)) {
    CancelInvoke(kTick);
    UpdateLivesData();
  }
}

void LifeController::UpdateTimer() {
  if (!OnLifeTimerUpdateEvent.HasListeners() || livesCount >= maxLivesCount) return;
  OnLifeTimerUpdateEvent.Raise(CountdownText(RefillTime));
}

// 1799 gives "29:59", and the longest interval accepted from remote values, 604800 s, gives
// "10080:00". The buffer has room for the minutes of any int.
std::string LifeController::CountdownText(int seconds) {
  seconds = std::max(0, seconds);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

void LifeController::UpdateLivesData() {
  if (!OnLifeCountUpdatedEvent.HasListeners()) return;
  OnLifeCountUpdatedEvent.Raise(livesCount, livesCount >= maxLivesCount);
}

bool LifeController::ReduceLife(int count) {
  (void)count;  // one life per spend, whatever is asked
  if (livesCount <= 0) return false;
  // Only a spend from full starts a new interval; a spend from 3 of 5 leaves the running countdown
  // and its stamp alone. The full count stored here is overwritten by SaveCount below.
  if (livesCount >= maxLivesCount) {
    livesCount = maxLivesCount;
    StoreLivesData();  // the refill clock starts here
    ScheduleCountdown();
  }
  // While an infinite-energy window runs the spend succeeds without lowering the count. If that
  // leaves it full, the countdown just scheduled stops on its next tick.
  if (CheckForInfiniteEnergyTimer() <= 0) --livesCount;
  UpdateLivesData();
  SaveCount();
  return true;
}

void LifeController::OnLifeRefilled(int count, bool isAutoRefilled) {
  (void)isAutoRefilled;
  if (count <= 0) {
    LogWarning(kTag, "a refill of " + std::to_string(count) + " lives adds nothing");
    return;
  }
  if (livesCount < maxLivesCount) {
    // Comparing with the free room avoids adding first, so a huge count cannot overflow. At 3 of 5
    // a refill of 2 fills up and stops the countdown, while a refill of 1 gives 4 and lets the
    // current interval run on.
    if (count >= maxLivesCount - livesCount) {
      livesCount = maxLivesCount;
      CancelInvoke(kTick);
      RefillTime = refillDurationSeconds;
    } else {
      livesCount += count;
    }
  } else {
    RefillTime = refillDurationSeconds;
  }
  UpdateLivesData();
  SaveCount();
}

void LifeController::RefillLifeOnInfiniteEnergy() {
  livesCount = maxLivesCount;
  UpdateLivesData();
  SaveCount();
}

std::int64_t LifeController::GetCurrentTimeStamp() {
  const DeviceMoment now = DeviceClock::Now();
  return UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds;
}

// Not a pure query: an expired window is written back as "ended". With a pause mark of 990 and an
// end of 1600, a clock of 1200 gives 400, while 980 or 1601 ends the window. At exactly 1600 the
// result is 0, which callers treat as not running. A missing or unreadable end counts as 0 and so
// ends the window.
float LifeController::CheckForInfiniteEnergyTimer() {
  SettingsStore* s = store();
  if (s == nullptr || s->GetString(keys::InfinteEnergyTimerState) != "started") return -1;
  const std::int64_t now = GetCurrentTimeStamp();
  const std::int64_t pauseMark = ParseInt64(s->GetString(keys::InfinteEnergyPauseTimer)).value_or(0);
  const std::int64_t end = ParseInt64(s->GetString(keys::InfinteEnergyEndTimer)).value_or(0);
  if (now >= pauseMark && end >= now) return static_cast<float>(end - now);
  s->SetString(keys::InfinteEnergyTimerState, "ended");  // run out, or the clock was set back past the pause
  return -1;
}

void LifeController::OnAppPauseResumeHandle(bool pause) {
  // Until StartGame has run, pause and resume are ignored and the start routine alone does the
  // catch-up.
  if (!isGameStart) return;
  SettingsStore* s = store();
  if (pause) {
    // The mark is set 10 s before the pause, so a clock that moves back by up to that much does
    // not end the window.
    if (s != nullptr && s->GetString(keys::InfinteEnergyTimerState) == "started")
      s->SetString(keys::InfinteEnergyPauseTimer, std::to_string(GetCurrentTimeStamp() - 10));
    // The stamp is left alone, so foreground waiting counts too: 600 s before the pause and 1500 s
    // during it make 2100 s, which is one life and 300 s towards the next at an interval of 1800.
    SaveCount();
  } else {
    CalculateLifeTimersData();
    UpdateLivesData();
    ScheduleCountdown();
  }
}

}  // namespace pel
