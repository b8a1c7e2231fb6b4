// The cell pictures of the level window, drawn by our own code from geometry at the size asked for
// (edges antialiased from signed distances, so they stay crisp at any size): the 12 cell shapes
// (three families of the four triangles: straight, a curved cut, rounded tiles), the grid and metal
// patterns of the four triangles, the four slot-back shapes and the curved outline line. The pictures
// are made once per process; CellArt registers them as sprites of one UI system's texture store (the
// level window holds one for its life). Not responsible for which cell shows which.
#pragma once
#include <array>
#include <memory>

#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace pel {

class UiSystem;

inline constexpr int kCellShapeCount = 12;

// Signed distance (unit square, x right, y down, negative inside) to cell shape `index`
// (4 x family + triangle; triangles 0 upper-left, 1 lower-left, 2 lower-right, 3 upper-right).
float CellShapeDistance(int index, float x, float y);

// White pictures with the shape as alpha; `size` x `size` pixels.
PixelImage RasterizeCellShape(int index, int size);
PixelImage RasterizeGridPattern(int triangle, int size);
PixelImage RasterizeMetalPattern(int triangle, int size);
PixelImage RasterizeTrayBack(int triangle, int size);
// A curved line along the cut of the curved family, from the top-left to the bottom-right corner.
PixelImage RasterizeRoundLine(int size);

class CellArt {
 public:
  // Pixel size of the pictures: enough for a cell a third of a 4K screen wide.
  static constexpr int kSize = 256;
  // Registers the pictures in `ui`'s texture store.
  static std::unique_ptr<CellArt> Create(UiSystem& ui);
  // Removes the textures from `ui`'s store.
  void Release(UiSystem& ui);

  std::array<SpritePtr, kCellShapeCount> imgSpriteType;
  std::array<SpritePtr, 4> imgGreedPattern;
  std::array<SpritePtr, 4> imgMetal;
  std::array<SpritePtr, 4> imgSpriteTypeBack;
  SpritePtr lineRound;
};

}  // namespace pel
