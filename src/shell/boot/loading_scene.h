// The loading screen's component in the first scene: fixes the number culture and the frame rate,
// scales its canvas to the screen's shape, loads "MainScene" in the background after 1.5 s, runs a
// simulated percentage from 1 s after start in steps every 0.1 s, and removes the loading screen half a
// second after the percentage passes 100 with the main scene loaded. It drives no progress widget.
// While it is shown its canvas takes every pointer and the back key does nothing.
#pragma once
#include <cstdint>

#include "platform/base/prng.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

class LoadingScene : public ComponentT<LoadingScene> {
 public:
  bool isExtraTallResolutionDetected = false;  // set on the component, or found at start

  // The seed of the percentage's random steps (tests fix it; the game leaves the default).
  static inline std::uint64_t RandomSeed = 0x51ED1107u;

  // The width-or-height match of the loading canvas: landscape left gives 0.77 for an extra-tall screen
  // (longer over shorter side above 1.8, which also sets *detected), else 0.79 below 1.4 and 0.7 between;
  // any other orientation gives 1.
  static float MatchFor(ScreenOrientation o, int width, int height, bool extraTall, bool* detected);

  float progressValue() const { return ProgressValue; }
  float loadingPercentage() const { return lastLoadingPercentage; }
  bool mainSceneLoaded() const { return isMainSceneLoaded; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  Routine LoadingRoutine();
  void PercentageTick();

  float ProgressValue = 0;
  float lastLoadingPercentage = 0;
  bool isMainSceneLoaded = false;
  float delayTime = 0.5f;  // the wait of a timed routine that is never started
  Prng prng_;
  SubscriptionId sceneLoadedSub_ = 0;
};

// The loading canvas's sorting order: above the windows' canvases while it is shown.
constexpr int kLoadingCanvasSortingOrder = 1000;

// Builds the loading scene: the orientation detector (kept for the whole run), and the loading screen
// (a canvas kept across the scene load until it removes itself) with its "LoadingScene" component.
void BuildLoadingScene(Engine& engine);

}  // namespace pel
