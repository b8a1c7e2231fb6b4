// The software rasterizer: draws a draw list into an RGBA8 image, exactly and the same on every machine.
// Fixed-point edge functions (8 sub-pixel bits) with the top-left fill rule, samples at pixel centres, texel
// fetch nearest or bilinear as the texture says, straight-alpha "over" blending in integers.
// Not responsible for windows or presenting (platform/sdl does that).
#pragma once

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
PixelImage RasterizeToImage(const DrawList& list, const TextureStore& textures);

}  // namespace pel
