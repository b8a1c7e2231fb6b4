// The start-up popups of a run (start_popup_chain.h).
#include "flow/start_popup_chain.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/services/facebook_manager.h"
#include "platform/storage/settings_store.h"
#include "shell/windows/stack_manager.h"
#include "startup/daily_reward_manager.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Decides which popup follows the menu's first appearance and each later close of a chain window.
// Two stack subscriptions drive it: the first push of the menu runs the consent step and schedules
// the chain and the reminder, and certain closes run the chain again. The chain picks a popup from
// the session count, stored settings and a list of titles already dealt with, then schedules an
// opener. Each opener checks again that the menu is on top, since another window may have come up
// during the delay.
constexpr std::string_view kDailyComplete = "Complete";
constexpr std::string_view kLoginOffer = "LoginToFacebookPopup";
constexpr std::string_view kDailyReward = "DailyRewardPopup";
constexpr std::string_view kDailyInvitation = "DailyChallengeEnable";
// The windows whose close runs the chain again.
constexpr std::string_view kChainAgainOnClose[] = {kLoginOffer, kDailyReward, "BrightnessPopup"};

SettingsStore* ChainSettings() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

bool DailySetComplete(const SettingsStore* settings) {
  // A missing key reads as "1", so a set that was never played counts as not complete.
  return settings && settings->GetString(keys::DailyPuzzleLastPlayedMode, "1") == kDailyComplete;
}

// Whether today's daily reward is open (the daily reward manager answers it; none: closed).
bool DailyRewardOpen() {
  const DailyRewardManager* manager = DailyRewardManager::instance.Get();
  return manager && manager->DailyRewardAvailable();
}

// True when `n` written in decimal is one of the comma-separated parts of `list`, compared exactly.
bool SessionListed(std::string_view list, int n) {
  const std::string number = std::to_string(n);
  std::size_t start = 0;
  // Whole parts are compared, so 1 does not match "12". For "1,3" and session 3, the first part
  // "1" fails, start moves to 2 and "3" matches. The <= lets an empty last part be read without
  // passing the end of the list.
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string_view part = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (part == number) return true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return false;
}

GameObject* OpenWindow(std::string_view name) {
  StackManager* stack = StackManager::Instance();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

}  // namespace

void StartPopupChain::OnEnable() {
  instance = this;
  stackSub_ = StackManager::GameWindowStackChangedEvent.Subscribe(
      this, [this](GameObject* pushed, GameObject* /*popped*/) { OnStackChanged(pushed); });
  statusSub_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
      this, [this](bool isSpawned, const std::string& name, bool) { OnScreenStatus(isSpawned, name); });
}

void StartPopupChain::OnDisable() {
  StackManager::GameWindowStackChangedEvent.Unsubscribe(stackSub_);
  StackManager::OnScreenStatusChangedEvent.Unsubscribe(statusSub_);
  stackSub_ = statusSub_ = 0;
}

void StartPopupChain::OnStackChanged(GameObject* pushed) {
  // Only the first menu push passes; the flag is never reset, so the consent step and the two
  // timers start once for this component.
  if (started_ || pushed == nullptr || pushed->name() != "MainMenu") return;
  started_ = true;
  ConsentStep();
  // (The tournament invitation of this step needs a tournament controller; none exists in this build.)
  Invoke("CheckForOtherPopups", kStartPopupsDelay, [this] { CheckForOtherPopups(); });
  Invoke("DP_1hourRemainingPopup", kStartPopupsDelay, [this] { DP_1hourRemainingPopup(); });
}

void StartPopupChain::OnScreenStatus(bool isSpawned, const std::string& name) {
  if (isSpawned) return;
  if (std::find(std::begin(kChainAgainOnClose), std::end(kChainAgainOnClose), name) != std::end(kChainAgainOnClose))
    CheckForOtherPopups();
}

bool StartPopupChain::InList(std::string_view title) const {
  return std::find(PopUpShowInSessionList.begin(), PopUpShowInSessionList.end(), title) != PopUpShowInSessionList.end();
}

void StartPopupChain::AddToList(std::string_view title) {
  // The invitation is added both when it is scheduled and when it opens; this check keeps its
  // title single.
  if (!InList(title)) PopUpShowInSessionList.emplace_back(title);
}

bool StartPopupChain::MenuOnTop() {
  StackManager* stack = StackManager::instance.Get();
  return stack && stack->PeekScreenName() == "MainMenu";
}

void StartPopupChain::ConsentStep() {
  SettingsStore* settings = ChainSettings();
  if (settings == nullptr) return;
  // The missing consent key is tested first, so the two consent windows never open in the same
  // call.
  if (!settings->HasKey(keys::GDPRPopup)) {
    if (UserProfile* profile = UserProfile::Instance()) profile->IsGdprDone = false;
    OpenWindow("GDPRPopup");
  } else if (settings->GetInt(keys::PersonalizeOfferAcceptSet, -1) == 0) {
    OpenWindow("PersonalizeOfferAccept");
  } else {
    settings->SetInt(keys::PersonalizeOfferAcceptSet, 1);
  }
}

void StartPopupChain::CheckForOtherPopups() {
  SettingsStore* settings = ChainSettings();
  if (settings == nullptr) return;
  // A loop in place of the chain calling itself again once rule 1 no longer applies.
  for (;;) {
    const int n = settings->GetInt(keys::currentSessionCount, 0);
    if (!InList(kLoginOffer) && n >= 1 && !FacebookManager::IsUserLoggedIn() && Constants::IsFacebookAvailable) {
      // The title is recorded before the frequency test, so a session that is not listed also uses
      // up the offer for this run. This is what ends the loop: with "1,3" and session 2 nothing
      // opens, and the next pass skips this rule and reaches the daily reward.
      AddToList(kLoginOffer);
      if (SessionListed(RemoteConfig::Data().app_lauch_fb_freq, n)) {
        Invoke("CallFBLoginPopup", kOpenerDelay, [this] { CallFBLoginPopup(); });
        return;
      }
      continue;
    }
    // The title is not recorded here but in the opener. If another window covers the menu when the
    // delay ends, the reward stays unlisted and a later run of the chain can schedule it again.
    if (!InList(kDailyReward) && n >= 2 && DailyRewardOpen()) {
      Invoke("CallDailyRewardScreen", kOpenerDelay, [this] { CallDailyRewardScreen(); });
      return;
    }
    if (n >= 2 && !InList(kDailyInvitation) && !DailySetComplete(settings) &&
        settings->GetInt(keys::NewDailyPuzlePopUp, 0) == 0) {
      // Storing 1 also switches off the reminder, which acts only while this key is 0, so the
      // invitation is not opened from both places.
      settings->SetInt(keys::NewDailyPuzlePopUp, 1);
      Invoke("DailyChallengeEnableScreen", kOpenerDelay, [this] { DailyChallengeEnableScreen(); });
      AddToList(kDailyInvitation);
    }
    return;
  }
}

void StartPopupChain::CallFBLoginPopup() {
  if (MenuOnTop()) OpenWindow(kLoginOffer);
}

void StartPopupChain::CallDailyRewardScreen() {
  // Returning before the title is recorded keeps the reward available to the next run of the
  // chain.
  if (!MenuOnTop()) return;
  AddToList(kDailyReward);
  OpenWindow(kDailyReward);
}

void StartPopupChain::DailyChallengeEnableScreen() {
  if (!MenuOnTop()) return;
  AddToList(kDailyInvitation);
  OpenWindow(kDailyInvitation);
}

void StartPopupChain::DP_1hourRemainingPopup() {
  SettingsStore* settings = ChainSettings();
  // The reminder shares its title and key with the chain's third rule, so whichever handles the
  // invitation first stops the other through the list.
  if (settings == nullptr || !MenuOnTop() || InList(kDailyInvitation) || DailySetComplete(settings) ||
      settings->GetInt(keys::NewDailyPuzlePopUp, 0) != 0) {
    return;
  }
  // The title is recorded before the profile is asked, so a negative answer also settles the
  // invitation for this run.
  AddToList(kDailyInvitation);
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->Remaining_1HourDailyChalange_popup()) OpenWindow(kDailyInvitation);
}

StartPopupChain* AddStartPopupChain(Engine& engine) {
  return engine.CreateObject("StartPopupChain")->AddComponent<StartPopupChain>();
}

}  // namespace pel
