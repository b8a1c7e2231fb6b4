// The software rasterizer: draws a draw list into an RGBA8 image, exactly and the same on every machine.
// Fixed-point edge functions (8 sub-pixel bits) with the top-left fill rule, samples at pixel centres, texel
// fetch nearest or bilinear as the texture says, straight-alpha "over" blending in integers.
// Not responsible for windows or presenting (platform/sdl does that).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/fill_cache.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

// Composed fill pictures kept from one frame to the next (see fill_cache.h).
using ComposedFills = FillCache<PixelImage>;

// Resizes `target` to the list's size, clears it to the list's clear colour and runs every command.
void Rasterize(const DrawList& list, const TextureStore& textures, PixelImage& target);
// The same, taking the composed fills from `fills` (a frame: what this list did not draw is dropped from it
// afterwards). Give each target that is drawn again and again a cache of its own.
void Rasterize(const DrawList& list, const TextureStore& textures, PixelImage& target, ComposedFills& fills);
// Redraws only `regions` of `target`, which holds this list's last frame (a target of another size is drawn
// whole): each region is cleared to the clear colour and every command meeting it is drawn cut to it, each
// pixel exactly as a whole frame draws it. The fills of commands outside the regions are kept in `fills`.
void RasterizeRegions(const DrawList& list, const TextureStore& textures, PixelImage& target, ComposedFills& fills,
                      const std::vector<ClipRect>& regions);
PixelImage RasterizeToImage(const DrawList& list, const TextureStore& textures);

// The rasterizer's walk over a command's triangles, in order: `piece(first, count)` for each pair drawn as one
// rectangle (6 indices: an axis-aligned quad in one colour whose texture follows it) and each triangle drawn
// alone (3); triangles naming vertices past the list's are skipped. How a triangle is drawn depends only on
// its piece, so equal pieces draw equal pixels (the damage tracker compares frames piece by piece).
void ForEachPiece(const DrawList& list, const DrawCommand& cmd,
                  const std::function<void(std::uint32_t first, std::uint32_t count)>& piece);

}  // namespace pel
