// The draw list: what the engine hands to a presenter each frame. Textured, coloured triangles in screen
// pixels, grouped into commands (texture, clip rectangle, index range) that are drawn in list order, which
// the emitter has already sorted by canvas order (back to front). A command may instead name a two-texture
// fill (a picture cut by a mask, see masked_fill.h) that both presenters first compose into a picture of
// the fill's size with the same code. Not responsible for sorting or layout.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/masked_fill.h"
#include "platform/render/texture_store.h"

namespace pel {

// One corner of a triangle. The layout matches SDL_Vertex (position, colour, texture coordinate) so the SDL
// presenter can pass the array as it is; the software rasterizer reads the same fields.
struct DrawVertex {
  float x = 0, y = 0;  // screen pixels, (0, 0) = top-left corner of the target, y down
  Rgba8 color = kWhite;  // straight alpha; multiplies the texel (texel * color / 255)
  float u = 0, v = 0;  // texture coordinates, 0..1 across the texture, (0, 0) = top-left texel corner
  friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

// Clip rectangle in integer screen pixels; pixels whose centre lies outside are not drawn.
struct ClipRect {
  int x = 0, y = 0;
  int w = -1, h = -1;  // w < 0 or h < 0: no clipping (the whole target)
  bool IsFull() const { return w < 0 || h < 0; }
  static ClipRect Full() { return {}; }
  ClipRect Intersect(const ClipRect& other) const;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// A run of triangles that share a texture and a clip rectangle. Indices are absolute into DrawList::vertices.
// With `fill` >= 0 the triangles sample the composed picture of DrawList::fills[fill] instead of `texture`
// (their texture coordinates run 0..1 across that picture).
struct DrawCommand {
  TextureId texture = kWhiteTexture;
  ClipRect clip;
  std::int32_t fill = -1;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;  // a multiple of 3
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// Axis-aligned rectangle in float pixels (screen) or texture coordinates (uv).
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const RectF&, const RectF&) = default;
};

// Blending is always straight alpha "over": rgb = src.rgb * src.a + dst.rgb * (1 - src.a),
// a = src.a + dst.a * (1 - src.a) (what SDL_BLENDMODE_BLEND does).
class DrawList {
 public:
  int width = 0, height = 0;          // target size in pixels
  Rgba8 clearColor = kTransparent;    // the target is cleared to this before the commands run
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand> commands;
  std::vector<MaskedFill> fills;

  void Reset(int targetWidth, int targetHeight, Rgba8 clear);

  // Appends triangles (3 indices each, relative to the vertices passed) with this texture and clip. A new
  // command starts only when texture or clip differ from the last command's.
  void AddTriangles(TextureId texture, const ClipRect& clip, const DrawVertex* verts, std::uint32_t vertexCount,
                    const std::uint32_t* localIndices, std::uint32_t indexCount);
  // Two triangles covering `rect`, sampling `uv`, all four corners coloured `color`.
  void AddQuad(TextureId texture, const ClipRect& clip, const RectF& rect, const RectF& uv, Rgba8 color);
  // A quad with given corners (top-left, top-right, bottom-right, bottom-left), for rotated/scaled rects.
  void AddQuad(TextureId texture, const ClipRect& clip, const DrawVertex corners[4]);
  // A quad (corners top-left, top-right, bottom-right, bottom-left) showing `fill` composed at its size; the
  // corners' texture coordinates are set to the picture's corners. Always a command of its own.
  void AddFilledQuad(const MaskedFill& fill, const ClipRect& clip, const DrawVertex corners[4]);

  bool EmptyOfTriangles() const { return indices.empty(); }
  friend bool operator==(const DrawList&, const DrawList&) = default;

 private:
  DrawCommand& CommandFor(TextureId texture, const ClipRect& clip);
};

}  // namespace pel
