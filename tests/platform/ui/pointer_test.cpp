// Hit testing (sorting, testers, transparency, raycast targets) and pointer event routing: taps,
// jitter below the drag threshold, drags, drags that leave the pressed object, multi-touch.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace pel::test {
namespace {

std::string NameOf(const Handle<GameObject>& h) { return h ? h->name() : std::string("-"); }

// Logs every pointer event it receives: "<event>:<current hit>[:dragging]".
class Probe : public ComponentT<Probe>, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler,
              public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  std::vector<std::string> log;
  void Note(const char* what, const PointerEventData& e) {
    log.push_back(std::string(what) + ":" + NameOf(e.currentHit) + (e.dragging ? ":dragging" : ""));
  }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

class HitTestTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);  // scale 1: canvas units are pixels
    // Screen centre is canvas (0, 0). Every image is 100 x 100 unless said.
    MakeImage(canvas, "Back", {0, 0}, {1000, 1000});
    MakeImage(canvas, "A", {-300, 0}, {200, 200});
    MakeImage(canvas, "B", {-250, 0}, {200, 200});  // later sibling over A
    // A nested canvas with override sorting 5 under a later sibling: drawn and hit above it.
    Image* d = MakeImage(canvas, "D", {0, 300}, {200, 200});
    Canvas* dc = d->gameObject()->AddComponent<Canvas>();
    dc->overrideSorting = true;
    dc->sortingOrder = 5;
    HitTester::AddTo(d->gameObject());
    MakeImage(canvas, "OverD", {50, 300}, {200, 200});
    // A nested canvas at order -5: below the root canvas although it comes last.
    Image* e = MakeImage(canvas, "E", {300, 0}, {200, 200});
    Canvas* ec = e->gameObject()->AddComponent<Canvas>();
    ec->overrideSorting = true;
    ec->sortingOrder = -5;
    HitTester::AddTo(e->gameObject());
    MakeImage(canvas, "UnderE", {320, 0}, {100, 100});
    // A nested canvas without a tester: its graphic cannot be hit, what lies below is.
    Image* f = MakeImage(canvas, "F", {0, -300}, {200, 200});
    f->gameObject()->AddComponent<Canvas>();
    // Not a pointer target; inactive; fully transparent group (still hit); rotated by 45 degrees.
    MakeImage(canvas, "G", {300, -300}, {200, 200})->raycastTarget = false;
    MakeImage(canvas, "H", {-300, -300}, {200, 200})->gameObject()->SetActive(false);
    Image* i = MakeImage(canvas, "I", {-300, 300}, {200, 200});
    i->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;
    Image* r = MakeImage(canvas, "R", {300, 300}, {100, 100});
    r->gameObject()->SetLocalRotationZ(45);
    ui.LayoutNow();
  }
  // Canvas units to screen pixels (scale 1, centred on a 1080 x 1920 screen).
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  std::string HitAt(float x, float y) {
    GameObject* o = ui.HitTest(P(x, y));
    return o ? o->name() : "-";
  }
  GameObject* canvas = nullptr;
};

TEST_F(HitTestTest, OverlapTable) {
  struct Row {
    float x, y;
    const char* want;
  };
  const Row rows[] = {
      {-380, 0, "A"},         // A only
      {-300, 0, "B"},         // A and B: the later sibling
      {0, 300, "D"},          // D (order 5) over its later sibling OverD (order 0)
      {120, 300, "OverD"},    // OverD only
      {300, 0, "UnderE"},     // E (order -5) is below everything of the root canvas
      {390, 0, "Back"},       // E alone sits below Back
      {0, -300, "Back"},      // F has no tester of its own
      {300, -300, "Back"},    // G is not a pointer target
      {-300, -300, "Back"},   // H is inactive
      {-300, 300, "I"},       // I is fully transparent but still hit
      {300, 360, "R"},        // R turned 45 degrees reaches 70.7 up, beyond its unturned square
      {345, 345, "Back"},     // a corner of R's unturned square lies outside the turned one
      {0, 900, "-"},          // outside every graphic
  };
  for (const Row& r : rows) EXPECT_EQ(HitAt(r.x, r.y), r.want) << r.x << "," << r.y;
}

TEST_F(HitTestTest, DisabledTesterOrCanvasGatesItsGraphics) {
  canvas->GetComponent<HitTester>()->SetEnabled(false);
  EXPECT_EQ(HitAt(-300, 0), "-");
  EXPECT_EQ(HitAt(0, 300), "D");  // D's own canvas and tester still work
  canvas->GetComponent<HitTester>()->SetEnabled(true);
  EXPECT_EQ(HitAt(-300, 0), "B");
}

TEST_F(HitTestTest, AddingATesterBringsACanvas) {
  GameObject* o = engine().CreateObject("Lone", canvas);
  EXPECT_EQ(o->GetComponent<Canvas>(), nullptr);
  o->AddComponent<HitTester>();
  EXPECT_NE(o->GetComponent<Canvas>(), nullptr);
  EXPECT_EQ(o->GetComponents<Canvas>().size(), 1u);
  // Also on an inactive object and on a template, where nothing of the lifecycle runs yet.
  GameObject* hidden = engine().CreateObject("Hidden", canvas);
  hidden->SetActive(false);
  hidden->AddComponent<HitTester>();
  EXPECT_NE(hidden->GetComponent<Canvas>(), nullptr);
  auto tpl = GameObject::MakeTemplate("Popup");
  tpl->AddComponent<HitTester>();
  tpl->AddComponent<Image>();
  EXPECT_NE(tpl->GetComponent<Canvas>(), nullptr);
  EXPECT_NE(RectTransform::Of(tpl.get()), nullptr);  // a graphic brings its rect
}

TEST_F(HitTestTest, ACanvasCannotBeRemovedWhileItsTesterStays) {
  // "D" is a nested canvas with a tester, drawn and hit above the rest.
  GameObject* d = canvas->Find("D");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->RemoveComponent<Canvas>());
  ASSERT_NE(d->GetComponent<Canvas>(), nullptr);
  ui.LayoutNow();
  EXPECT_EQ(HitAt(0, 300), "D") << "still its own canvas over the later sibling";
  EXPECT_TRUE(d->RemoveComponent<HitTester>());
  EXPECT_TRUE(d->RemoveComponent<Canvas>());
  EXPECT_EQ(HitAt(0, 300), "OverD") << "back in its place below the later sibling";
}

class PointerTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    a = MakeImage(canvas, "A", {-200, 0}, {200, 200})->gameObject();
    b = MakeImage(canvas, "B", {200, 0}, {200, 200})->gameObject();
    probe = a->AddComponent<Probe>();
    h.Step();
  }
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  GameObject* canvas = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  Probe* probe = nullptr;
};

TEST_F(PointerTest, Tap) {
  for (auto& frame : TapFrames(P(-200, 0))) h.Step(frame);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "up:A", "click:A"}));
}

TEST_F(PointerTest, JitterBelowTheThresholdStillClicks) {
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerMove(0, P(-197, 4))});  // 5 px
  h.Step({InputEvent::PointerUp(0, P(-197, 4))});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "up:A", "click:A"}));
}

TEST_F(PointerTest, FiftyPixelDragBeginsDragsAndDoesNotClick) {
  for (auto& frame : DragFrames(P(-230, 0), P(-180, 0), 3.0 / 60.0)) h.Step(frame);
  // Three moving frames: the first passes the threshold (begin, then its drag), then two more drags.
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "begin:A:dragging", "drag:A:dragging", "drag:A:dragging",
                                                   "drag:A:dragging", "up:A:dragging", "end:A:dragging"}));
}

TEST_F(PointerTest, DragOffAndReleaseCarriesTheCurrentHitAndDoesNotClick) {
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerMove(0, P(0, 0))});
  h.Step({InputEvent::PointerMove(0, P(200, 0))});
  h.Step({InputEvent::PointerUp(0, P(200, 0))});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "begin:-:dragging", "drag:-:dragging",
                                                   "drag:B:dragging", "up:B:dragging", "end:B:dragging"}));
  EXPECT_TRUE(b->GetComponent<Probe>() == nullptr);
}

TEST_F(PointerTest, MovesOfOneFrameCountOnce) {
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerMove(0, P(-180, 0)), InputEvent::PointerMove(0, P(-160, 0)),
          InputEvent::PointerMove(0, P(-150, 0))});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "begin:A:dragging", "drag:A:dragging"}));
}

TEST_F(PointerTest, ReleasedElsewhereWithoutADragDoesNotClick) {
  ui.dragThreshold = 1000;  // a long way without a drag
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerUp(0, P(200, 0))});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "up:B"}));
}

TEST_F(PointerTest, PressOnAChildGoesToTheNearestHandlerAbove) {
  GameObject* child = MakeImage(a, "Child", {0, 0}, {50, 50})->gameObject();
  ui.LayoutNow();
  for (auto& frame : TapFrames(ScreenCenterOf(*child))) h.Step(frame);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:Child", "up:Child", "click:Child"}));
}

TEST_F(PointerTest, MultiTouchOffTracksOnlyTheFirstFinger) {
  Probe* pb = b->AddComponent<Probe>();
  ui.multiTouchEnabled = false;
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerDown(1, P(200, 0))});
  h.Step({InputEvent::PointerUp(1, P(200, 0))});
  h.Step({InputEvent::PointerUp(0, P(-200, 0))});
  EXPECT_TRUE(pb->log.empty());
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down:A", "up:A", "click:A"}));
  ui.multiTouchEnabled = true;
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerDown(1, P(200, 0))});
  EXPECT_EQ(pb->log, (std::vector<std::string>{"down:B"}));
  // Switched off while both are held: both still end.
  ui.multiTouchEnabled = false;
  h.Step({InputEvent::PointerUp(0, P(-200, 0)), InputEvent::PointerUp(1, P(200, 0))});
  EXPECT_EQ(pb->log, (std::vector<std::string>{"down:B", "up:B", "click:B"}));
  EXPECT_EQ(ui.pressedPointerCount(), 0u);
}

TEST_F(PointerTest, InputIsRoutedAtTimeScaleZero) {
  engine().SetTimeScale(0.0f);
  for (auto& frame : TapFrames(P(-200, 0))) h.Step(frame);
  EXPECT_EQ(probe->log.size(), 3u);
}

// --- Buttons

class Target : public ComponentT<Target> {
 public:
  int hits = 0;
  void OnTap() { ++hits; }
};

class ButtonTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    button = a->AddComponent<Button>();
    target = a->AddComponent<Target>();
    button->BindTemplate(target, &Target::OnTap);
  }
  void TapA() {
    for (auto& frame : TapFrames(P(-200, 0))) h.Step(frame);
  }
  Button* button = nullptr;
  Target* target = nullptr;
};

TEST_F(ButtonTest, ClickCallsTemplateThenRunTimeListeners) {
  std::vector<std::string> order;
  button->BindTemplate([&] { order.push_back("template"); });
  button->AddListener([&] { order.push_back("runtime"); });
  TapA();
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"template", "runtime"}));
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheTemplateOnes) {
  int runtime = 0;
  button->AddListener([&] { ++runtime; });
  button->RemoveAllListeners();
  TapA();
  EXPECT_EQ(runtime, 0);
  EXPECT_EQ(target->hits, 1);
}

TEST_F(ButtonTest, NoClickWhenNotInteractableDraggedOrReleasedElsewhere) {
  button->interactable = false;
  TapA();
  EXPECT_EQ(target->hits, 0);
  button->interactable = true;
  for (auto& frame : DragFrames(P(-250, 0), P(-150, 0), 0.1)) h.Step(frame);
  EXPECT_EQ(target->hits, 0);
  ui.dragThreshold = 1000;
  h.Step({InputEvent::PointerDown(0, P(-200, 0))});
  h.Step({InputEvent::PointerUp(0, P(200, 0))});
  EXPECT_EQ(target->hits, 0);
  button->SetEnabled(false);
  TapA();
  EXPECT_EQ(target->hits, 0);
  button->SetEnabled(true);
  canvas->GetComponent<HitTester>()->SetEnabled(false);
  TapA();
  EXPECT_EQ(target->hits, 0);
}

TEST_F(ButtonTest, TheClickedButtonIsTheCurrentSelectionDuringItsClick) {
  GameObject* seen = nullptr;
  button->AddListener([&] { seen = ui.currentSelection(); });
  TapA();
  EXPECT_EQ(seen, a);
}

TEST_F(ButtonTest, ACopyCallsItsOwnTargetAndHasNoRunTimeListeners) {
  int runtime = 0;
  button->AddListener([&] { ++runtime; });
  GameObject* copy = engine().Instantiate(*a, canvas);
  RectTransform::Of(copy)->SetAnchoredPosition({200, 300});
  ui.LayoutNow();
  Button* cb = copy->GetComponent<Button>();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->runtimeListenerCount(), 0u);
  EXPECT_EQ(cb->templateListenerCount(), 1u);
  for (auto& frame : TapFrames(P(200, 300))) h.Step(frame);
  EXPECT_EQ(copy->GetComponent<Target>()->hits, 1);
  EXPECT_EQ(target->hits, 0);
  EXPECT_EQ(runtime, 0);
}

TEST_F(ButtonTest, AWindowAtTransparencyZeroIsStillClicked) {
  canvas->AddComponent<CanvasGroup>()->alpha = 0.0f;
  TapA();
  EXPECT_EQ(target->hits, 1);
}

}  // namespace
}  // namespace pel::test
