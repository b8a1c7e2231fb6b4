// Grid layout group placement (formula, alignment, inactive children, the freeze while disabled) and
// the content-size fitter, run by the layout stage each frame.
#include "ui_fixture.h"

namespace pel::test {
namespace {

class GridTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    grid = MakeRect(canvas, "Grid", {0, 0}, {700, 400});
    g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->padding = {10, 10, 20, 20};
    g->cellSize = {206, 100};
    g->spacing = {10, 5};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(grid->gameObject(), "Cell" + std::to_string(i), {0, 0}, {1, 1}));
  }
  static void ExpectAt(RectTransform* rt, float x, float y) {
    EXPECT_NEAR(rt->anchoredPosition().x, x, 1e-3f) << rt->gameObject()->name();
    EXPECT_NEAR(rt->anchoredPosition().y, y, 1e-3f) << rt->gameObject()->name();
  }
  GameObject* canvas = nullptr;
  RectTransform* grid = nullptr;
  GridLayoutGroup* g = nullptr;
  std::vector<RectTransform*> cells;
};

TEST_F(GridTest, PlacesLiveChildrenInSiblingOrderOnTwoLines) {
  h.Step();
  // x = left + c * (cell + spacing) + pivot * cell, y = -(top + r * (cell + spacing) + (1 - pivot) * cell)
  ExpectAt(cells[0], 113, -70);
  ExpectAt(cells[1], 329, -70);
  ExpectAt(cells[2], 545, -70);
  ExpectAt(cells[3], 113, -175);
  ExpectAt(cells[4], 329, -175);
  EXPECT_EQ(cells[4]->sizeDelta(), (Vec2{206, 100}));
  EXPECT_EQ(cells[4]->anchorMin(), (Vec2{0, 1}));
}

TEST_F(GridTest, ChildAlignmentCentresTheBlock) {
  g->childAlignment = TextAnchor::UpperCenter;
  h.Step();
  // Free width 700 - 20 - (3 * 206 + 2 * 10) = 42, half of it before the first column.
  ExpectAt(cells[0], 10 + 21 + 103, -70);
}

TEST_F(GridTest, InactiveChildrenAreSkippedAndOrderFollowsSiblingIndex) {
  cells[1]->gameObject()->SetActive(false);
  cells[4]->gameObject()->SetAsFirstSibling();
  h.Step();
  ExpectAt(cells[4], 113, -70);
  ExpectAt(cells[0], 329, -70);
  ExpectAt(cells[2], 545, -70);
  ExpectAt(cells[3], 113, -175);
}

TEST_F(GridTest, DisabledGridFreezesItsChildrenUntilEnabledAgain) {
  h.Step();
  g->SetEnabled(false);
  cells[0]->SetAnchoredPosition({7, 7});
  RectTransform* late = MakeRect(grid->gameObject(), "Late", {1, 2}, {3, 4});
  h.Step();
  ExpectAt(cells[0], 7, 7);
  ExpectAt(late, 1, 2);
  ExpectAt(cells[1], 329, -70);  // keeps the grid's place and size
  EXPECT_EQ(cells[1]->sizeDelta(), (Vec2{206, 100}));
  g->SetEnabled(true);
  h.Step();
  ExpectAt(cells[0], 113, -70);
  ExpectAt(late, 545, -175);
}

TEST_F(GridTest, EnabledAndDisabledBeforeTheLayoutStagePlacesNothing) {
  g->SetEnabled(false);
  h.Step();
  ExpectAt(cells[2], 0, 0);
  // Removing the grid also leaves the children where they are.
  g->SetEnabled(true);
  h.Step();
  engine().Destroy(g);
  cells[2]->SetAnchoredPosition({-1, -1});
  h.Step();
  ExpectAt(cells[2], -1, -1);
}

TEST_F(GridTest, FitterTakesTheGridsPreferredSize) {
  cells.push_back(MakeRect(grid->gameObject(), "Cell5", {0, 0}, {1, 1}));  // 3 x 2
  auto* fit = grid->gameObject()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  h.Step();
  // columns * cell + (columns - 1) * spacing + padding
  EXPECT_NEAR(grid->rect().width, 3 * 206 + 2 * 10 + 20, 1e-3f);
  EXPECT_NEAR(grid->rect().height, 2 * 100 + 5 + 40, 1e-3f);
  // A disabled fitter leaves the size alone.
  fit->SetEnabled(false);
  grid->SetSizeDelta({100, 100});
  h.Step();
  EXPECT_NEAR(grid->rect().width, 100, 1e-3f);
}

TEST_F(GridTest, LayoutIsDoneByTheEndOfTheFrameThatBuiltTheChildren) {
  for (int i = 5; i < 21; ++i) cells.push_back(MakeRect(grid->gameObject(), "Cell" + std::to_string(i), {0, 0}, {1, 1}));
  h.Step();
  ExpectAt(cells[20], 545, -(20 + 6 * 105 + 50));  // child 20: column 2, row 6
}

}  // namespace
}  // namespace pel::test
