// The software rasterizer: draws a draw list into an RGBA8 image, exactly and the same on every machine.
// Fixed-point edge functions (8 sub-pixel bits) with the top-left fill rule, samples at pixel centres, texel
// fetch nearest or bilinear as the texture says, straight-alpha "over" blending in integers.
// Not responsible for windows or presenting (platform/sdl does that).
#pragma once

#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

// Resizes `target` to the list's size, clears it to the list's clear colour and runs every command.
void Rasterize(const DrawList& list, const TextureStore& textures, PixelImage& target);
PixelImage RasterizeToImage(const DrawList& list, const TextureStore& textures);

}  // namespace pel
