// A root canvas has its size before the first layout pass: from its enable (a scene's creation and enable
// steps and its first Start read it) and at once after the screen changes size (updates of that frame).
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace pel::test {
namespace {

// Records the size of its rect (stretched over the canvas) in each step.
class SizeProbe : public ComponentT<SizeProbe> {
 public:
  std::vector<std::string> log;
  void Note(const char* step) {
    const Rect2 r = RectTransform::Of(gameObject())->rect();
    log.push_back(std::string(step) + " " + std::to_string(static_cast<int>(std::lround(r.width))) + "x" +
                  std::to_string(static_cast<int>(std::lround(r.height))));
  }
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override {
    if (noteUpdates) Note("update");
  }
  bool noteUpdates = false;
};

// A canvas (640 x 1136 reference, matching the height) with a stretched child carrying the probe.
SizeProbe* BuildCanvasWithProbe(Engine& engine, bool scalerFirst) {
  GameObject* c = engine.CreateObject("Canvas");
  c->SetActive(false);  // built whole, then activated: the order of a scene or a copy
  RectTransform::Ensure(c);
  if (scalerFirst) {
    auto* s = c->AddComponent<CanvasScaler>();
    s->matchWidthOrHeight = 1.0f;
    c->AddComponent<Canvas>();
  } else {
    c->AddComponent<Canvas>();
    c->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
  }
  GameObject* child = engine.CreateObject("Panel", c);
  RectTransform* rt = RectTransform::Ensure(child);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  SizeProbe* probe = child->AddComponent<SizeProbe>();
  c->SetActive(true);
  return probe;
}

class CanvasSizeTest : public UiTest {
 protected:
  SizeProbe* sceneProbe = nullptr;
};

TEST_F(CanvasSizeTest, ARootCanvasHasItsSizeAsSoonAsItIsEnabled) {
  // 1080 x 1920 at 640 x 1136 matching the height: s = 1920 / 1136, the canvas 639 x 1136.
  const std::vector<std::string> want = {"awake 639x1136", "enable 639x1136", "start 639x1136"};
  for (bool scalerFirst : {true, false}) {
    SCOPED_TRACE(scalerFirst ? "scaler before the canvas" : "canvas before the scaler");
    EngineHarness harness;
    UiSystem system(harness.engine());
    harness.engine().SetScreenSize(1080, 1920);
    SizeProbe* probe = BuildCanvasWithProbe(harness.engine(), scalerFirst);
    harness.Step();
    EXPECT_EQ(probe->log, want);
  }
  // A scene loaded before the first frame: its steps and its first Start come before any layout pass.
  engine().RegisterScene("CanvasScene", [this](Engine& e, Scene&) { sceneProbe = BuildCanvasWithProbe(e, false); });
  engine().LoadScene("CanvasScene");
  h.Step();
  ASSERT_NE(sceneProbe, nullptr);
  EXPECT_EQ(sceneProbe->log, want);
}

TEST_F(CanvasSizeTest, AfterAResizeTheCanvasHasItsNewSizeInTheSameFrame) {
  SizeProbe* probe = BuildCanvasWithProbe(engine(), false);
  h.Step();
  probe->noteUpdates = true;
  probe->log.clear();
  // Landscape 1920 x 1080 matching the height: s = 1080 / 1136, the canvas 2020 x 1136.
  h.Step({InputEvent::Resized(1920, 1080)});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"update 2020x1136"}));
  // Disabling the scaler takes the canvas to the plain screen size at once.
  probe->log.clear();
  probe->gameObject()->parent()->GetComponent<CanvasScaler>()->SetEnabled(false);
  probe->Note("now");
  EXPECT_EQ(probe->log, (std::vector<std::string>{"now 1920x1080"}));
}

TEST_F(CanvasSizeTest, ACanvasCopiedAtTheRootThenPutUnderTheScreenCanvasKeepsItsOwnPlacement) {
  SizeProbe* screen = BuildCanvasWithProbe(engine(), false);
  GameObject* screenCanvas = screen->gameObject()->parent();
  // A window template: stretched over its parent, with its own canvas (and tester) for hits.
  auto tmpl = GameObject::MakeTemplate("Window");
  RectTransform* trt = RectTransform::Ensure(tmpl.get());
  trt->SetAnchors({0, 0}, {1, 1});
  trt->SetSizeDelta({0, 0});
  HitTester::AddTo(tmpl.get());
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "keeping the world place" : "keeping the locals");
    GameObject* window = engine().Instantiate(*tmpl);  // a root while its steps run: placed as a root canvas
    window->SetParent(screenCanvas, keepWorld);
    EXPECT_EQ(window->localScale(), (Vec3{1, 1, 1}));
    RectTransform* rt = RectTransform::Of(window);
    EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(rt->sizeDelta(), (Vec2{0, 0}));
    EXPECT_NEAR(rt->rect().width, 639, 1) << "it fills the screen canvas";
    h.Step();
    EXPECT_NEAR(ui.ScreenRect(*window).w, 1080, 1);
    engine().Destroy(window);
  }
}

}  // namespace
}  // namespace pel::test
