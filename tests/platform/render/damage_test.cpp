// Damage between frames: what the tracker reports for unchanged, moved, recoloured, reordered and retextured
// pieces and for frame-wide changes, and that redrawing only the damage into the kept frame gives the whole
// frame's pixels exactly, frame after frame over a run of random edits of a scene with every kind of command
// (plain and textured quads, turned quads, gradients, clips, a two-texture fill, translucency).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/damage.h"
#include "platform/render/rasterizer.h"
#include "damage_scene.h"

namespace pel {
namespace {

// Damage is checked from two sides: what changed must lie within a reported rectangle, and what
// stayed the same must not meet one. A tracker compares each list with the one from its previous
// Update, so the order of calls matters and every Update sets the base for the next. The last test
// applies the damage to a kept picture and compares that with a full redraw.
constexpr Rgba8 kBlack{0, 0, 0, 255};

bool Inside(const ClipRect& outer, const ClipRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// Asks for one rectangle that holds all of r. An area covered just by two rectangles together
// counts as not covered, which is stricter than the drawing needs.
bool Covered(const Damage& d, const ClipRect& r) {
  if (d.whole) return true;
  for (const ClipRect& x : d.rects)
    if (Inside(x, r)) return true;
  return false;
}
// Rectangles that share just an edge don't meet, as their intersection has no width or height.
// Whole damage meets everything.
bool Meets(const Damage& d, const ClipRect& r) {
  if (d.whole) return true;
  for (const ClipRect& x : d.rects) {
    const ClipRect i = x.Intersect(r);
    if (i.w > 0 && i.h > 0) return true;
  }
  return false;
}

// Each parameter is one thing a case can change. The quads lie far apart, so damage to one can be
// told from damage to the other.
DrawList TwoQuads(float firstX, Rgba8 secondColor, int width = 200, Rgba8 clear = kBlack) {
  DrawList l;
  l.Reset(width, 100, clear);
  l.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{firstX, 10, 20, 20}, RectF{0, 0, 1, 1}, Rgba8{200, 0, 0, 255});
  l.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{150, 60, 20, 20}, RectF{0, 0, 1, 1}, secondColor);
  return l;
}

TEST(Damage, WhatEachChangeDamagesTable) {
  TextureStore textures;
  const Rgba8 green{0, 200, 0, 255};
  struct Case {
    std::string what;
    DrawList next;
    bool whole;
    std::vector<ClipRect> covered;  // must lie inside the damage
    ClipRect untouched;             // must lie outside it
  };
  const DrawList base = TwoQuads(10, green);
  const std::vector<Case> cases = {
      {"nothing changed", base, false, {}, {0, 0, 200, 100}},
      {"the first quad moved", TwoQuads(40, green), false, {{10, 10, 20, 20}, {40, 10, 20, 20}}, {140, 50, 40, 40}},
      {"the second quad recoloured", TwoQuads(10, Rgba8{0, 0, 200, 255}), false, {{150, 60, 20, 20}}, {0, 0, 60, 40}},
      {"the clear colour changed", TwoQuads(10, green, 200, Rgba8{9, 9, 9, 255}), true, {}, {}},
      {"the size changed", TwoQuads(10, green, 210), true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamageTracker t;
    EXPECT_TRUE(t.Update(base, textures).whole) << "a first frame is drawn whole";
    const Damage d = t.Update(c.next, textures);
    EXPECT_EQ(d.whole, c.whole);
    // Applies to the unchanged row alone; the whole-frame rows have no covered list either.
    if (c.covered.empty() && !c.whole) {
      EXPECT_TRUE(d.None());
    }
    for (const ClipRect& r : c.covered) EXPECT_TRUE(Covered(d, r)) << r.x << "," << r.y;
    if (!c.whole) {
      EXPECT_FALSE(Meets(d, c.untouched));
    }
    EXPECT_LE(d.rects.size(), static_cast<std::size_t>(DamageTracker::kMaxRects));
    EXPECT_TRUE(t.Update(c.next, textures).None()) << "the same list again damages nothing";
    t.Invalidate();
    EXPECT_TRUE(t.Update(c.next, textures).whole) << "an invalidated tracker draws whole";
  }
}

TEST(Damage, OverlappingPiecesSwappedAndTexturesChangedDamageWhereTheyDraw) {
  TextureStore textures;
  const TextureId used = textures.Add(PixelImage(2, 2, kWhite), TextureFilter::Nearest);
  const auto list = [&](bool swapped) {
    DrawList l;
    l.Reset(100, 100, kBlack);
    // On both axes a spans 10 to 40 and b 20 to 50, so they overlap from 20 to 40, the {20, 20,
    // 20, 20} checked below. The textured quad at 70 is clear of both.
    const RectF a{10, 10, 30, 30}, b{20, 20, 30, 30};
    l.AddQuad(kWhiteTexture, ClipRect::Full(), swapped ? b : a, RectF{0, 0, 1, 1}, Rgba8{200, 0, 0, 255});
    l.AddQuad(kWhiteTexture, ClipRect::Full(), swapped ? a : b, RectF{0, 0, 1, 1}, Rgba8{0, 200, 0, 255});
    l.AddQuad(used, ClipRect::Full(), RectF{70, 70, 10, 10}, RectF{0, 0, 1, 1}, kWhite);
    return l;
  };
  DamageTracker t;
  (void)t.Update(list(false), textures);
  Damage d = t.Update(list(true), textures);
  EXPECT_TRUE(Covered(d, ClipRect{20, 20, 20, 20})) << "where the two overlap the order changed";
  EXPECT_FALSE(Meets(d, ClipRect{65, 65, 30, 30}));
  // A texture the list draws changes: its quad is damaged; one the list does not draw changes nothing.
  ASSERT_TRUE(textures.Update(used, PixelImage(2, 2, Rgba8{1, 2, 3, 255})));
  // The list is the same as before, so this damage can come just from the texture's new pixels.
  d = t.Update(list(true), textures);
  EXPECT_TRUE(Covered(d, ClipRect{70, 70, 10, 10}));
  EXPECT_FALSE(Meets(d, ClipRect{0, 0, 60, 60}));
  (void)textures.Add(PixelImage(4, 4, kWhite), TextureFilter::Bilinear);
  EXPECT_TRUE(t.Update(list(true), textures).None());
}

TEST(Damage, MergingKeepsEveryRectangleCoveredInAFewOnes) {
  std::vector<ClipRect> rects;
  for (int i = 0; i < 200; ++i) rects.push_back(ClipRect{(i * 37) % 500, (i * 53) % 900, 4 + i % 9, 3 + i % 7});
  const std::vector<ClipRect> merged = MergeRects(rects, DamageTracker::kMaxRects);
  EXPECT_LE(merged.size(), static_cast<std::size_t>(DamageTracker::kMaxRects));
  Damage d;
  d.rects = merged;
  for (const ClipRect& r : rects) EXPECT_TRUE(Covered(d, r));
  // Two far-apart rectangles stay apart.
  const auto two = MergeRects({ClipRect{0, 0, 10, 10}, ClipRect{400, 800, 10, 10}}, DamageTracker::kMaxRects);
  // Being under the limit is no reason to join them: one rectangle round both would be 410 by 810,
  // or 332100 pixels, for 200 that changed.
  EXPECT_EQ(two.size(), 2u);
}

TEST(Damage, RedrawingOnlyTheDamageEqualsTheWholeFrameOverARunOfEdits) {
  TextureStore textures;
  testing_damage::EditedScene scene(textures);
  DamageTracker tracker;
  ComposedFills keptFills;
  PixelImage kept;
  std::int64_t damagedPixels = 0, partialFrames = 0;
  for (int frame = 0; frame < 300; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const int edit = scene.Edit(frame);
    const DrawList list = scene.Build();
    // Has to run for every frame and be applied to kept at once; a skipped result would leave old
    // pixels that later damage doesn't mention.
    const Damage d = tracker.Update(list, textures);
    if (d.whole) {
      Rasterize(list, textures, kept, keptFills);
    } else {
      RasterizeRegions(list, textures, kept, keptFills, d.rects);
      ++partialFrames;
      damagedPixels += d.Pixels(list.width, list.height);
    }
    // Checked one way only: other edits can also change nothing, such as swapping an item with
    // itself or a removal when just 4 are left.
    if (edit == 6) {
      EXPECT_TRUE(d.None()) << "an unchanged frame has no damage";
    }
    const PixelImage whole = RasterizeToImage(list, textures);
    ASSERT_EQ(kept.pixels, whole.pixels) << "edit " << edit;
  }
  EXPECT_GT(partialFrames, 150) << "most frames redraw only part of the screen";
  // A partial frame must redraw less than half the picture on average: under 3840 of its 96 * 80 =
  // 7680 pixels.
  EXPECT_LT(damagedPixels, partialFrames * 96 * 80 / 2);
}

}  // namespace
}  // namespace pel
