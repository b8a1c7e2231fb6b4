// Building the draw list: appending triangles and quads, merging runs that share texture and clip.
#include "platform/render/draw_list.h"

#include <algorithm>

namespace pel {

// Collects a frame's geometry into shared vertex and index arrays, plus commands that each name a
// range of indices. Plain triangles go through CommandFor, which extends the last command when it
// can, while a filled quad opens its own. A command records its start from the current end of the
// index array, so it must be opened before its indices are appended.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
  if (IsFull()) return o;
  if (o.IsFull()) return *this;
  int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Disjoint rectangles must give 0, not a negative size, which would mean no clipping: 0..10
  // against 20..30 gives -10, stored as 0.
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Clearing the vectors keeps their capacity, so a list reused each frame soon stops allocating.
void DrawList::Reset(int targetWidth, int targetHeight, Rgba8 clear) {
  width = targetWidth;
  height = targetHeight;
  clearColor = clear;
  vertices.clear();
  indices.clear();
  commands.clear();
  fills.clear();
}

// Only the last command is a candidate, so drawing order is kept. The returned reference lasts
// only until another command is added.
DrawCommand& DrawList::CommandFor(TextureId texture, const ClipRect& clip) {
  // A fill command is never extended, even with an equal texture id, because its triangles sample
  // the composed picture.
  if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip) ||
      commands.back().fill >= 0) {
    DrawCommand c;
    c.texture = texture;
    c.clip = clip;
    c.firstIndex = static_cast<std::uint32_t>(indices.size());
    commands.push_back(c);
  }
  return commands.back();
}

// verts must not point into this list's own vertices, since the insert may move them.
void DrawList::AddTriangles(TextureId texture, const ClipRect& clip, const DrawVertex* verts,
                            std::uint32_t vertexCount, const std::uint32_t* localIndices, std::uint32_t indexCount) {
  if (indexCount == 0) return;
  DrawCommand& cmd = CommandFor(texture, clip);
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts, verts + vertexCount);
  // Local indices are shifted to absolute ones: with 8 vertices present, 0, 1, 2, 0, 2, 3 become
  // 8, 9, 10, 8, 10, 11.
  for (std::uint32_t i = 0; i < indexCount; ++i) indices.push_back(base + localIndices[i]);
  cmd.indexCount += indexCount;
}

void DrawList::AddQuad(TextureId texture, const ClipRect& clip, const DrawVertex corners[4]) {
  static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(texture, clip, corners, 4, kQuad, 6);
}

void DrawList::AddQuad(TextureId texture, const ClipRect& clip, const RectF& r, const RectF& uv, Rgba8 color) {
  DrawVertex c[4] = {
      {r.x, r.y, color, uv.x, uv.y},
      {r.x + r.w, r.y, color, uv.x + uv.w, uv.y},
      {r.x + r.w, r.y + r.h, color, uv.x + uv.w, uv.y + uv.h},
      {r.x, r.y + r.h, color, uv.x, uv.y + uv.h},
  };
  AddQuad(texture, clip, c);
}

}  // namespace pel

namespace pel {

void DrawList::AddFilledQuad(const MaskedFill& fill, const ClipRect& clip, const DrawVertex corners[4]) {
  static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  DrawVertex c[4];
  for (int i = 0; i < 4; ++i) {
    c[i] = corners[i];
    c[i].u = kU[i];
    c[i].v = kV[i];
  }
  DrawCommand cmd;
  cmd.texture = fill.main.texture;
  cmd.clip = clip;
  // Taken before the push, so it is the index the fill is about to get.
  cmd.fill = static_cast<std::int32_t>(fills.size());
  cmd.firstIndex = static_cast<std::uint32_t>(indices.size());
  fills.push_back(fill);
  commands.push_back(cmd);
  static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), c, c + 4);
  for (std::uint32_t i : kQuad) indices.push_back(base + i);
  commands.back().indexCount = 6;
}

}  // namespace pel
