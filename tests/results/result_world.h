// A level window world that plays small levels to their level-complete popup: the real "Gameplay"
// template, the result windows, the menus' windows, a remote record of the test's own, an online device
// and a simulated video service without a card (a video closes on the next frame).
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "gameplay/level_window_world.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "kit/popups/result_flow.h"
#include "results/gift/gift_reward_popup.h"
#include "results/level_complete/level_completed_popup.h"
#include "state/config/remote_config.h"
#include "state/levels/user_profile_level_choice.h"
#include "state/session/ads_attempt_counter.h"

namespace pel::test {

inline const char* LevelFolder(GameModes mode, int level) {
  switch (mode) {
    case GameModes::ExpertMode: return "RotateLevels";
    case GameModes::MasterMode: return "MasterLevels";
    case GameModes::DailyChallangeMode: return level == 1 ? "DailyChallangeLevels/1" : level == 2 ? "DailyChallangeLevels/2" : "DailyChallangeLevels/3";
    default: return "Levels";
  }
}

class ResultWorld {
 public:
  explicit ResultWorld(int width = 540, int height = 960) : w(width, height) {
    DeviceNetwork::SetInternetAvailable(true);
    GoogleAdMobController::ResetForTests();
    InterstitialAdsManager::requests.clear();
    GameObject* holder = w.engine.CreateObject("RemoteConfig");
    holder->SetActive(false);
    remote = holder->AddComponent<RemoteConfig>();
    RemoteConfig::instance = remote;
    // The Master levels the Master promotion leads to.
    for (int n = 1; n <= 3; ++n) w.PersistentLevel("MasterLevels", std::to_string(n), WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  }
  ~ResultWorld() {
    RemoteConfig::instance = Handle<RemoteConfig>();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
    GoogleAdMobController::ResetForTests();
  }
  RemoteConfigData& Remote() { return remote->remoteConfigData; }

  // Plays `level` of `mode` (a two-group board, its first daily puzzle for the daily challenge) to its
  // popup; null when the popup did not open.
  LevelCompletedPopupAB* Complete(int level, GameModes mode = GameModes::ClassicMode) {
    const int file = mode == GameModes::DailyChallangeMode ? 1 : level;
    // This level and the next one (Next loads it into the same window).
    for (int n : {file, file + 1})
      w.PersistentLevel(LevelFolder(mode, level), std::to_string(n), WriteLevelFile(BoardContent({"02:aa 13:bb"})));
    g = w.Open(level, mode);
    if (!g || !w.WaitReady(g)) return nullptr;
    Place(w, g, 0);
    Place(w, g, 1);
    g->checkLevelCompleted();
    if (!w.RunUntil([&] { return w.Top() == "LevelCompletedPopupAB"; }, 4)) return nullptr;
    return LevelCompletedPopupAB::Instance();
  }
  // Until the reveal sequence has shown its buttons and the input gate is open.
  bool Settle() {
    return w.RunUntil([] {
      LevelCompletedPopupAB* p = LevelCompletedPopupAB::Instance();
      return p && p->coinsAnnounced() && p->NextBlueBtn->activeSelf() && p->NextBlueBtn->localScale().x > 0.99f &&
             InputController::canInput();
    }, 8);
  }
  int Coins() { return w.profile->GetTotalCoin(); }
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (GameObject* o : w.stack->WindowsTopFirst()) names.push_back(o->name());
    return names;
  }

  LevelWindowWorld w;
  RemoteConfig* remote = nullptr;
  Gameplay* g = nullptr;
};

}  // namespace pel::test
