// The harness's UI helpers: taps and drags by path reach widgets through real hit testing; texts and
// rectangles read by path; held fingers looked at mid-drag; a second finger.
#include "platform/ui/pointer_events.h"
#include "support/ui_harness.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

TEST_F(UiTest, TapByPathClicksTheButtonUnderIt) {
  GameObject* canvas = MakeCanvas("UICanvas", {640, 1136}, 1.0f);
  Image* img = MakeImage(canvas, "OkBtn", {0, -200}, {200, 80});
  auto* b = img->gameObject()->AddComponent<Button>();
  RectTransform* label = MakeRect(img->gameObject(), "Label", {0, 0}, {200, 80});
  label->gameObject()->AddComponent<Text>()->text = "OK";
  int clicks = 0;
  b->AddListener([&] { ++clicks; });
  h.Step();
  EXPECT_TRUE(Tap(h, "UICanvas/OkBtn"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Tap(h, "UICanvas/Missing"));
  EXPECT_EQ(TextAt(h, "UICanvas/OkBtn"), std::optional<std::string>("OK"));
  EXPECT_EQ(TextAt(h, "OkBtn/Label"), std::optional<std::string>("OK"));  // a path may start below the roots
  const auto r = RectAt(h, "UICanvas/OkBtn");
  ASSERT_TRUE(r.has_value());
  const float s = canvas->GetComponent<Canvas>()->scaleFactor();
  EXPECT_NEAR(r->w, 200 * s, 1e-2f);
  EXPECT_NEAR(r->y + r->h * 0.5f, 960 - 200 * s, 1e-2f);
  // Covered by a full-screen backdrop: the tap fails, names the backdrop and steps nothing.
  GameObject* overlay = MakeCanvas("Overlay");
  MakeRect(overlay, "BlackBg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
  h.Step();
  const std::int64_t before = h.frame();
  const auto covered = Tap(h, "UICanvas/OkBtn");
  EXPECT_FALSE(covered);
  EXPECT_NE(std::string(covered.message()).find("Overlay/BlackBg"), std::string::npos) << covered.message();
  EXPECT_EQ(h.frame(), before);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Tap(h, "Overlay/BlackBg"));
}

// Records the pointer and drag events that reach its object, with where they happened.
class PointerLog : public ComponentT<PointerLog>,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  struct Entry {
    std::string what;
    int pointer;
    Vec2 at;
  };
  void OnPointerDown(PointerEventData& e) override { log.push_back({"down", e.pointerId, e.position}); }
  void OnPointerUp(PointerEventData& e) override { log.push_back({"up", e.pointerId, e.position}); }
  void OnBeginDrag(PointerEventData& e) override { log.push_back({"begin", e.pointerId, e.position}); }
  void OnDrag(PointerEventData& e) override { log.push_back({"drag", e.pointerId, e.position}); }
  void OnEndDrag(PointerEventData& e) override { log.push_back({"end", e.pointerId, e.position}); }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (out.empty() || out.back() != e.what) out.push_back(e.what);
    return out;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : log) n += e.what == what ? 1 : 0;
    return n;
  }
  std::vector<Entry> log;
};

TEST_F(UiTest, DragByPathMovesThroughTheFrames) {
  GameObject* canvas = MakeCanvas("UICanvas", {1080, 1920}, 0.0f);
  Image* img = MakeImage(canvas, "Handle", {0, 0}, {100, 100});
  MakeImage(canvas, "Slot", {300, 500}, {100, 100});
  auto* log = img->gameObject()->AddComponent<PointerLog>();
  h.Step();
  const std::int64_t before = h.frame();
  EXPECT_TRUE(Drag(h, "UICanvas/Handle", {540, 1200}, 0.5));
  EXPECT_EQ(h.frame() - before, 1 + 30 + 1);  // down, 30 moves, up
  EXPECT_EQ(ui.pressedPointerCount(), 0u);
  // The dragged object hears the whole drag, from its centre to the end point.
  EXPECT_EQ(log->Kinds(), (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
  ASSERT_FALSE(log->log.empty());
  EXPECT_EQ(log->log.front().at, (Vec2{540, 960}));
  EXPECT_EQ(log->log.back().at, (Vec2{540, 1200}));
  EXPECT_GE(log->Count("drag"), 20);

  // Onto another object by path: the drag ends at its centre.
  log->log.clear();
  EXPECT_TRUE(Drag(h, "UICanvas/Handle", "UICanvas/Slot", 0.25));
  ASSERT_FALSE(log->log.empty());
  EXPECT_EQ(log->log.back().what, "end");
  EXPECT_EQ(log->log.back().at, CentreOf(canvas->Find("Slot")));
  EXPECT_FALSE(Drag(h, "UICanvas/Handle", "UICanvas/Missing", 0.25));
  EXPECT_FALSE(Drag(h, "UICanvas/Missing", Vec2{0, 0}, 0.25));
}

TEST_F(UiTest, AHeldFingerCanBeLookedAtMidDragThenReleased) {
  GameObject* canvas = MakeCanvas("UICanvas", {1080, 1920}, 0.0f);
  Image* img = MakeImage(canvas, "Piece", {0, 0}, {100, 100});
  auto* log = img->gameObject()->AddComponent<PointerLog>();
  h.Step();
  {
    Finger f(h, 3);
    ASSERT_TRUE(f.Press("UICanvas/Piece"));
    f.MoveTo({700, 1100}, 0.2);
    // Mid-drag: still down, the drag under way at the last point, nothing released.
    EXPECT_TRUE(f.down());
    EXPECT_EQ(ui.pressedPointerCount(), 1u);
    EXPECT_EQ(log->Kinds(), (std::vector<std::string>{"down", "begin", "drag"}));
    EXPECT_EQ(log->log.back().at, (Vec2{700, 1100}));
    EXPECT_EQ(log->log.back().pointer, 3);
    f.MoveTo({800, 1200}, 0);  // at least one move
    EXPECT_EQ(log->log.back().at, (Vec2{800, 1200}));
    f.Release();
    EXPECT_FALSE(f.down());
    EXPECT_EQ(ui.pressedPointerCount(), 0u);
    EXPECT_EQ(log->log.back().what, "end");
  }
  // A finger that goes out of scope while down is released.
  {
    Finger f(h);
    f.Press(CentreOf(img->gameObject()));
    EXPECT_EQ(ui.pressedPointerCount(), 1u);
  }
  EXPECT_EQ(ui.pressedPointerCount(), 0u);
}

TEST_F(UiTest, ASecondFingerIsItsOwnPointer) {
  GameObject* canvas = MakeCanvas("UICanvas", {1080, 1920}, 0.0f);
  auto* left = MakeImage(canvas, "Left", {-300, 0}, {200, 200})->gameObject()->AddComponent<PointerLog>();
  auto* right = MakeImage(canvas, "Right", {300, 0}, {200, 200})->gameObject()->AddComponent<PointerLog>();
  h.Step();
  Finger first(h, 0);
  Finger second(h, 1);
  ASSERT_TRUE(first.Press("UICanvas/Left"));
  ASSERT_TRUE(second.Press("UICanvas/Right"));
  EXPECT_EQ(ui.pressedPointerCount(), 2u);
  second.Release();
  EXPECT_EQ(ui.pressedPointerCount(), 1u);
  first.Release();
  ASSERT_EQ(left->log.size(), 2u);
  ASSERT_EQ(right->log.size(), 2u);
  EXPECT_EQ(left->log[0].pointer, 0);
  EXPECT_EQ(right->log[0].pointer, 1);
  EXPECT_EQ(right->log[1].what, "up");
  // A tap with another pointer id reaches the object as that pointer.
  EXPECT_TRUE(Tap(h, "UICanvas/Right", 2));
  EXPECT_EQ(right->log.back().pointer, 2);
}

TEST_F(UiTest, BackKeyIsSeenOnceInItsFrame) {
  PressBack(h);
  EXPECT_TRUE(engine().backPressedThisFrame());
  h.Step();
  EXPECT_FALSE(engine().backPressedThisFrame());
}

}  // namespace
}  // namespace pel::test
