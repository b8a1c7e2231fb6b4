// Grid placement and content fitting: which cells the children take, where the block of cells sits
// inside the padding (child alignment), and the preferred size a fitter applies.
#include "platform/ui/layout/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {

namespace {

// 0 for left/upper, 0.5 for centre/middle, 1 for right/lower.
float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}
// Counted from the top down, like startY in LayOut, so the lower anchors give 1 although rect
// space has y up.
float AlignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

// Integer division rounded up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines, and 0 children
// give 0.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

// True when the last placing still stands. The pass bit vouches for the objects below; the grid's
// own rect and settings and the ignoreLayout flags mark nothing when they change, so they are
// compared by value here. A new setting that LayOut reads must be added to Kept and to this test.
bool GridLayoutGroup::KeptHolds(const RectTransform& self) const {
  const Kept& k = kept_;
  if (!k.valid || !(gameObject()->passBits() & kLayoutBelowUnchanged)) return false;
  if (!(self.rect() == k.rect) || padding.left != k.padding[0] || padding.right != k.padding[1] ||
      padding.top != k.padding[2] || padding.bottom != k.padding[3] || cellSize != k.cellSize || spacing != k.spacing ||
      startAxis != k.startAxis || constraint != k.constraint || constraintCount != k.constraintCount ||
      childAlignment != k.childAlignment)
    return false;
  // An element that is gone or has flipped its flag may change which children take part.
  for (const auto& [element, ignored] : k.elements) {
    const auto* e = static_cast<const LayoutElement*>(element.Get());
    if (e == nullptr || e->ignoreLayout != ignored) return false;
  }
  return true;
}

void GridLayoutGroup::LayOut() {
  RectTransform* self = RectTransform::Of(gameObject());
  if (!self) return;
  if (KeptHolds(*self)) return;
  const std::vector<RectTransform*> kids = LayoutChildren(*gameObject());
  const int n = static_cast<int>(kids.size());
  // What this placing reads, for the passes after it.
  kept_.valid = true;
  // Stored before the return for an empty grid, so that result can be kept as well.
  kept_.rect = self->rect();
  const int pad[4] = {padding.left, padding.right, padding.top, padding.bottom};
  std::copy(pad, pad + 4, kept_.padding);
  kept_.cellSize = cellSize;
  kept_.spacing = spacing;
  kept_.startAxis = startAxis;
  kept_.constraint = constraint;
  kept_.constraintCount = constraintCount;
  kept_.childAlignment = childAlignment;
  kept_.count = n;
  kept_.elements.clear();
  // Elements that ignore layout are recorded too: LayoutChildren leaves their objects out, so
  // clearing the flag would otherwise go unnoticed.
  for (const auto& c : gameObject()->children())
    if (c->alive() && c->activeSelf())
      if (LayoutElement* e = c->GetComponent<LayoutElement>()) kept_.elements.emplace_back(e, e->ignoreLayout);
  if (n == 0) return;
  const Rect2 r = self->rect();
  int cellsX = 1, cellsY = 1;
  // At least 1, which keeps perMain from being zero in the divisions below.
  const int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    cellsY = CeilDiv(n, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = CeilDiv(n, cellsY);
  } else {
    // n cells have only n - 1 gaps, so one spacing is added before dividing: width 320, cells of
    // 100 and spacing 10 give 330 / 110 = 3. The 0.001 absorbs float rounding that would lose an
    // exact fit. A step of zero or less cannot be divided by and puts all n on one line.
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    cellsX = stepX <= 0 ? n
                        : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) / stepX)));
    cellsY = stepY <= 0 ? n
                        : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) / stepY)));
  }
  // perMain is where a line wraps; actualX and actualY measure the block for alignment only. Three
  // children with room for five across wrap at 5 but align as 3 wide. With n at least 1, both
  // upper bounds stay valid for clamp.
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
  }
  const float needX = actualX * cellSize.x + (actualX - 1) * spacing.x;
  const float needY = actualY * cellSize.y + (actualY - 1) * spacing.y;
  // The alignment takes its share of the leftover space: 400 wide with a block of 320 centred
  // starts at 40. A block too large makes the leftover negative and, when centred, overflows both
  // sides equally.
  const float startX = padding.left + (r.width - padding.horizontal() - needX) * AlignX(childAlignment);
  const float startY = padding.top + (r.height - padding.vertical() - needY) * AlignY(childAlignment);
  for (int i = 0; i < n; ++i) {
    // With perMain 3, child 5 lands in column 2, row 1 when filling rows, and in column 1, row 2
    // when filling columns.
    const int col = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
    const int row = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
    RectTransform* c = kids[i];
    const Vec2 p = c->pivot();
    const Vec3 old = c->anchoredPosition3D();
    // Positions run from the parent's top-left corner to the child's pivot, with y negative going
    // down. A 100 by 50 cell with a centred pivot and no padding or spacing sits at (50, -25) in
    // the first row. The old z is passed through.
    c->SetPlacement({0, 1}, {0, 1}, cellSize,
                    {startX + col * (cellSize.x + spacing.x) + p.x * cellSize.x,
                     -(startY + row * (cellSize.y + spacing.y) + (1.0f - p.y) * cellSize.y), old.z});
  }
}

Vec2 GridLayoutGroup::PreferredSize() const {
  const RectTransform* own = RectTransform::Of(gameObject());
  const int n = own && KeptHolds(*own) ? kept_.count : static_cast<int>(LayoutChildren(*gameObject()).size());
  const int count = std::max(1, constraintCount);
  int cols = 0, rows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    cols = count;
    rows = CeilDiv(n, count);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    cols = CeilDiv(n, count);
  } else {
    // Without a constraint the width asks for a nearly square grid, while the height counts the
    // rows needed at the current width: 10 children ask for 4 columns, yet only 2 rows where 5 fit
    // across.
    cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const RectTransform* self = RectTransform::Of(gameObject());
    const float w = self ? self->rect().width : 0.0f;
    const float stepX = cellSize.x + spacing.x;
    const int fitX = stepX <= 0 ? std::max(1, n)
                                : std::max(1, static_cast<int>(std::floor((w - padding.horizontal() + spacing.x + 0.001f) / stepX)));
    rows = CeilDiv(n, fitX);
  }
  // Without the test for zero, an empty axis would subtract one spacing from the padding.
  const float w = padding.horizontal() + (cols > 0 ? cols * cellSize.x + (cols - 1) * spacing.x : 0.0f);
  const float h = padding.vertical() + (rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0.0f);
  return {w, h};
}

void ContentSizeFitter::Apply(UiSystem& ui) {
  RectTransform* self = RectTransform::Of(gameObject());
  if (!self) return;
  const Vec2 pref = PreferredSizeOf(ui, *gameObject());
  // A size that already matches is not written again, and an axis with another fit mode keeps its
  // size.
  if (horizontalFit == Fit::PreferredSize && self->rect().width != pref.x) self->SetSizeWithCurrentAnchors(0, pref.x);
  if (verticalFit == Fit::PreferredSize && self->rect().height != pref.y) self->SetSizeWithCurrentAnchors(1, pref.y);
}

}  // namespace pel
