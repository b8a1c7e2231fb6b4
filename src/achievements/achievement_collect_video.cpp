// The achievement reward popup and the toast (achievement_collect_video.h).
#include "achievements/achievement_collect_video.h"

#include <algorithm>
#include <string>

#include "achievements/achievement_screen.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr char kTag[] = "AchievementCollectVideo";
// Names the endless pulse of the reward amount, so that closing the popup or a completed video can
// stop it without keeping the tween.
constexpr char kPulseId[] = "AchievementCollectVideo.pulse";

Text* TextOf(const Handle<GameObject>& h) {
  GameObject* o = h.Get();
  return o ? o->GetComponent<Text>() : nullptr;
}

// A number as a text shows it, with any "," left out; 0 when it does not read.
int ReadNumber(const Handle<GameObject>& h) {
  Text* t = TextOf(h);
  if (t == nullptr) return 0;
  std::string digits = t->text;
  // "1,250" becomes "1250" here, as the comma would stop the parse.
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  return ParseInt32(digits).value_or(0);
}

// The counters step by 2; a large amount steps further so that its count takes about a second of frames
// (every wait lasts at least one frame).
int Stride(int amount) { return std::max(2, (amount + 59) / 60); }

}  // namespace

// The clip is loaded on the first call and shared by later popups.
std::shared_ptr<const AudioClip> AchievementCollectVideo::CoinSound() {
  static const auto clip = UIAudioController::LoadClip("Sounds/CoinCollect");
  return clip;
}

// Points the handles at the clone's own objects. A new handle field has to join this list, or a
// cloned popup would keep the source's object in it.
void AchievementCollectVideo::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&CoinVal, &CoinSign, &WatchVideoBtn, &GreatVideoBtn, &NothanksBtn, &TitleText, &glowPar,
                                &coinAnim, &targetObj, &coinContainerImage})
    map.Remap(*h);
}

// Sets up two timed paths: the values are filled in after 0.1 s, and the opening animation begins
// its work after 0.5 s. That order matters, because the animation counts down from the text and
// the reward that SetUITest has put in place.
void AchievementCollectVideo::OnEnable() {
  Invoke("SetUITest", 0.1, [this] { SetUITest(); });
  if (GameObject* t = TitleText.Get()) ShowTextById(t, "txtDoubleYourCoins");
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  StartRoutine("OnStartAnim", OnStartAnim());
}

// Undoes what OnEnable and a video request left running, then tells the achievement screen, if it
// is still active, that the popup has gone.
void AchievementCollectVideo::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  completedSub_ = failedSub_ = 0;
  KillTweens(kPulseId);
  if (inputHeldForVideo_) {
    // Closed while input was held for a video: it reopens now.
    inputHeldForVideo_ = false;
    InputController::EnableInput(true);
  }
  Engine* e = engine();
  GameObject* screenObject = e ? e->FindObject("AchievementScreen") : nullptr;
  if (auto* screen = screenObject ? screenObject->GetComponent<AchievementScreen>() : nullptr)
    if (screen->gameObject()->activeInHierarchy()) screen->OnReawrdVideoScreenBack(false);
}

// Gives the popup its starting numbers. With a balance of 500 and a reward of 50 the counter
// starts at 450, leaving 50 to count up. Without a profile it starts at 0.
void AchievementCollectVideo::SetUITest() {
  if (rewardValue < 0) {
    LogWarning(kTag, "a reward of " + std::to_string(rewardValue) + " coins is shown as 0");
    rewardValue = 0;
  }
  SetObjectText(CoinVal, std::to_string(rewardValue));
  // The collect credited the reward already: the counter starts below the balance by that much.
  UserProfile* profile = UserProfile::Instance();
  const int balance = profile ? profile->GetTotalCoin() : rewardValue;
  SetCounter(std::max(0, balance - rewardValue));
}

// The shown text is itself the counter's state: it is read from "coin_text", found through the
// parent of the coin image. A missing object gives 0.
int AchievementCollectVideo::counterValue() const {
  GameObject* image = coinContainerImage.Get();
  GameObject* parent = image ? image->parent() : nullptr;
  GameObject* text = parent ? parent->Find("coin_text") : nullptr;
  return text ? ReadNumber(Handle<GameObject>(text)) : 0;
}

void AchievementCollectVideo::SetCounter(int value) {
  GameObject* image = coinContainerImage.Get();
  GameObject* parent = image ? image->parent() : nullptr;
  if (GameObject* text = parent ? parent->Find("coin_text") : nullptr)
    if (Text* t = text->GetComponent<Text>()) t->SetText(std::to_string(value));
}

Routine AchievementCollectVideo::OnStartAnim() {
  co_await WaitSeconds{0.5};
  // Queued before the countdown is awaited, so the reward runs down in the popup while the balance
  // counter is filled by the payment animation.
  Invoke("OnVideoAdCompleted", Constants::MethodInvokeDelay(), [this] {
    isFromWatchAd = false;
    OnVideoAdCompleted();
  });
  co_await DecrementCoinEffect();
  ShowObject(glowPar, true);
  co_await WaitSeconds{0.2};
  // The countdown left this text at 0; the reward comes back as the amount that a video would
  // double.
  SetObjectText(CoinVal, std::to_string(rewardValue));
  SetObjectText(CoinSign, "X");
  co_await WaitSeconds{0.2};
  if (GameObject* val = CoinVal.Get())
    if (GameObject* parent = val->parent())
      TweenScale(parent, Vec3{1.2f, 1.2f, 1}, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetId(kPulseId);
  for (GameObject* o : {TitleText.Get(), WatchVideoBtn.Get()})
    if (o) TweenScale(o, 1.0f, 0.7).SetEase(Ease::OutBack);
}

// Runs the shown reward down to 0. A reward of 50 takes 25 steps of 2 with 0.02 s between them;
// one of 600 takes 60 steps of 10. The loop is driven by d_coinRemain and not by the text, so it
// ends even when the text is missing.
Routine AchievementCollectVideo::DecrementCoinEffect() {
  d_coinRemain = rewardValue;
  co_await WaitSeconds{0.1};
  // A zero reward skips the loop, but the division still has to be guarded.
  const double step = rewardValue > 0 ? 1.0 / rewardValue : 0.0;
  const int stride = Stride(rewardValue);
  while (d_coinRemain > 0) {
    SetObjectText(CoinVal, std::to_string(std::max(0, ReadNumber(CoinVal) - stride)));
    co_await WaitSeconds{step};
    d_coinRemain -= stride;
  }
}

// Shows a payment and credits nothing. It serves both the opening animation and a finished video,
// told apart by isFromWatchAd: for a reward of 50 the first counts 50 coins and the second 100.
// The flag is cleared at the end so that it holds for one payment.
void AchievementCollectVideo::OnVideoAdCompleted() {
  if (FirebaseController::firebaseInitialized)
    if (Analytics* a = FirebaseController::analytics) a->LogWatchVideoOtherLocationEvent("achievementcollect");
  InputController::DisableInputForDelay(kPaymentLock);
  int amount = rewardValue;
  if (isFromWatchAd) {
    amount = 2 * rewardValue;
    SetObjectText(CoinVal, std::to_string(amount));
  }
  coinAddAnim(amount);
  isFromWatchAd = false;
}

void AchievementCollectVideo::coinAddAnim(int amount) {
  StartRoutine("CoinCollectingAnimation", CoinCollectingAnimation(coinAnim, targetObj));
  coinRemain = amount;
  // An earlier count is stopped first, as two running together would both write the counter.
  StopRoutine("IncrementCoinEffect");
  StartRoutine("IncrementCoinEffect", IncrementCoinEffect(amount));
  // The popup counts as paid, and input reopens, 2 s after the animation starts, whether or not
  // the count has finished.
  Invoke("PaymentShown", 2.0, [this] {
    InputController::EnableInput(true);
    isGotReward = true;
  });
}

// The handles are taken by value, so the coroutine keeps its own copies while it waits.
Routine AchievementCollectVideo::CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target) {
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(CoinSound());
  co_await FlyCoins(origin, target, kFlyingCoins);
}

Routine AchievementCollectVideo::IncrementCoinEffect(int coin) {
  counterBase_ = counterValue();
  co_await WaitSeconds{0.1};
  // The coins are in the balance already; the counter steps by 2 and ends exactly at the balance.
  UserProfile* profile = UserProfile::Instance();
  // The balance caps the count: from 450 with 100 coins to show and a balance of 500, it ends at
  // 500.
  const int end = profile ? std::min(profile->GetTotalCoin(), counterBase_ + coin) : counterBase_ + coin;
  const double step = coin > 0 ? 1.0 / coin : 0.0;
  const int stride = Stride(coin);
  int counted = 0;
  while (counterBase_ + counted < end) {
    // The last step is cut to fit, so 5 coins count as 2, 4, 5.
    counted = std::min(counted + stride, end - counterBase_);
    SetCounter(counterBase_ + counted);
    co_await WaitSeconds{step};
  }
  // A balance below the shown number does not pull the counter back; it stays where the count
  // began.
  SetCounter(std::max(end, counterBase_));
}

void AchievementCollectVideo::OnDoubleVideoButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  Invoke("OnVideoButton", Constants::MethodInvokeDelay(), [this] { OnVideoButton(); });
}

// Does nothing once a video has been paid. The first callback marks the request, without which a
// completion pays nothing; the second closes input and starts the timeout that reopens it. The
// timeout leaves the request marked, so a video that completes late still pays.
void AchievementCollectVideo::OnVideoButton() {
  if (StackManager::Instance() == nullptr || videoPaid_ > 0) return;
  RequestRewardedVideo(
      AdPlacement::Achievement, [this] { videoRequested_ = true; },
      [this] {
        InputController::DisableInput(true);
        inputHeldForVideo_ = true;
        Invoke("VideoTimeout", kVideoTimeout, [this] {
          inputHeldForVideo_ = false;
          LogWarning(kTag, "no outcome of the video after " + std::to_string(static_cast<int>(kVideoTimeout)) + " s; input reopened");
          InputController::EnableInput(true);
        });
      });
}

// Pays for the video and turns the popup to its congratulation state. Clearing the request first
// makes a repeated event pay nothing.
void AchievementCollectVideo::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // Another window's video, or one this popup did not ask for (or was paid for already), pays nothing.
  if (placement != AdPlacement::Achievement || !videoRequested_) return;
  videoRequested_ = false;
  inputHeldForVideo_ = false;
  CancelInvoke("VideoTimeout");
  isFromWatchAd = true;
  KillTweens(kPulseId);
  // The pulse can be stopped at any size between 1 and 1.2, so the scale is set back.
  if (GameObject* val = CoinVal.Get())
    if (GameObject* parent = val->parent()) parent->SetLocalScale({1, 1, 1});
  if (GameObject* t = TitleText.Get()) ShowTextById(t, "txt_congratulation");
  ShowObject(WatchVideoBtn, false);
  ShowObject(NothanksBtn, false);
  ShowObject(GreatVideoBtn, true);
  InputController::DisableInputForDelay(kVideoLock);
  // Credited now: the payment after the short delay only shows it.
  const int amount = 2 * std::max(0, rewardValue);
  // For a reward of 50 this adds 100 to the 50 already collected. Crediting before the delay means
  // that closing the popup in between costs the player only the animation.
  videoPaid_ = amount;
  if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(amount, CoinType::freeCoins, false);
  Invoke("OnVideoAdCompleted", Constants::MethodInvokeDelay(), [this] { OnVideoAdCompleted(); });
}

// Clearing the request and the timeout lets the player ask for another video, as nothing has been
// paid. A failure in another placement leaves this popup's request as it is.
void AchievementCollectVideo::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  Log(kTag, std::string("video ended without its reward: ") + std::string(AdPlacementName(placement)));
  if (placement == AdPlacement::Achievement) {
    videoRequested_ = false;
    inputHeldForVideo_ = false;
    CancelInvoke("VideoTimeout");
  }
  InputController::EnableInput(true);
}

void AchievementCollectVideo::OnBackBtnPressed() {
  if (AcceptPopupTap(kTapLock)) ClosePopupLater(*this);
}

void AchievementCollectVideo::OnAddCoinButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  // The stack is looked up when the delay ends, not when the button is tapped, so the callback
  // holds no pointer across the wait.
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen("CoinShopPopup", false, true);
  });
}

// ---- The toast ----

void AchievementNotification::RemapReferences(const CloneMap& map) {
  map.Remap(titelText);
  map.Remap(disText);
  map.Remap(img_WhiteBg);
}

// Keeps one toast alive at a time: a newcomer destroys its own container, which is its parent if
// it has one, and returns before the sound plays.
void AchievementNotification::Awake() {
  if (AchievementNotification* live = Instance.Get(); live && live != this) {
    GameObject* container = gameObject()->parent() ? gameObject()->parent() : gameObject();
    if (Engine* e = engine()) e->Destroy(container);
    return;
  }
  Instance = this;
  static const auto clip = UIAudioController::LoadClip("Sounds/AchievementToast");
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(clip);
}

void AchievementNotification::OnDestroy() {
  // The check matters for a rejected duplicate, whose destruction must not clear the live toast.
  if (Instance.Get() == this) Instance = nullptr;
}

// Removes the whole container shortly after the toast ends; OnDestroy then frees the slot for the
// next one.
void AchievementNotification::OnComplete() {
  Invoke("Remove", 0.1, [this] {
    GameObject* container = gameObject()->parent() ? gameObject()->parent() : gameObject();
    if (Engine* e = engine()) e->Destroy(container);
  });
}

}  // namespace pel
