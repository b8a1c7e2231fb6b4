// The loading screen: canvas scaling, the background load of the main scene and the simulated percentage.
#include "shell/boot/loading_scene.h"

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/windows/input_controller.h"
#include "state/core/constants.h"

namespace pel {

// Shows the loading screen while the main scene loads, and decides when to take it down. OnEnable
// subscribes to the scene-loaded event, and Start sets the canvas match and launches
// LoadingRoutine. That routine schedules PercentageTick, begins the load and records real progress
// in ProgressValue, which the ticks chase with lastLoadingPercentage. The screen is destroyed once
// the percentage has passed 100 and the event has set isMainSceneLoaded. BuildLoadingScene creates
// the objects all this relies on.
float LoadingScene::MatchFor(ScreenOrientation o, int width, int height, bool extraTall, bool* detected) {
  if (o != ScreenOrientation::LandscapeLeft) return 1.0f;
  const float ratio = OrientationDetector::AspectRatio(width, height);
  if (ratio > 1.8f) {
    extraTall = true;
    // Written only when a tall screen is found, so a flag set beforehand on the component is not
    // cleared.
    if (detected) *detected = true;
  }
  // In landscape left, 2400x1080 (2.22) gives 0.77, 1920x1080 (1.78) gives 0.7 and 1024x768 (1.33)
  // gives 0.79. A true extraTall from the caller gives 0.77 whatever the ratio.
  if (extraTall) return 0.77f;
  return ratio < 1.4f ? 0.79f : 0.7f;
}

void LoadingScene::Awake() {
  // The loading screen stays through the load of the main scene until it removes itself.
  engine()->SetSurvivesSceneLoad(gameObject()->root());
}

void LoadingScene::OnEnable() {
  InputController::isLoadingScreenShown = true;
  Constants::FixNumberCulture();
  engine()->SetTargetFrameRate(60);
  sceneLoadedSub_ = engine()->sceneLoaded.Subscribe(this, [this](const std::string& name) {
    if (name != "MainScene") return;
    // Jumps to 99 so that a lagging percentage does not hold the screen up after the load; the
    // remaining ticks carry it past 100.
    if (lastLoadingPercentage < 99) lastLoadingPercentage = 99;
    isMainSceneLoaded = true;
  });
}

void LoadingScene::OnDisable() {
  engine()->sceneLoaded.Unsubscribe(sceneLoadedSub_);
  InputController::isLoadingScreenShown = false;
}

void LoadingScene::Start() {
  prng_.Seed(RandomSeed);
  StartRoutine("LoadingRoutine", LoadingRoutine());
  const OrientationDetector* d = OrientationDetector::instance.Get();
  // Without a detector the orientation counts as portrait, which makes the match 1.
  const ScreenOrientation o = d ? d->currentOrientation : ScreenOrientation::Portrait;
  const float match =
      MatchFor(o, engine()->screenWidth(), engine()->screenHeight(), isExtraTallResolutionDetected, &isExtraTallResolutionDetected);
  if (GameObject* parent = gameObject()->parent())
    if (CanvasScaler* scaler = parent->GetComponent<CanvasScaler>()) scaler->matchWidthOrHeight = match;
  // The tween capacity (500 tweens, 50 sequences) needs no setting: the tween manager grows as needed.
}

Routine LoadingScene::LoadingRoutine() {
  // Ticks begin half a second before the load is requested, so the percentage already moves while
  // ProgressValue is still 0.
  InvokeRepeating("PercentageTick", 1.0, 0.1, [this] { PercentageTick(); });
  co_await WaitSeconds{1.5};
  std::shared_ptr<SceneLoadOperation> op = engine()->LoadSceneAsync("MainScene");
  if (!op) LogError("LoadingScene", "the scene \"MainScene\" is not registered");
  while (op && !op->isDone()) {
    // ProgressValue only rises, even if a later reading is lower. The loop ends once the operation
    // is done, so the last reading can be below 100; completion comes from the scene-loaded event.
    if (op->progress() * 100.0f > ProgressValue) ProgressValue = op->progress() * 100.0f;
    co_await WaitNextFrame{};
  }
}

void LoadingScene::PercentageTick() {
  if (ProgressValue < 80 && lastLoadingPercentage < 80) {
    lastLoadingPercentage += prng_.Range(1.0f, 1.8f);
    // Catches up faster when real progress is well ahead: with progress 50 and the percentage at
    // 10, a step of 1.5 gives 11.5, and the gap of 38.5 adds 2 more for 13.5.
    if (ProgressValue - lastLoadingPercentage > 5) lastLoadingPercentage += 2;
  } else if (ProgressValue > lastLoadingPercentage) {
    lastLoadingPercentage += lastLoadingPercentage > 99 ? 0.05f : 0.5f;
  } else {
    // Having caught up with real progress, the percentage creeps on regardless, so it can reach
    // 100 before the scene is loaded.
    lastLoadingPercentage += 0.7f;
  }
  if (lastLoadingPercentage > 100) {
    // Held at 100 while the scene is still loading; the next tick adds 0.7, passes 100 again and
    // repeats the check below.
    lastLoadingPercentage = 100;
    if (isMainSceneLoaded) {
      // Ticking stops before the delayed destroy, or the ticks in that half second would request
      // it again.
      CancelInvoke("PercentageTick");
      engine()->Destroy(gameObject()->root(), 0.5);
    }
  }
}

void BuildLoadingScene(Engine& engine) {
  // Built before the screen because LoadingScene::Start reads OrientationDetector::instance.
  GameObject* detectorObject = engine.CreateObject("OrientationDetector");
  auto* detector = detectorObject->AddComponent<OrientationDetector>();
  detector->_gameOrientation = GameOrientation::AutoRotation;

  GameObject* canvas = engine.CreateObject("LoadingCanvas");
  RectTransform::Ensure(canvas);
  // Drawn above every other canvas, and its full-screen background takes every pointer while it is up,
  // so nothing of the main scene loading behind it can be tapped.
  canvas->AddComponent<Canvas>()->sortingOrder = kLoadingCanvasSortingOrder;
  HitTester::AddTo(canvas);
  // The scaler must sit on the direct parent of the LoadingScene object, which is where Start
  // looks for it.
  CanvasScaler* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {640, 1136};

  GameObject* screen = canvas->CreateChild("LoadingScreen");
  RectTransform* rt = RectTransform::Ensure(screen);
  // Anchors at opposite corners with a zero size delta stretch the screen over the whole canvas.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  Image* bg = screen->AddComponent<Image>();
  bg->color = Color{0.08f, 0.1f, 0.18f, 1};
  GameObject* label = screen->CreateChild("txtLoading");
  RectTransform* lrt = RectTransform::Ensure(label);
  lrt->SetSizeDelta({560, 80});
  Text* text = label->AddComponent<Text>();
  text->text = "Loading...";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  screen->AddComponent<LoadingScene>();
}

}  // namespace pel
