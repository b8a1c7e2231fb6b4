// A restart right after a purchase: a child process builds the level window's world on a folder, makes
// one purchase (or is paid one cloud coin grant) and is killed in the frame the purchase happens in (once
// its update has run, before the frame's end writes the settings that are still pending), or at one of
// the storage's writes, as if the program were killed there. A new world on the same folder must find the
// coins and what they bought exactly once: no spend without its grant, no grant twice, no grant without
// its spend.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "daily/daily_challenge.h"
#include "daily/daily_rules.h"
#include "gameplay/level_window_world.h"
#include "gameplay/window/gameplay.h"
#include "kit/lives/life_controller.h"
#include "platform/base/prng.h"
#include "platform/services/device_network.h"
#include "platform/storage/files.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "shell/windows/input_controller.h"
#include "shops/power_shop_popup.h"
#include "state/config/remote_config.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

// Kills its own process in the late update of the first frame in which `changed` holds: after that
// frame's timers and events, before its end-of-frame work and its settings commit.
class KillWhenChanged : public ComponentT<KillWhenChanged> {
 public:
  std::function<bool()> changed;
  void LateUpdate() override {
    if (changed && changed()) ::raise(SIGKILL);
  }
};

// What a purchase is measured by: the coins, the lives, the hint count and the daily Medium puzzle's
// coin unlock.
struct Holdings {
  int coins = 0;
  int lives = 0;
  int hints = 0;
  bool medium = false;
  bool operator==(const Holdings&) const = default;
};

Holdings Read(test::LevelWindowWorld& w) {
  LifeController* lives = LifeController::Instance();
  return {w.profile->GetTotalCoin(), lives ? lives->livesCount : -1, w.profile->GetPowerCount(GameDataType::MagnetPower),
          DailyMediumPaid(*w.store)};
}

void PrintTo(const Holdings& h, std::ostream* os) {
  *os << h.coins << " coins, " << h.lives << " lives, " << h.hints << " hints" << (h.medium ? ", Medium unlocked" : "");
}

struct Purchase {
  const char* name;
  const char* window;  // opened on the menu ("Gameplay": level 1 opened); none for a cloud grant
  int type;            // the power shop's power (hint shop)
  const char* button;  // under the window's "SafeArea/MainContent"; "coin2_btn": the daily window's coin unlock
  Holdings before;
  Holdings after;
  int grant = 0;  // with no window: the coins of a cloud grant paid here (the claim on the row follows it)
};

// The purchases and the grant every kill test goes through.
const Purchase kPurchases[] = {
    {"a hint pack for coins", "PowerShopPopup", 1, "row_1/btn-buy", {1000, 5, 2}, {850, 5, 3}},
    {"the lives refilled by coins", "LifeRefillPopup", 0, "btnCoins", {450, 1, 0}, {250, 5, 0}},
    {"the daily Medium puzzle unlocked by coins", "DailyChallenge", 0, "coin2_btn", {300, 5, 0}, {275, 5, 0, true}},
    {"a cloud coin grant", nullptr, 0, nullptr, {40, 5, 0}, {1040, 5, 0}, 1000},
    {"a power refilled by coins in a level", "Gameplay", 0, nullptr, {100, 5, 0}, {85, 5, 1}},
};

GameObject* PurchaseButton(GameObject* window, const Purchase& p) {
  if (std::string_view(p.button) == "coin2_btn") {
    auto* daily = window->GetComponent<DailyChallenge>();
    return daily ? daily->coin2_btn.Get() : nullptr;
  }
  return window->Find(std::string("SafeArea/MainContent/") + p.button);
}

// Exit codes of a child that did not reach its kill.
enum ChildFault { kNoWindow = 2, kNoButton = 3, kNothingChanged = 4, kEveryPointPassed = 5 };

// The child's stop hook: kills the process at the stop point (a flush, a rename, a settings commit) that
// brings the count down to 0.
std::atomic<int> g_pointsLeft{0};
void KillAtTheLastPoint(Files::StopPoint, const std::string&) {
  if (g_pointsLeft.load() > 0 && --g_pointsLeft == 0) ::raise(SIGKILL);
}

// The child: the world on `root` with `p.before`, the purchase, the kill. With killAtPoint 0 it is killed
// in the frame the holdings change; with N, at the Nth stop point of the storage after the purchase's
// button (exit kEveryPointPassed when the purchase and the frames after it reach fewer). Never returns.
[[noreturn]] void BuyAndDie(const std::filesystem::path& root, const Purchase& p, int killAtPoint = 0) {
  ::alarm(120);  // a child that hangs ends by SIGALRM, which the parent reports
  test::LevelWindowWorld w(540, 960, "", root);
  RegisterDailyWindowTemplates();
  GoogleAdMobController::ResetForTests();
  DeviceNetwork::SetInternetAvailable(true);
  w.Advance(4.0);  // the lives controller's start routine
  LifeController* lives = LifeController::Instance();
  if (lives == nullptr) ::_exit(kNoWindow);
  while (lives->livesCount > p.before.lives) lives->ReduceLife(1);
  w.profile->UpdateTotalCoin(p.before.coins - w.profile->GetTotalCoin(), CoinType::freeCoins, false);
  w.profile->UpdatePowerCount(GameDataType::MagnetPower, p.before.hints - w.profile->GetPowerCount(GameDataType::MagnetPower));
  std::function<void()> act;
  if (p.window && std::string_view(p.window) == "Gameplay") {
    // Level 1's power bar: with no power left, no video to offer and coin refills on, a tap on the
    // magnet buys one for its coins.
    w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    w.Advance(0.2);
    w.PersistentBoard(1, {"02:aa 13:ab", "13:bb 02:ab"});
    Gameplay* level = w.Open(1);
    if (level == nullptr || !w.WaitReady(level)) ::_exit(kNoWindow);
    RemoteConfig::instance.Get()->remoteConfigData.IsPowerPurchase = 0;
    DeviceNetwork::SetInternetAvailable(false);
    Gameplay::PowerCounterUIUpdate.Raise(GameDataType::MagnetPower, false);
    w.Advance(0.8);
    act = [] { Gameplay::PowerPurchase.Raise(GameDataType::MagnetPower); };
  } else if (p.window == nullptr) {
    w.Advance(0.8);  // the holdings saved by the frames since
    act = [&w, &p] { w.profile->PayCloudGrant(p.grant); };
  } else {
    if (std::string_view(p.window) == "DailyChallenge") {
      for (int d = 1; d <= 3; ++d)  // the day's puzzles, which the window shows
        w.PersistentLevel("DailyChallangeLevels/" + std::to_string(d), "1", WriteLevelFile(test::BoardContent({"02:aa 13:ab", "13:bb 02:ab"})));
    }
    GameObject* window = w.stack->SpawnUIScreen(p.window, false, true);
    if (window == nullptr) ::_exit(kNoWindow);
    if (auto* shop = window->GetComponent<PowerShopPopup>()) shop->thisPowerDataType = p.type;
    w.Advance(0.8);  // the rows filled, the opening done, the holdings saved by the frames since
    GameObject* button = PurchaseButton(window, p);
    if (button == nullptr || button->GetComponent<Button>() == nullptr) ::_exit(kNoButton);
    w.RunUntil([] { return InputController::canInput(); }, 5);
    act = [button] { button->GetComponent<Button>()->Invoke(); };
  }
  if (!(Read(w) == p.before)) ::_exit(kNoWindow);
  const Holdings start = Read(w);
  if (killAtPoint > 0) {
    Files::SetStopHook(KillAtTheLastPoint);
    g_pointsLeft = killAtPoint;
    act();
    w.Advance(5.0);
    ::_exit(Read(w) == start ? kNothingChanged : kEveryPointPassed);
  }
  w.engine.CreateObject("Killer")->AddComponent<KillWhenChanged>()->changed = [&w, start] { return !(Read(w) == start); };
  act();
  w.Advance(5.0);
  ::_exit(kNothingChanged);
}

// What a new world on the folder finds.
Holdings FoundAfterRestart(const std::filesystem::path& root) {
  test::LevelWindowWorld again(540, 960, "", root);
  again.Advance(4.0);
  return Read(again);
}

TEST(PurchaseRestart, ARestartRightAfterAPurchaseFindsItsSpendAndGrantOnce) {
  std::vector<Purchase> cases(std::begin(kPurchases), std::end(kPurchases));
  cases.push_back({"the coin shop's video", "CoinShopPopup", 0, "MainContentPortrait/btnVideo", {30, 5, 0}, {80, 5, 0}});
  cases.push_back({"the lives refilled by a video", "LifeRefillPopup", 0, "btnVideo", {0, 1, 0}, {0, 4, 0}});
  for (const Purchase& p : cases) {
    SCOPED_TRACE(p.name);
    test::TempFolder folder("pel_restart_");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) BuyAndDie(folder.fs(), p);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed in its purchase frame (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        << ", signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";

    test::LevelWindowWorld again(540, 960, "", folder.fs());
    again.Advance(4.0);
    const Holdings found = Read(again);
    EXPECT_EQ(found, p.after);
    EXPECT_EQ(again.store->GetInt("livesCount", -1), p.after.lives);
  }
}

// A purchase killed at each write it makes (and at each of the frames' writes after it): at every one,
// a new world finds either the holdings from before or those after, never a spend without its grant.
TEST(PurchaseRestart, APurchaseKilledAtEachOfItsWritesIsWholeOrNotThere) {
  for (const Purchase& p : kPurchases) {
    int killed = 0;
    for (int point = 1; point <= 40; ++point) {
      SCOPED_TRACE(std::string(p.name) + ", killed at stop point " + std::to_string(point));
      test::TempFolder folder("pel_restart_");
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) BuyAndDie(folder.fs(), p, point);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kEveryPointPassed) {
        EXPECT_EQ(FoundAfterRestart(folder.fs()), p.after);
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", signal "
          << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      ++killed;
      const Holdings found = FoundAfterRestart(folder.fs());
      EXPECT_TRUE(found == p.before || found == p.after) << "found " << testing::PrintToString(found);
    }
    std::printf("%s: killed at each of its %d writes\n", p.name, killed);
    EXPECT_GE(killed, 2) << p.name << ": the purchase writes at least its flush and its rename";
  }
}

// Many kills at random writes over the purchases and the grant: none loses what was paid for. (Run with
// the slow cases, in the release tree.)
TEST(SlowPurchaseRestart, RandomKillsOverPurchasesAndGrantsLoseNothing) {
  const auto& purchases = kPurchases;
  Prng prng;
  prng.Seed(35);
  int kills = 0, losses = 0, runs = 0;
  for (; kills < 250 && runs < 600; ++runs) {
    const int i = runs;
    const Purchase& p = purchases[prng.Below(std::size(purchases))];
    const int point = 1 + static_cast<int>(prng.Below(5));
    SCOPED_TRACE(std::string(p.name) + ", run " + std::to_string(i) + ", stop point " + std::to_string(point));
    test::TempFolder folder("pel_restart_");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) BuyAndDie(folder.fs(), p, point);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == kEveryPointPassed;
    ASSERT_TRUE(passed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL));
    if (!passed) ++kills;
    const Holdings found = FoundAfterRestart(folder.fs());
    if (!(found == p.after || (!passed && found == p.before))) ++losses;
  }
  std::printf("random kills: %d of %d runs killed mid-purchase, %d losses\n", kills, runs, losses);
  EXPECT_GE(kills, 250);
  EXPECT_EQ(losses, 0);
}

}  // namespace
}  // namespace pel
