// Vertical and horizontal layout groups, the layout element (stated sizes, left out of layout, its
// tweened preferred size), fitters over linear groups, and layout components added from outside the
// UI layer through the layout driver interface.
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/tween/tween.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

// Shared base for the tests below: each starts from a bare 300 x 400 list under a canvas and adds
// its own layout component, so the group settings a test leaves alone are the component's
// defaults.
class LinearLayoutTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    list = MakeRect(canvas, "List", {0, 0}, {300, 400});
  }
  // Puts the stated preferred size on a layout element, while size is the rect's own starting
  // size. Keeping the two apart lets a test tell whether the group used the preferred size or left
  // the rect as it was.
  RectTransform* AddRow(const std::string& name, float prefW, float prefH, Vec2 size = {1, 1}) {
    RectTransform* rt = MakeRect(list->gameObject(), name, {0, 0}, size);
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->preferredWidth = prefW;
    e->preferredHeight = prefH;
    return rt;
  }
  // Here pos is the anchored position, so with a centre pivot it names the middle of the row, not
  // its corner: a 280 x 50 row whose top left is 10 in and 20 down is expected at (150, -45).
  static void ExpectPlaced(RectTransform* rt, Vec2 size, Vec2 pos) {
    EXPECT_NEAR(rt->rect().width, size.x, 1e-3f) << rt->gameObject()->name();
    EXPECT_NEAR(rt->rect().height, size.y, 1e-3f) << rt->gameObject()->name();
    EXPECT_NEAR(rt->anchoredPosition().x, pos.x, 1e-3f) << rt->gameObject()->name();
    EXPECT_NEAR(rt->anchoredPosition().y, pos.y, 1e-3f) << rt->gameObject()->name();
  }
  GameObject* canvas = nullptr;
  // The parent AddRow uses. The table test replaces it for each case, so it must point at the live
  // list before rows are added.
  RectTransform* list = nullptr;
};

TEST_F(LinearLayoutTest, VerticalGroupTable) {
  // Rows of preferred heights 50, 80, 30 (width 100) in a 300 x 400 list, padding l10 r10 t20 b5,
  // spacing 5; centre pivots, so a row's y is -(top of the row + half its height).
  struct Row {
    const char* name;
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    TextAnchor align;
    Vec2 size[3], pos[3];
  };
  // Worked from the inner area, 300 - 20 = 280 wide and 400 - 25 = 375 high. In the first case B's
  // top is 20 + 50 + 5 = 75, so its centre is 75 + 40 = 115 down. In the centred case half of the
  // free 205 goes above the block, which is the 102.5. Right aligned, x is 300 - 10 - 20 = 270.
  const Row rows[] = {
      {"control, expand across only", true, true, true, false, TextAnchor::UpperLeft,
       {{280, 50}, {280, 80}, {280, 30}},
       {{150, -45}, {150, -115}, {150, -175}}},
      {"control, expand both: 375 - 170 = 205 left over, a third each", true, true, true, true, TextAnchor::UpperLeft,
       {{280, 50 + 205.0f / 3}, {280, 80 + 205.0f / 3}, {280, 30 + 205.0f / 3}},
       {{150, -(20 + (50 + 205.0f / 3) / 2)},
        {150, -(20 + 50 + 205.0f / 3 + 5 + (80 + 205.0f / 3) / 2)},
        {150, -(20 + 50 + 80 + 2 * 205.0f / 3 + 10 + (30 + 205.0f / 3) / 2)}}},
      {"control, no expand, middle centre: block and rows centred", true, true, false, false,
       TextAnchor::MiddleCenter,
       {{100, 50}, {100, 80}, {100, 30}},
       {{150, -(20 + 102.5f + 25)}, {150, -(20 + 102.5f + 55 + 40)}, {150, -(20 + 102.5f + 140 + 15)}}},
      {"sizes not controlled: each keeps its 40 x 60, right aligned", false, false, false, false,
       TextAnchor::UpperRight,
       {{40, 60}, {40, 60}, {40, 60}},
       {{270, -50}, {270, -115}, {270, -180}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh list for each case, so neither rows nor group settings carry over from the one
    // before.
    engine().Destroy(list->gameObject());
    list = MakeRect(canvas, "List", {0, 0}, {300, 400});
    auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 5};
    g->spacing = 5;
    g->childControlWidth = r.controlWidth;
    g->childControlHeight = r.controlHeight;
    g->childForceExpandWidth = r.expandWidth;
    g->childForceExpandHeight = r.expandHeight;
    g->childAlignment = r.align;
    // The rects start at 40 x 60, unlike any preferred size, so the last case can show that an
    // uncontrolled size is kept.
    RectTransform* kids[3] = {AddRow("A", 100, 50, {40, 60}), AddRow("B", 100, 80, {40, 60}),
                              AddRow("C", 100, 30, {40, 60})};
    h.Step();
    for (int i = 0; i < 3; ++i) ExpectPlaced(kids[i], r.size[i], r.pos[i]);
    // Placed rows are anchored to the list's top left corner, which is why the expected y values
    // are negative.
    EXPECT_EQ(kids[0]->anchorMin(), (Vec2{0, 1}));
  }
}

TEST_F(LinearLayoutTest, HorizontalGroupPlacesLeftToRightWithSpacing) {
  // The control flags are left at their defaults, and the expected sizes rely on these letting the
  // group size its children: the rows start at 1 x 1.
  auto* g = list->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->padding = {10, 0, 0, 0};
  g->spacing = 4;
  g->childForceExpandWidth = false;
  g->childForceExpandHeight = false;
  RectTransform* a = AddRow("A", 60, 20);
  RectTransform* b = AddRow("B", 80, 500);  // taller than the list: capped at the inner height
  h.Step();
  ExpectPlaced(a, {60, 20}, {40, -10});
  ExpectPlaced(b, {80, 400}, {10 + 60 + 4 + 40, -200});
}

TEST_F(LinearLayoutTest, FitterTakesTheListsPreferredSizeAndSkipsLeftOutRows) {
  auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->padding = {10, 10, 20, 5};
  g->spacing = 5;
  auto* f = list->gameObject()->AddComponent<ContentSizeFitter>();
  f->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
  f->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  AddRow("A", 100, 50);
  AddRow("B", 120, 80);
  // At 500 x 500 this row, like the ignored one below, would dominate the fitted size if it were
  // counted. Only A and B may contribute: the wider one's 120 plus padding, and both heights plus
  // one spacing.
  RectTransform* inactive = AddRow("Hidden", 500, 500);
  inactive->gameObject()->SetActive(false);
  RectTransform* ignored = AddRow("Ignored", 500, 500);
  ignored->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
  ignored->SetAnchoredPosition({7, 7});
  h.Step();
  EXPECT_NEAR(list->rect().width, 10 + 120 + 10, 1e-3f);
  EXPECT_NEAR(list->rect().height, 20 + 50 + 5 + 80 + 5, 1e-3f);
  EXPECT_EQ(ignored->anchoredPosition(), (Vec2{7, 7}));  // left where it was
}

TEST_F(LinearLayoutTest, ATweenedPreferredHeightMovesTheRowsBelow) {
  auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->childForceExpandHeight = false;
  RectTransform* placeholder = AddRow("ReplaceObject", -1, 100);
  RectTransform* next = AddRow("Next", -1, 50);
  h.Step();
  EXPECT_NEAR(next->anchoredPosition().y, -125, 1e-3f);
  // Runs from the current 100 down to 0 over 0.1 seconds.
  TweenPreferredHeight(placeholder->gameObject()->GetComponent<LayoutElement>(), 0, 0.1).SetEase(Ease::Linear);
  h.Steps(3);  // 3 of the 6 frames: half way
  EXPECT_NEAR(placeholder->rect().height, 50, 0.5f);
  // Compared with the height actually reached, not with 50, so it holds only if the row below
  // follows in the same frame as the tween's write.
  EXPECT_NEAR(next->anchoredPosition().y, -(placeholder->rect().height + 25), 1e-3f);
  h.Steps(3);
  EXPECT_EQ(placeholder->rect().height, 0.0f);
  EXPECT_NEAR(next->anchoredPosition().y, -25, 1e-3f);
}

// A layout component from outside the UI layer: stacks its children diagonally, 10 units a step.
class DiagonalLayout : public ComponentT<DiagonalLayout>, public LayoutDriver {
 public:
  int layoutPhase() const override { return kPlaceChildren; }
  void ApplyLayout(UiSystem& ui) override {
    (void)ui;
    float step = 0;
    for (RectTransform* c : LayoutChildren(*gameObject())) {
      c->SetAnchoredPosition({step, -step});
      step += 10;
    }
    // Records the width at the moment of placing, which lets the test tell whether the sizing
    // driver had already run.
    sawWidth = RectTransform::Of(gameObject())->rect().width;
  }
  float sawWidth = 0;
};

// Sizes its own rect to 10 units per child.
class WidthPerChild : public ComponentT<WidthPerChild>, public LayoutDriver {
 public:
  int layoutPhase() const override { return kSizeSelf; }
  void ApplyLayout(UiSystem& ui) override {
    (void)ui;
    // Axis 0 is the width; two children give 20.
    RectTransform::Of(gameObject())->SetSizeWithCurrentAnchors(0, 10.0f * LayoutChildren(*gameObject()).size());
  }
};

TEST_F(LinearLayoutTest, NewLayoutComponentsRunThroughTheDriverInterfaceSizingFirst) {
  // The placing driver is added first; the sizing one still runs before it.
  auto* diag = list->gameObject()->AddComponent<DiagonalLayout>();
  list->gameObject()->AddComponent<WidthPerChild>();
  RectTransform* a = MakeRect(list->gameObject(), "A", {50, 50}, {5, 5});
  RectTransform* b = MakeRect(list->gameObject(), "B", {50, 50}, {5, 5});
  h.Step();
  EXPECT_EQ(a->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(b->anchoredPosition(), (Vec2{10, -10}));
  // The list was made 300 wide, so 20 shows that the sizing phase came first despite the order in
  // which the components were added.
  EXPECT_EQ(diag->sawWidth, 20.0f);
  diag->SetEnabled(false);
  // An enabled driver would move b back to (10, -10) in the next step.
  b->SetAnchoredPosition({3, 3});
  h.Step();
  EXPECT_EQ(b->anchoredPosition(), (Vec2{3, 3}));  // a disabled driver places nothing
}

}  // namespace
}  // namespace pel::test
