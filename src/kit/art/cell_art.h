// The cell pictures of the level window, drawn by our own code from geometry at the size asked for
// (edges antialiased from signed distances, so they stay crisp at any size): the 12 cell shapes
// (three families of the four triangles: straight, a curved cut, rounded tiles), the grid and metal
// patterns of the four triangles, the four slot-back shapes and the curved outline line. The pictures
// are made once per process per size; CellArt registers them as sprites of one UI system's texture
// store (the level window holds one for its life) and re-renders them in place (same sprites, same
// texture ids) when the cells' on-screen size asks for another size. Not responsible for which cell
// shows which.
#pragma once
#include <array>
#include <memory>
#include <vector>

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
  // Pixel sizes of the pictures: from a cell a few pixels wide up to a third of a 4K screen.
  static constexpr int kMinSize = 32;
  static constexpr int kMaxSize = 256;
  // The picture size for a cell drawn `cellPixels` wide on screen: the next power of two at or above
  // it, clamped to kMinSize..kMaxSize (a non-finite or non-positive width gives kMinSize).
  static int SizeFor(float cellPixels);
  // Registers the pictures in `ui`'s texture store at `size` (clamped to kMinSize..kMaxSize).
  static std::unique_ptr<CellArt> Create(UiSystem& ui, int size = kMaxSize);
  // Re-renders every picture at `size` (clamped) into the same textures and sprites; returns whether
  // anything changed (false when already at that size).
  bool Resize(UiSystem& ui, int size);
  // The current picture size in pixels.
  int size() const { return size_; }
  // Removes the textures from `ui`'s store.
  void Release(UiSystem& ui);

  std::array<SpritePtr, kCellShapeCount> imgSpriteType;
  std::array<SpritePtr, 4> imgGreedPattern;
  std::array<SpritePtr, 4> imgMetal;
  std::array<SpritePtr, 4> imgSpriteTypeBack;
  SpritePtr lineRound;

 private:
  int size_ = 0;
  // The sprites above, writable, in picture order (shapes, grid, metal, backs, line).
  std::vector<std::shared_ptr<Sprite>> owned_;
};

}  // namespace pel
