// Input beyond taps and drags: the text focus (typed text and editing keys to one component, the
// front end's text-input request), the wheel (routed under the mouse, summed per frame), the held
// fingers as polled touches (pinch) and swipes.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace pel::test {
namespace {

// Records what the text focus hands it.
class Field : public ComponentT<Field>, public TextInputHandler {
 public:
  // Text and keys share one log, so a test can check the order between the two kinds of input.
  std::vector<std::string> log;
  void OnTextInput(std::string_view text) override { log.push_back("text:" + std::string(text)); }
  void OnKeyDown(KeyCode key, bool shift, bool ctrl) override {
    // The key is written as its enum value, so the numbers expected below (1 for Backspace, 3 for
    // Left, 13 for V) change if KeyCode is reordered.
    log.push_back("key:" + std::to_string(static_cast<int>(key)) + (shift ? ":shift" : "") + (ctrl ? ":ctrl" : ""));
  }
};

class NotAField : public ComponentT<NotAField> {};

class Wheel : public ComponentT<Wheel>, public ScrollHandler {
 public:
  std::vector<Vec2> deltas;
  // Keeps the last hit only, while the deltas keep one entry per call.
  std::string hitName;
  void OnScroll(PointerEventData& e) override {
    deltas.push_back(e.scrollDelta);
    hitName = e.currentHit ? e.currentHit->name() : "-";
  }
};

// Item is a child at the middle of List, so a hit there has its handler one level up. Other stands
// apart to the right and shares no area with List.
class InputTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);  // scale 1: canvas units are pixels
    list = MakeImage(canvas, "List", {-200, 0}, {400, 400})->gameObject();
    item = MakeImage(list, "Item", {0, 0}, {100, 100})->gameObject();
    other = MakeImage(canvas, "Other", {300, 0}, {200, 200})->gameObject();
    // Places the rects before the first frame, whose events are already aimed at them.
    ui.LayoutNow();
  }
  // Turns an offset from the middle of the 1080 x 1920 canvas into a screen point: P(-200, 0) is
  // (340, 960), the centre of List and Item.
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  GameObject* canvas = nullptr;
  GameObject* list = nullptr;
  GameObject* item = nullptr;
  GameObject* other = nullptr;
};

TEST_F(InputTest, TheTextFocusReceivesTypedTextAndKeysInOrderAndAsksForTextInput) {
  Field* field = other->AddComponent<Field>();
  // Could take text just as well, so its empty log shows that input goes to the focus holder
  // alone.
  Field* bystander = list->AddComponent<Field>();
  const std::vector<InputEvent> typing = {InputEvent::Typed("a"), InputEvent::Key(KeyCode::Backspace),
                                          InputEvent::Typed("\xC3\xA9z"), InputEvent::Key(KeyCode::Left, true),
                                          InputEvent::Key(KeyCode::V, false, true)};
  h.Step(typing);
  EXPECT_TRUE(field->log.empty()) << "no focus, no text";
  EXPECT_FALSE(engine().textInputRequested());

  ui.SetTextFocus(field);
  EXPECT_TRUE(engine().textInputRequested());
  h.Step(typing);
  EXPECT_EQ(field->log, (std::vector<std::string>{"text:a", "key:1", "text:\xC3\xA9z", "key:3:shift", "key:13:ctrl"}));
  EXPECT_TRUE(bystander->log.empty());

  // Clearing on behalf of another component leaves the focus; its own clear drops it.
  ui.ClearTextFocus(bystander);
  EXPECT_EQ(ui.textFocus(), field);
  ui.ClearTextFocus(field);
  EXPECT_EQ(ui.textFocus(), nullptr);
  EXPECT_FALSE(engine().textInputRequested());
}

TEST_F(InputTest, TheTextFocusIsDroppedWhenItsComponentStopsTakingInput) {
  struct Case {
    const char* what;
    void (*end)(Engine&, Field*);
  };
  const Case cases[] = {
      {"disabled", [](Engine&, Field* f) { f->SetEnabled(false); }},
      {"object hidden", [](Engine&, Field* f) { f->gameObject()->SetActive(false); }},
      {"removed", [](Engine& e, Field* f) { e.Destroy(f); }},
      {"object destroyed", [](Engine& e, Field* f) { e.Destroy(f->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Handles, because some cases destroy the component or its object; the checks after the frame
    // rely on a handle turning false then.
    Handle<GameObject> host(engine().CreateObject("Host", canvas));
    Handle<Field> field(host->AddComponent<Field>());
    ui.SetTextFocus(field.Get());
    h.Step();
    // The end comes between two frames, so the typed event of the next one must already find no
    // receiver.
    c.end(engine(), field.Get());
    h.Step({InputEvent::Typed("x")});
    EXPECT_EQ(ui.textFocus(), nullptr);
    EXPECT_FALSE(engine().textInputRequested()) << "the front end stops text input after that frame";
    // Only the disabled and hidden cases still have a component whose log can be read.
    if (field) {
      EXPECT_TRUE(field->log.empty());
    }
    // The host is already gone in the last case; in the others it is removed here, so that each
    // case starts with its own.
    if (host) engine().Destroy(host.Get());
    h.Step();
  }
  // A component that takes no text cannot hold the focus.
  ui.SetTextFocus(other->AddComponent<NotAField>());
  EXPECT_EQ(ui.textFocus(), nullptr);
  EXPECT_FALSE(engine().textInputRequested());
}

TEST_F(InputTest, TheWheelGoesToTheNearestHandlerUnderTheMouseAndSumsPerFrame) {
  Wheel* wheel = list->AddComponent<Wheel>();
  h.Step({InputEvent::Wheel({0, 1}, P(-200, 0)), InputEvent::Wheel({0.5f, -3}, P(-200, 0))});
  EXPECT_EQ(wheel->deltas, (std::vector<Vec2>{{0, 1}, {0.5f, -3}}));
  EXPECT_EQ(wheel->hitName, "Item") << "the hit is the child; the handler is its parent";
  // The handler gets each event by itself, while the polled value is the frame's sum: 0 + 0.5 and
  // 1 - 3 = -2.
  EXPECT_EQ(ui.scrollDelta(), (Vec2{0.5f, -2}));
  EXPECT_EQ(ui.mousePosition(), P(-200, 0));
  h.Step();
  EXPECT_EQ(ui.scrollDelta(), (Vec2{0, 0})) << "the next frame without wheel events";
  // Over an object without a handler above it: nothing routed, the delta still polled.
  h.Step({InputEvent::Wheel({0, 2}, P(300, 0))});
  EXPECT_EQ(wheel->deltas.size(), 2u);
  EXPECT_EQ(ui.scrollDelta(), (Vec2{0, 2}));
  // The mouse position follows mouse moves, not fingers.
  h.Step({InputEvent::PointerMove(0, P(10, 20)), InputEvent::Touch(InputEventType::PointerDown, 1, P(99, 99))});
  // The finger went down at (99, 99) later in the same frame and must not overwrite the mouse's
  // place.
  EXPECT_EQ(ui.mousePosition(), P(10, 20));
}

TEST_F(InputTest, HeldFingersArePolledAsTouchesForAPinch) {
  h.Step({InputEvent::PointerDown(0, P(0, 0))});  // the mouse is not a touch
  EXPECT_TRUE(ui.touches().empty());
  h.Step({InputEvent::PointerUp(0, P(0, 0)), InputEvent::Touch(InputEventType::PointerDown, 1, P(-50, 0)),
          InputEvent::Touch(InputEventType::PointerDown, 2, P(50, 0))});
  auto distance = [&] {
    auto t = ui.touches();
    // Gives -1 unless exactly two fingers are held, so a wrong count fails the comparison instead
    // of reading past the end.
    if (t.size() != 2) return -1.0f;
    const Vec2 d = t[1].position - t[0].position;
    return std::sqrt(d.x * d.x + d.y * d.y);
  };
  EXPECT_FLOAT_EQ(distance(), 100.0f);
  h.Step({InputEvent::Touch(InputEventType::PointerMove, 1, P(-100, 0)),
          InputEvent::Touch(InputEventType::PointerMove, 2, P(100, 0))});
  EXPECT_FLOAT_EQ(distance(), 200.0f) << "the pinch doubled";
  ASSERT_EQ(ui.touches().size(), 2u);
  EXPECT_EQ(ui.touches()[0].pointerId, 1);
  // The press position stays where the finger went down, although the finger has since moved to
  // -100.
  EXPECT_EQ(ui.touches()[0].pressPosition, P(-50, 0));
  h.Step({InputEvent::Touch(InputEventType::PointerUp, 2, P(100, 0))});
  ASSERT_EQ(ui.touches().size(), 1u);
  h.Step({InputEvent::Touch(InputEventType::PointerUp, 1, P(-100, 0))});
  EXPECT_TRUE(ui.touches().empty());
  // Multi-touch off: only the first finger is a touch.
  ui.multiTouchEnabled = false;
  h.Step({InputEvent::Touch(InputEventType::PointerDown, 1, P(-50, 0)),
          InputEvent::Touch(InputEventType::PointerDown, 2, P(50, 0))});
  ASSERT_EQ(ui.touches().size(), 1u);
  EXPECT_EQ(ui.touches()[0].pointerId, 1);
}

TEST_F(InputTest, SwipesStartPastTheDragThresholdAndEndAtTheRelease) {
  struct Case {
    const char* what;
    // A path of two points has no moves, so the release alone carries the pointer to its end.
    std::vector<Vec2> path;  // press, moves (one a frame), release
    bool touch;
    std::vector<std::string> want;
  };
  // In the first case the move to 40 px passes the threshold, so the start reports 580 and the end
  // the release at 620. The mouse case has no move, so its release at 460 gives both reports.
  const Case cases[] = {
      {"swipe of 80 px to the right", {P(0, 0), P(40, 0), P(80, 0)}, true,
       {"start 540,960 580,960", "end 540,960 620,960"}},
      {"mouse swipe to the left", {P(0, 0), P(-80, 5)}, false, {"start 540,960 460,965", "end 540,960 460,965"}},
      {"5 px jitter is no swipe", {P(0, 0), P(5, 0), P(0, 0)}, true, {}},
      {"tap", {P(0, 0), P(0, 0)}, true, {}},
  };
  std::vector<std::string> log;
  auto note = [&log](const char* what) {
    return [&log, what](const SwipeData& s) {
      // Rounds instead of cutting off, so a value a hair under 620 still prints as 620.
      auto num = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
      log.push_back(std::string(what) + " " + num(s.start.x) + "," + num(s.start.y) + " " + num(s.end.x) + "," +
                    num(s.end.y));
    };
  };
  ui.swipeStarted.Subscribe(note("start"));
  ui.swipeEnded.Subscribe(note("end"));
  engine().SetTimeScale(0.0f);  // gestures work at any time scale
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two subscriptions serve all cases, so the log must be emptied for each one.
    log.clear();
    const int id = c.touch ? 1 : 0;
    auto ev = [&](InputEventType t, Vec2 p) {
      return c.touch ? InputEvent::Touch(t, id, p) : InputEvent::Pointer(t, id, p);
    };
    h.Step({ev(InputEventType::PointerDown, c.path.front())});
    // Leaves out the first and last points, which are sent as the press and the release.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) h.Step({ev(InputEventType::PointerMove, c.path[i])});
    h.Step({ev(InputEventType::PointerUp, c.path.back())});
    // Compares the whole log, so an empty expectation also rules out an end without a start.
    EXPECT_EQ(log, c.want);
  }
}

}  // namespace
}  // namespace pel::test
