// Rewarded videos (rewarded_video.h).
#include "platform/services/rewarded_video.h"

#include "platform/base/log.h"
#include "platform/engine/engine.h"

namespace pel {

// The enumerators jump from 10 to 23, so a number between them, such as 15, gives "?".
std::string_view AdPlacementName(AdPlacement p) {
  switch (p) {
    case AdPlacement::GameplayFreeCoins: return "GameplayFreeCoins";
    case AdPlacement::GameplayFreePower: return "GameplayFreePower";
    case AdPlacement::MagnetPower: return "MagnetPower";
    case AdPlacement::GroupHintPower: return "GroupHintPower";
    case AdPlacement::NotDefine: return "NotDefine";
    case AdPlacement::CoinShopPopup: return "CoinShopPopup";
    case AdPlacement::KeyPowerShopPopup: return "KeyPowerShopPopup";
    case AdPlacement::LevelCompletedPopup: return "LevelCompletedPopup";
    case AdPlacement::GiftBarRewardPopup: return "GiftBarRewardPopup";
    case AdPlacement::CongratulationsScreen: return "CongratulationsScreen";
    case AdPlacement::CustomiseShopPopup: return "CustomiseShopPopup";
    case AdPlacement::Achievement: return "Achievement";
    case AdPlacement::LevelFailedPopup: return "LevelFailedPopup";
    case AdPlacement::RescueTimePopup: return "RescueTimePopup";
    case AdPlacement::DailyRewardsPopup: return "DailyRewardsPopup";
  }
  return "?";
}

std::optional<SimulatedVideoOutcome> ParseSimulatedVideoOutcome(std::string_view text) {
  if (text == "complete") return SimulatedVideoOutcome::Complete;
  if (text == "cancel") return SimulatedVideoOutcome::Cancel;
  if (text == "fail") return SimulatedVideoOutcome::Fail;
  if (text == "none") return SimulatedVideoOutcome::None;
  return std::nullopt;
}

namespace {
// Runs `fn` in the next frame's input stage, or at once when no engine runs.
void Later(std::function<void()> fn) {
  // With no engine, fn has run before Later returns, so callers update their own state before
  // calling it.
  if (Engine* e = Engine::Current()) e->Post(std::move(fn));
  else fn();
}
}  // namespace

void SimulatedRewardedVideoService::Show(AdPlacement placement, std::function<void(bool)> closed) {
  // Also taken while another video is on screen: the second request closes unearned and is not
  // counted in videosShown().
  if (!IsLoaded()) {
    Later([closed = std::move(closed)] { closed(false); });
    return;
  }
  ++shown_;
  *showing_ = true;
  // Fixed when the video starts; a SetOutcome call during the video affects only later ones.
  const bool earned = outcome_ == SimulatedVideoOutcome::Complete;
  // One close per video, whoever calls first: the card's countdown or its teardown.
  auto done = std::make_shared<bool>(false);
  // Captures the shared flags rather than the service, and copies of this function share the same
  // `done`. `showing` is cleared before `closed` runs, so that callback can already show the next
  // video. A Complete video that is cut short gives earned = true, cut = true, and so closes with
  // false.
  std::function<void(bool)> finish = [done, showing = showing_, earned, closed = std::move(closed)](bool cut) {
    if (*done) return;
    *done = true;
    *showing = false;
    closed(earned && !cut);
  };
  // The presenter now holds the only way to close the video: until it calls finish, IsLoaded()
  // stays false.
  if (presenter_) presenter_(placement, outcome_, std::move(finish));
  else Later([finish = std::move(finish)] { finish(false); });
}

std::shared_ptr<RewardedVideoService>& GoogleAdMobController::Slot() {
  // Built on first use, so it is ready even when called during another file's static
  // initialisation.
  static std::shared_ptr<RewardedVideoService> slot = std::make_shared<SimulatedRewardedVideoService>();
  return slot;
}

// The reference lasts only as long as something holds the service; installing another may destroy
// this one.
RewardedVideoService& GoogleAdMobController::Service() { return *Slot(); }

void GoogleAdMobController::SetService(std::shared_ptr<RewardedVideoService> service) {
  // A null service is replaced by a simulated one, so the slot is never empty and Service() can
  // dereference it unchecked.
  Slot() = service ? std::move(service) : std::make_shared<SimulatedRewardedVideoService>();
}

SimulatedRewardedVideoService& GoogleAdMobController::Simulated() {
  // The cast gives null for another kind of service; the slot's hold on that one is then dropped
  // in favour of a fresh simulated service.
  if (auto* s = dynamic_cast<SimulatedRewardedVideoService*>(Slot().get())) return *s;
  auto s = std::make_shared<SimulatedRewardedVideoService>();
  Slot() = s;
  return *s;
}

void GoogleAdMobController::InitAdmob(bool personalised) {
  if (!DeviceNetwork::isInternetAvailable()) return;
  SetPersonalizeStatus(personalised);
  isAdNetworkStarted = true;
}

// Subscribers of the RewardedAdListener events are left in place; a test that added some has to
// remove them itself.
void GoogleAdMobController::ResetForTests() {
  Slot() = std::make_shared<SimulatedRewardedVideoService>();
  current_.reset();
  npaValue = 0;
  isAdNetworkStarted = false;
  DeviceNetwork::SetInternetAvailable(std::nullopt);
}

bool GoogleAdMobController::isRewardedAdAvailable() {
  return DeviceNetwork::isInternetAvailable() && Service().IsLoaded();
}

bool GoogleAdMobController::ShowRewardedAd(AdPlacement placement) {
  current_ = placement;
  if (!isRewardedAdAvailable()) {
    Log("ads", std::string("no rewarded video to show for ") + std::string(AdPlacementName(placement)));
    return false;
  }
  // Keep the service alive until its video has closed, even if another is installed meanwhile.
  std::shared_ptr<RewardedVideoService> service = Slot();
  // The callback raises the placement it captured, not current_, which a later request may have
  // changed by then. With the simulated service, no presenter and no engine, the outcome is raised
  // before this function returns true.
  service->Show(placement, [placement, service](bool earned) {
    if (earned) RewardedAdListener::OnAdVideoCompleted.Raise(placement);
    else RewardedAdListener::OnAdVideoFailed.Raise(placement);
  });
  return true;
}

}  // namespace pel
