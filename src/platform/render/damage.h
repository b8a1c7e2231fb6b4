// Damage between two frames' draw lists: the screen rectangles whose pixels may differ, so a presenter that
// keeps its last frame redraws only those. Each command is cut into pieces of two triangles (a quad; the
// last piece of a command may be one triangle); a piece is its triangles' vertices plus what its command
// draws with (texture and its version, clip rectangle, the fill and its textures' versions). The pieces of
// the new list are matched, in order, with equal pieces of the last list (a match is checked field by field,
// never trusted to a hash). Every pixel outside the damage is covered by the same matched pieces in the same
// order in both lists, so it keeps its colour; the damage is the screen bounds of the unmatched pieces of
// both lists, merged into a few rectangles. The clear colour, the size or the texture store changing, or
// damage covering most of the screen, damages the whole frame.
// Not responsible for drawing (rasterizer.h's RasterizeRegions, the SDL presenter).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/fill_cache.h"
#include "platform/render/texture_store.h"

namespace pel {

struct Damage {
  bool whole = false;            // redraw everything (rects is empty then)
  std::vector<ClipRect> rects;   // non-empty rectangles inside the screen, possibly overlapping
  bool None() const { return !whole && rects.empty(); }
  // Pixels to redraw on a width x height screen (overlaps counted twice).
  std::int64_t Pixels(int width, int height) const;
};

// The pixel rectangle the triangles of `list` from `firstIndex` (count indices) may colour: their vertices'
// bounds grown to whole pixels, cut by `clip` and the screen. Empty (w = 0) when they colour nothing; the
// whole screen for vertices that are not finite.
ClipRect PieceBounds(const DrawList& list, std::uint32_t firstIndex, std::uint32_t count, const ClipRect& clip);

class DamageTracker {
 public:
  // At most this many rectangles come out; closer ones are merged first.
  static constexpr int kMaxRects = 8;

  // What differs between `list` (drawn with `textures`) and the list given last; keeps `list` for the
  // next call. The first call, and the first after Invalidate, damages the whole frame.
  Damage Update(const DrawList& list, const TextureStore& textures);
  // The next Update damages the whole frame (the kept target was lost or must be drawn again).
  void Invalidate() { valid_ = false; }

 private:
  struct CommandState {
    TextureId texture = kWhiteTexture;
    std::uint64_t version = 0;  // of the texture, 0 when missing
    ClipRect clip;
    bool hasFill = false;
    FillKey fill;
    friend bool operator==(const CommandState&, const CommandState&) = default;
  };
  struct Piece {
    std::uint64_t hash = 0;
    std::uint32_t command = 0;  // into the states of its list
    std::uint32_t first = 0, count = 0;
    ClipRect bounds;
  };
  struct Frame {
    DrawList list;
    std::vector<CommandState> states;
    std::vector<Piece> pieces;
  };
  static CommandState StateOf(const DrawList& list, const DrawCommand& cmd, const TextureStore& textures);
  void Describe(const DrawList& list, const TextureStore& textures, Frame& out) const;
  bool SamePiece(const Frame& a, const Piece& pa, const Frame& b, const Piece& pb) const;

  Frame last_, next_;
  std::uint64_t storeSerial_ = 0;
  bool valid_ = false;
};

// Merges rectangles into at most `maxRects`, joining first the pairs whose union adds the least area.
std::vector<ClipRect> MergeRects(std::vector<ClipRect> rects, int maxRects);

}  // namespace pel
