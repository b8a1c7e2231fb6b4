// Tall-screen marks and the resolution pause overlay.
#include "shell/orientation/screen_test.h"

#include "platform/engine/engine.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/stack_manager.h"

namespace pel {

// Compares the window with the minimum side on every update, opening the pause overlay when it
// becomes too small and destroying it when it is large enough again, with GamePauseEnable keeping
// each change to a single run.
void ScreenTest::Update() {
  const int w = engine()->screenWidth();
  const int h = engine()->screenHeight();
  AspectRatio = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  // Update never clears this mark, so it outlasts a later, narrower window.
  if (AspectRatio > 1.9f) isDeviceExtraTall = true;
  const bool tooSmall = w < kMinPlayableSide || h < kMinPlayableSide;
  if (tooSmall && !GamePauseEnable) CheckForPauseGame();
  if (!tooSmall && GamePauseEnable) ResumeGame();
}

void ScreenTest::CheckForPauseGame() {
  if (GamePauseEnable) return;
  StackManager* stack = StackManager::instance.Get();
  GamePause = stack ? stack->LoadResolutionPauseScreen() : nullptr;
  // Set even when there is no stack manager and so no overlay, so that ResumeGame still runs its
  // callback.
  GamePauseEnable = true;
  if (TemporaryDisableAds) TemporaryDisableAds();
}

void ScreenTest::ResumeGame() {
  if (!GamePauseEnable) return;
  if (GameObject* overlay = GamePause.Get()) engine()->Destroy(overlay);
  GamePause = nullptr;
  GamePauseEnable = false;
  if (TemporaryEnableAds) TemporaryEnableAds();
}

}  // namespace pel
