// The daily challenge's invitation and wait notice (daily_popups.h).
#include "daily/daily_popups.h"

#include "daily/daily_rules.h"
#include "platform/engine/engine.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/stack_manager.h"
#include "state/core/constants.h"

namespace pel {
namespace {
constexpr float kTapLock = 0.7f;
}

// A refused tap does nothing; an accepted one runs onNextButton after the common short delay.
void DailyChallengeEnable::onNextButtonPressed() {
  if (!AcceptPopupTap(kTapLock, true)) return;
  Invoke("onNextButton", Constants::MethodInvokeDelay(), [this] { onNextButton(); });
}

// The invitation leaves the stack before the daily window is opened, so the new window does not
// end up above it. If another screen is on top by now, that screen is not closed, but the daily
// window still opens.
void DailyChallengeEnable::onNextButton() {
  StackManager* stack = StackManager::Instance();
  if (stack == nullptr) return;
  if (stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
  stack->SpawnUIScreen("DailyChallenge", false, true);
}

void DailyChallengeEnable::onCloseBtnPressed() {
  if (!AcceptPopupTap(kTapLock, true)) return;
  Invoke("onCloseBtn", Constants::MethodInvokeDelay(), [this] { onCloseBtn(); });
}

void DailyChallengeEnable::onCloseBtn() {
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

void DailyChallengeDisable::Start() { StartTimer(); }

// The pending calls capture this, so they must not outlive the component.
void DailyChallengeDisable::OnDestroy() { CancelInvoke(); }

// The first tick runs at once, so the text is right without a second's delay. It may already find
// the window over; the repeat is then not started, since the tick's own cancel came before it.
void DailyChallengeDisable::StartTimer() {
  CancelInvoke("DP24HoursTimer1");
  closing = false;
  DP24HoursTimer1();
  if (!closing) InvokeRepeating("DP24HoursTimer1", 1.0, 1.0, [this] { DP24HoursTimer1(); });
}

// Without a store a full window is shown. At 0 the repeat is cancelled and one close is scheduled,
// with closing guarding against a second; the text is still written afterwards, so "00:00:00"
// stays visible until the close.
void DailyChallengeDisable::DP24HoursTimer1() {
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  const double remaining = s ? DailyRemainingSeconds(*s, DailyClockNow()) : kDailyWindowSeconds;
  if (remaining <= 0) {
    CancelInvoke("DP24HoursTimer1");
    if (!closing) {
      closing = true;
      Invoke("onCloseBtn", kCloseAfter, [this] { onCloseBtn(); });
    }
  }
  if (Text* t = txt_24HoutTimer.Get()) t->SetText(DailyCountdownText(remaining));
}

void DailyChallengeDisable::onCloseBtnPressed() {
  if (!AcceptPopupTap(kTapLock, true)) return;
  Invoke("onCloseBtn", Constants::MethodInvokeDelay(), [this] { onCloseBtn(); });
}

// Serves both the button and the countdown. A tap whose delay ends under another window is dropped
// while the countdown still runs; once closing is set, the close is tried again every kCloseAfter
// seconds.
void DailyChallengeDisable::onCloseBtn() {
  StackManager* stack = StackManager::Instance();
  if (stack && stack->PeekScreen() == gameObject()) {
    stack->OnBackButtonPressed(true);
  } else if (closing) {
    // Another window is over the notice: it closes once it is on top again (never the other window).
    Invoke("onCloseBtn", kCloseAfter, [this] { onCloseBtn(); });
  }
}

}  // namespace pel
