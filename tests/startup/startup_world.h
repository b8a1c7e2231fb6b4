// A headless world for the main menu's start-up popups: the level window world (main scene shell,
// profile, menu) with the start-up windows and the daily reward's manager installed, plain windows of
// our own under the names of the daily-challenge windows the menu opens, and a device clock the test
// sets (it runs on with the harness). The menu's own start has run and its 3 s calls are past, with
// the per-run list emptied, so a test sets the keys it needs and runs the chain itself.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consent/consent_windows.h"
#include "flow/start_popup_chain.h"
#include "gameplay/level_window_world.h"
#include "menus/main_menu.h"
#include "platform/anim/anim_system.h"
#include "platform/base/datetime.h"
#include "platform/services/rewarded_video.h"
#include "platform/services/facebook_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "startup/daily_reward_manager.h"
#include "startup/daily_reward_popup.h"
#include "startup/startup_windows.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/session/session_manager.h"

namespace pel::test {

inline void RegisterTestWindow(const std::string& name) {
  WindowTemplates::Register(name, [](const std::string& n) {
    auto root = MakeWindowTemplate(n);
    AddMainContent(root.get(), {300, 200}, Color::White(), false);
    return root;
  });
}

class StartupWorld {
 public:
  // 2026-06-15 10:00 local time, two hours ahead of UTC.
  static constexpr CivilTime kStart{2026, 6, 15, 10, 0, 0, 0};
  static constexpr std::int64_t kOffset = 7200;

  explicit StartupWorld(int width = 540, int height = 960) : w(width, height) {
    // A player who has answered the consent questions (the consent tests take the answers away). The
    // menu's start in the world's first frame saw a fresh store: the consent window it opened (once an
    // earlier world registered it) is closed again.
    w.store->SetInt(keys::GDPRPopup, 1);
    w.store->SetInt(keys::PersonalizeOfferAcceptSet, 1);
    w.Step();
    if (w.Top() == "GDPRPopup") w.stack->OnBackButtonPressed(true);
    w.profile->IsGdprDone = true;
    DeviceClock::Set([this] { return Now(); });
    // The menu's start opened the daily window on the clock of before: it opens again now.
    w.store->DeleteKey(keys::Dailypuzzle_Timer);
    w.profile->Daily_Puzzle_timer();
    FacebookManager::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
    GoogleAdMobController::ResetForTests();
    AddStartupManagers(w.engine);
    RegisterStartupWindows();
    RegisterConsentWindows();
    // The program's wiring of the consent windows to the menu's first level.
    ConsentHooks::displayHelpTipsAfter = [](double seconds) {
      if (MainMenu* menu = MainMenu::Instance())
        menu->Invoke("OnDisplayHelpTips", seconds, [h = Handle<MainMenu>(menu)] {
          if (MainMenu* m = h.Get()) m->OnDisplayHelpTips();
        });
    };
    for (const char* n : {"DailyChallengeEnable", "DailyChallengeDisable", "DailyChallenge", "ConnectionLostPopup"})
      RegisterTestWindow(n);
    menu = MainMenu::Instance();
    // The program's start-up popup chain (the menu's start, before it, is past: the tests run it).
    chain = AddStartPopupChain(w.engine);
    manager = DailyRewardManager::Instance();
    w.Advance(3.3);
    chain->PopUpShowInSessionList.clear();
  }
  ~StartupWorld() {
    ConsentHooks::displayHelpTipsAfter = nullptr;
    DeviceClock::Set(nullptr);
    DailyRewardPopup::Roll = nullptr;
    FacebookManager::ResetForTests();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
    GoogleAdMobController::ResetForTests();
    DailyRewardManager::instance = Handle<DailyRewardManager>();
    RemoteConfig::instance = Handle<RemoteConfig>();
    Constants::IsFacebookAvailable = true;
  }

  // The device moment: the set local time plus the harness's time since the clock was last set.
  DeviceMoment Now() const {
    const auto since = static_cast<std::int64_t>((w.harness.now() - setAt) / kMicrosPerSecond);
    return DeviceMoment{AddSeconds(local, since), kOffset};
  }
  void SetLocal(const CivilTime& t) {
    local = t;
    setAt = w.harness.now();
  }
  std::string Top() const { return w.Top(); }
  // The remote values in use (a component that never wakes, so nothing is fetched).
  RemoteConfigData& Remote() {
    if (!RemoteConfig::instance.Get()) {
      GameObject* holder = w.engine.CreateObject("RemoteConfig");
      holder->SetActive(false);
      RemoteConfig::instance = holder->AddComponent<RemoteConfig>();
    }
    return RemoteConfig::instance.Get()->remoteConfigData;
  }
  std::vector<std::string> List() const { return chain->PopUpShowInSessionList; }

  LevelWindowWorld w;
  AnimSystem anim{w.engine};
  MainMenu* menu = nullptr;
  StartPopupChain* chain = nullptr;
  DailyRewardManager* manager = nullptr;
  CivilTime local = kStart;
  Micros setAt = 0;
};

}  // namespace pel::test
