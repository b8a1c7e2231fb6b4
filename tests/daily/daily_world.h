// The result windows' level world with the daily windows registered: a device clock the test sets (it
// runs on with the harness, one hour ahead locally, and jumps when told), daily puzzles 1 to 3 of each
// difficulty in the persistent folder, the daily window opened from the main menu, and taps by object.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daily/daily_challenge.h"
#include "daily/daily_popups.h"
#include "daily/daily_rules.h"
#include "platform/base/datetime.h"
#include "results/result_world.h"
#include "shell/windows/window_templates.h"
#include "state/session/session_manager.h"
#include "support/ui_harness.h"

namespace pel::test {

class DailyWorld {
 public:
  // 2026-03-28 12:00 UTC.
  static constexpr std::int64_t kStartUtc = 1'774'699'200LL * kMicrosPerSecond;

  explicit DailyWorld(int width = 540, int height = 960) : r(width, height) {
    DeviceClock::Set([this] { return Moment(); });
    // The main menu's start may have opened a daily window on the clock of before this one: none is open
    // now; and its end-of-window reminder (3 s after the start) stays away from these tests' windows.
    store().DeleteKey("Dailypuzzle_Timer");
    store().SetInt("Remaining1hour_Dp", 1);
    RegisterDailyWindowTemplates();
    const std::vector<std::vector<std::string>> boards = {
        {"02:aa 13:ab", "13:bb 02:ab"}, {"0.:a. .2:.a 13:bb", "13:ab .. 02:ab"}, {"02:aa 13:ab ..", "13:bb 02:cc 13:cc", ".. 13:dd 02:dd"}};
    for (int d = 1; d <= 3; ++d)
      for (int n = 1; n <= 3; ++n)
        r.w.PersistentLevel("DailyChallangeLevels/" + std::to_string(d), std::to_string(n),
                            WriteLevelFile(BoardContent(boards[static_cast<std::size_t>(d - 1)])));
  }
  ~DailyWorld() { DeviceClock::Set(nullptr); }

  DeviceMoment Moment() const {
    const std::int64_t utc = kStartUtc + r.w.harness.now() + moved;
    return DeviceMoment{CivilFromUnixMicros(utc + offsetSeconds * kMicrosPerSecond), offsetSeconds};
  }
  CivilTime UtcNow() const { return CivilFromUnixMicros(kStartUtc + r.w.harness.now() + moved); }
  // The window began `seconds` ago (whole seconds of the clock).
  void WindowBegan(std::int64_t secondsAgo) {
    CivilTime start = UtcNow();
    start.subTicks = 0;
    store().SetString("Dailypuzzle_Timer", FormatGeneralDate(AddSeconds(start, -secondsAgo)));
  }
  void Played(int d) { store().SetString(DailyPlayedKey(d), "1"); }

  // "DailyChallenge" opened over the main menu, settled (its entry over, the input gate open).
  DailyChallenge* Open() {
    GameObject* w = r.w.stack->SpawnUIScreen("DailyChallenge", false, true);
    if (w == nullptr) return nullptr;
    EXPECT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 3, "the input gate"));
    r.w.Advance(0.6);
    return w->GetComponent<DailyChallenge>();
  }
  template <class T>
  T* OpenPopup(const char* name) {
    GameObject* w = r.w.stack->SpawnUIScreen(name, false, true);
    if (w == nullptr) return nullptr;
    EXPECT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 3, "the input gate"));
    r.w.Advance(0.6);
    return w->GetComponent<T>();
  }

  static std::string PathOf(const GameObject* o) {
    std::string path;
    for (; o != nullptr; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
  }
  // A real tap on the object's centre (failing when something else would take it).
  ::testing::AssertionResult TapOn(const GameObject* o) {
    if (o == nullptr) return ::testing::AssertionFailure() << "no object to tap";
    return Tap(r.w.harness, PathOf(o));
  }
  ::testing::AssertionResult TapOn(const Handle<GameObject>& o) { return TapOn(o.Get()); }

  static bool Shown(const Handle<GameObject>& o) { return o.Get() && o->activeInHierarchy(); }
  SettingsStore& store() { return *r.w.store; }
  std::string Top() const { return r.w.Top(); }

  ResultWorld r;
  std::int64_t offsetSeconds = 3600;
  Micros moved = 0;
};

}  // namespace pel::test
