// The scroll view: drag with one begin-drag and a change notice per moving frame, switched off, the
// three movement types at the edge, inertia, the wheel, normalised positions over a content sized by
// its layout, snapping to an item, a derived view that overrides the content move, a drag begun on a
// button inside the view, the mask's clipping of hits, and the "came into view" watcher of the rows.
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/widgets/came_into_view.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "support/ui_harness.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

class DragWatcher : public ComponentT<DragWatcher>, public BeginDragHandler {
 public:
  void OnBeginDrag(PointerEventData& e) override {
    (void)e;
    ++begins;
  }
  int begins = 0;
};

// Ignores every content move while `blocked` (as a view that pinches would during a pinch).
class BlockableScroll : public ComponentT<BlockableScroll, ScrollRectBase> {
 public:
  bool blocked = false;
  void SetContentAnchoredPosition(Vec2 p) override {
    if (!blocked) ScrollRectBase::SetContentAnchoredPosition(p);
  }
};

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);  // scale 1: canvas units are pixels
    Build<ScrollRect>();
  }
  // A 400 x 400 view at the centre holding a 400-wide list of 16 rows of 100 laid out vertically, the
  // list's height from its fitter, anchored to the view's top.
  template <class T>
  T* Build() {
    if (view) engine().Destroy(view->gameObject());
    view = MakeImage(canvas, "Scroll View", {0, 0}, {400, 400})->rectTransform();
    auto* s = view->gameObject()->AddComponent<T>();
    watcher = view->gameObject()->AddComponent<DragWatcher>();
    list = MakeRect(view->gameObject(), "Content", {0, 0}, {0, 10}, {0, 1}, {1, 1}, {0.5f, 1});
    auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    rows.clear();
    for (int i = 0; i < 16; ++i) {
      Image* row = MakeImage(list->gameObject(), "Row" + std::to_string(i), {0, 0}, {10, 10});
      row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
      rows.push_back(row->rectTransform());
    }
    s->content = Handle<RectTransform>(list);
    s->horizontal = false;
    s->onValueChanged.AddListener([this](Vec2 p) { changes.push_back({h.frame(), p.y}); });
    scroll = s;
    h.Steps(2);
    changes.clear();
    return s;
  }
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  float y() const { return list->anchoredPosition().y; }
  struct Change {
    std::int64_t frame;
    float normalizedY;
  };
  GameObject* canvas = nullptr;
  RectTransform* view = nullptr;
  RectTransform* list = nullptr;
  ScrollRectBase* scroll = nullptr;
  DragWatcher* watcher = nullptr;
  std::vector<RectTransform*> rows;
  std::vector<Change> changes;
};

TEST_F(ScrollTest, ContentSizeComesFromItsLayoutAndNormalisedPositionsMapToIt) {
  EXPECT_EQ(list->rect().height, 1600.0f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-5f);  // at the top
  struct Row {
    float set, wantY;
  };
  const Row rows_[] = {{0.0f, 1200}, {0.5f, 600}, {1.0f, 0}, {0.25f, 900}};
  for (const Row& r : rows_) {
    scroll->SetVerticalNormalizedPosition(r.set);
    EXPECT_NEAR(y(), r.wantY, 1e-3f) << r.set;
    EXPECT_NEAR(scroll->normalizedPosition().y, r.set, 1e-5f) << r.set;
  }
}

TEST_F(ScrollTest, DragBeginsOnceAndNotifiesEveryFrameItMoves) {
  scroll->inertia = false;
  DragFrom(h, P(0, -100), P(0, 0), 0.1);  // 100 px up, one move a frame
  EXPECT_EQ(watcher->begins, 1);
  EXPECT_GT(y(), 70.0f);  // the content followed the pointer from where the drag began
  ASSERT_GE(changes.size(), 5u);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].frame, changes[i - 1].frame + 1);     // one notice per frame, no frame missed
    EXPECT_LT(changes[i].normalizedY, changes[i - 1].normalizedY);  // it moved each time
  }
  const float before = y();
  const std::size_t seen = changes.size();
  h.Steps(10);
  EXPECT_EQ(y(), before);  // without inertia it stops at the release
  EXPECT_EQ(changes.size(), seen);

  scroll->SetEnabled(false);
  DragFrom(h, P(0, -100), P(0, 0), 0.1);
  EXPECT_EQ(y(), before);
  EXPECT_EQ(changes.size(), seen);
}

TEST_F(ScrollTest, MovementTypesAtTheTopEdge) {
  struct Row {
    ScrollRectBase::MovementType type;
    const char* name;
    float minDuring, maxDuring, after;
  };
  using MT = ScrollRectBase::MovementType;
  // Dragging the list about 200 px down from its top edge (220 px less the distance before the drag began).
  const Row table[] = {{MT::Unrestricted, "unrestricted", -205, -150, -160},
                       {MT::Elastic, "elastic", -120, -10, 0},
                       {MT::Clamped, "clamped", 0, 0, 0}};
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    Build<ScrollRect>();
    scroll->movementType = r.type;
    scroll->inertia = false;
    float lowest = 0;
    scroll->onValueChanged.AddListener([&](Vec2) { lowest = std::min(lowest, y()); });
    DragFrom(h, P(0, 100), P(0, -120), 0.2);
    EXPECT_GE(lowest, r.minDuring);
    EXPECT_LE(lowest, r.maxDuring);
    h.Steps(90);
    if (r.type == MT::Unrestricted) EXPECT_LE(y(), r.after);
    else EXPECT_NEAR(y(), r.after, 0.5f);
    // At rest: the spring has ended on the edge and no more moves are notified.
    const std::size_t seen = changes.size();
    h.Steps(30);
    EXPECT_EQ(changes.size(), seen);
    if (r.type == MT::Elastic) {
      EXPECT_NEAR(y(), 0.0f, 1e-3f);
    }
  }
}

TEST_F(ScrollTest, InertiaCarriesTheContentOnAndSlowsDown) {
  DragFrom(h, P(0, -150), P(0, 50), 0.1);  // a flick up
  const float atRelease = y();
  h.Step();
  const float v1 = scroll->velocity().y;
  EXPECT_GT(v1, 0.0f);
  h.Steps(10);
  EXPECT_GT(y(), atRelease);
  EXPECT_LT(scroll->velocity().y, v1);
  h.Steps(600);
  EXPECT_EQ(scroll->velocity().y, 0.0f);
  EXPECT_LE(y(), 1200.0f + 0.5f);  // back inside the content's bottom edge
}

TEST_F(ScrollTest, WheelStepsMoveTheContentClampedWhenClamped) {
  scroll->movementType = ScrollRectBase::MovementType::Clamped;
  h.Step({InputEvent::Wheel({0, -1}, P(0, 0))});  // toward the user: further down the list
  EXPECT_NEAR(y(), 20.0f, 1e-3f);
  h.Step({InputEvent::Wheel({0, 3}, P(0, 0))});
  EXPECT_NEAR(y(), 0.0f, 1e-3f);  // not past the top
  h.Step({InputEvent::Wheel({0, -1}, P(0, 500))});  // not over the view
  EXPECT_NEAR(y(), 0.0f, 1e-3f);
}

TEST_F(ScrollTest, SnapToAnItemCentresItInsideTheEdges) {
  struct Row {
    int item;
    double duration;
    float wantY;
  };
  // Row i's centre lies 100 i + 50 below the top; the view's centre 200 below its top.
  const Row table[] = {{10, 0.0, 850}, {15, 0.0, 1200}, {0, 0.0, 0}, {5, 0.2, 350}};
  for (const Row& r : table) {
    scroll->SnapTo(rows[r.item], r.duration);
    if (r.duration > 0) {
      EXPECT_NE(y(), r.wantY);
      h.Steps(13);
    }
    EXPECT_NEAR(y(), r.wantY, 1e-3f) << r.item;
  }
}

TEST_F(ScrollTest, ADerivedViewDecidesHowTheContentMoves) {
  auto* s = Build<BlockableScroll>();
  s->inertia = false;
  s->blocked = true;
  DragFrom(h, P(0, -100), P(0, 0), 0.1);
  h.Step({InputEvent::Wheel({0, -1}, P(0, 0))});
  EXPECT_EQ(y(), 0.0f);
  s->blocked = false;
  DragFrom(h, P(0, -100), P(0, 0), 0.1);
  EXPECT_GT(y(), 50.0f);
}

// Row i's centre on the screen while the list is at the top: the view's top edge is at 1160.
Vec2 RowAtTop(int i) { return {540, 1160 - 50.0f - 100.0f * static_cast<float>(i)}; }

TEST_F(ScrollTest, ADragBegunOnAButtonScrollsWithoutAClickAndTheMaskClipsHits) {
  scroll->inertia = false;
  view->gameObject()->AddComponent<RectMask>();
  int clicks[16] = {};
  for (int i : {1, 5}) {
    auto* b = rows[static_cast<std::size_t>(i)]->gameObject()->AddComponent<Button>();
    b->AddListener([&clicks, i] { ++clicks[i]; });
  }
  h.Steps(1);
  TapAt(h, RowAtTop(1));
  EXPECT_EQ(clicks[1], 1);
  // Row 5 lies below the view's bottom edge (760): its rect is there, but the mask takes the hit away.
  TapAt(h, RowAtTop(5));
  EXPECT_EQ(clicks[5], 0);

  DragFrom(h, RowAtTop(1), RowAtTop(1) + Vec2{0, 120}, 0.2);
  EXPECT_EQ(clicks[1], 1) << "a drag through the threshold is a scroll, not a click";
  EXPECT_EQ(watcher->begins, 1);
  EXPECT_GT(y(), 90.0f);
}

TEST_F(ScrollTest, RowsReportComingIntoViewOnceEachAndOnlyWhenSeen) {
  scroll->inertia = false;
  view->gameObject()->AddComponent<RectMask>();
  std::vector<int> seen;
  for (int i = 0; i < 16; ++i) {
    auto* w = rows[static_cast<std::size_t>(i)]->gameObject()->AddComponent<CameIntoView>();
    w->onCameIntoView.AddListener([&seen, i] { seen.push_back(i); });
  }
  rows[13]->gameObject()->SetActive(false);
  h.Steps(2);
  // The view shows exactly rows 0 to 3; row 4 only touches its bottom edge.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));

  DragFrom(h, P(0, -100), P(0, 150), 0.2);  // 250 up: rows 2 to 6 show
  h.Steps(1);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  DragFrom(h, P(0, 150), P(0, -150), 0.2);  // back to the top: nothing new
  h.Steps(1);
  EXPECT_EQ(seen.size(), 7u);

  // A jump to the bottom (the hidden row 13 takes no place in the list) shows rows 11, 12, 14 and 15:
  // the rows passed over were never seen. Row 13, shown, takes its place in view and reports.
  scroll->SetVerticalNormalizedPosition(0.0f);
  h.Steps(2);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 11, 12, 14, 15}));
  rows[13]->gameObject()->SetActive(true);
  h.Steps(2);
  EXPECT_EQ(seen.back(), 13);
  EXPECT_EQ(seen.size(), 12u);
  for (int i : {0, 7, 13}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i)]->gameObject()->GetComponent<CameIntoView>()->fired(), i != 7) << i;
  }
}

}  // namespace
}  // namespace pel::test
