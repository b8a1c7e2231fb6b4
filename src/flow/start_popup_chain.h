// The start-up popups of a run: the consent step when the main menu first comes onto the window stack,
// then the chain of popups that follow it (the social-login offer, the daily reward, the new-daily-challenge
// invitation) and the end-of-window reminder. It listens to the window stack alone: the menu's first push
// starts it, and the close of the offer, the reward or the brightness popup runs the chain again, so no
// popup reaches the menu. Not responsible for the popups' contents (their features) or the menu's own
// daily countdown and button (menus/main_menu.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace pel {

class Engine;

class StartPopupChain : public ComponentT<StartPopupChain> {
 public:
  static constexpr double kStartPopupsDelay = 3.0;
  static constexpr double kOpenerDelay = 1.0;
  // The chain of the loaded scene; null while none is.
  static inline Handle<StartPopupChain> instance;

  void OnEnable() override;
  void OnDisable() override;

  // The start's consent step: no "GDPRPopup" key opens "GDPRPopup"; an open personalised-ads question
  // ("PersonalizeOfferAcceptSet" 0) opens "PersonalizeOfferAccept"; any other answer is settled as 1.
  void ConsentStep();
  // The start-up popup chain, run 3 s after the menu's start and when the social-login offer, the daily
  // reward or the brightness popup closes. The first rule that holds acts; its popup opens 1 s later:
  //  1. the social-login offer (once a run, session >= 1, not logged in, the network on): opened when
  //     the session number is one of the comma-separated `app_lauch_fb_freq`, else the chain goes on;
  //  2. the daily reward (session >= 2, not yet shown in this run, the reward open);
  //  3. the new-daily-challenge invitation (session >= 2, once a run, the daily set not complete,
  //     "NewDailyPuzlePopUp" 0, which it sets to 1).
  void CheckForOtherPopups();
  // The chain's delayed openers: each acts only while "MainMenu" is the top window.
  void CallFBLoginPopup();
  void CallDailyRewardScreen();  // records "DailyRewardPopup" in the list only when it opens
  void DailyChallengeEnableScreen();
  // 3 s after the menu's start: unless the invitation was dealt with, records it and opens it once per
  // daily window when at least 23 hours of the window have passed.
  void DP_1hourRemainingPopup();

  // The titles of the start-up popups dealt with in this run ("LoginToFacebookPopup",
  // "DailyRewardPopup", "DailyChallengeEnable"); never cleared while the chain lives.
  std::vector<std::string> PopUpShowInSessionList;

 private:
  // The menu's first push onto the stack (it pushes itself from its start): the consent step, then the
  // chain and the reminder 3 s later. Later pushes of the menu (none: it is never popped) start nothing.
  void OnStackChanged(GameObject* pushed);
  // A close of the offer, the reward or the brightness popup runs the chain again.
  void OnScreenStatus(bool isSpawned, const std::string& name);
  bool InList(std::string_view title) const;
  void AddToList(std::string_view title);
  static bool MenuOnTop();

  bool started_ = false;
  SubscriptionId stackSub_ = 0, statusSub_ = 0;
};

// Creates the "StartPopupChain" object of the main scene; before the main menu is built, so the chain
// sees the menu's first push. Returns its component.
StartPopupChain* AddStartPopupChain(Engine& engine);

}  // namespace pel
