// Damage between frames (see damage.h).
#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/render/rasterizer.h"

namespace pel {
namespace {

// Finds which parts of the screen changed by comparing a new draw list with the one kept from the
// last call. Update first tries a cheap equality test, then has Describe cut the list into hashed
// pieces with bounds from PieceBounds. Pieces are paired with old ones through SamePiece, and the
// bounds of those left over go through MergeRects. The kept frame and the work frame swap roles at
// the end, so Describe must fill the work frame before matching starts.
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

// Comparing bits instead of values makes 0 and -0 differ, but lets a NaN equal an identical NaN,
// so an unchanged vertex stays unchanged whatever it holds.
std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

std::uint64_t HashVertex(std::uint64_t h, const DrawVertex& v) {
  h = Mix(h, Bits(v.x) | Bits(v.y) << 32);
  h = Mix(h, Bits(v.u) | Bits(v.v) << 32);
  return Mix(h, std::uint64_t{v.color.r} | std::uint64_t{v.color.g} << 8 | std::uint64_t{v.color.b} << 16 |
                    std::uint64_t{v.color.a} << 24);
}

// Tests the same fields that HashVertex mixes, so vertices equal here cannot give different
// hashes. A field added to one must be added to the other.
bool SameBits(const DrawVertex& a, const DrawVertex& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.u) == Bits(b.u) && Bits(a.v) == Bits(b.v) &&
         a.color == b.color;
}

// Widening the first factor makes the product 64-bit, so large rectangles do not overflow an int.
std::int64_t Area(const ClipRect& r) { return std::int64_t{r.w} * r.h; }

// The smallest rectangle holding both. An empty input would still stretch it towards its corner,
// so callers drop empty ones first.
ClipRect Union(const ClipRect& a, const ClipRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return ClipRect{x0, y0, x1 - x0, y1 - y0};
}

// Area a union adds beyond its two parts (negative when they overlap).
std::int64_t Cost(const ClipRect& a, const ClipRect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }

}  // namespace

std::int64_t Damage::Pixels(int width, int height) const {
  if (whole) return std::int64_t{width} * height;
  std::int64_t n = 0;
  for (const ClipRect& r : rects) n += Area(r);
  return n;
}

ClipRect PieceBounds(const DrawList& list, std::uint32_t firstIndex, std::uint32_t count, const ClipRect& clip) {
  // The inverted start values let the first vertex set both ends. With a count of 0 they stay
  // inverted, and the clamps below turn them into an empty rectangle.
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  bool finite = true;
  for (std::uint32_t i = firstIndex; i < firstIndex + count; ++i) {
    const DrawVertex& v = list.vertices[list.indices[i]];
    // The loop goes on after a bad vertex, but its bounds are then ignored and the whole target,
    // still cut by the clip, is used.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) finite = false;
    minX = std::min(minX, v.x);
    minY = std::min(minY, v.y);
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  ClipRect r{0, 0, list.width, list.height};
  if (finite) {
    // Pixels whose centre can be inside, with a pixel to spare for the presenters' own rounding.
    const auto lo = [](float f, int limit) {
      // Clamping happens in double before the cast, because converting a value outside the int
      // range is undefined. On a wide enough target, vertices from 10.3 to 20.2 give 9 to 22.
      return static_cast<int>(std::clamp(std::floor(static_cast<double>(f)) - 1.0, 0.0, static_cast<double>(limit)));
    };
    const auto hi = [](float f, int limit) {
      return static_cast<int>(std::clamp(std::ceil(static_cast<double>(f)) + 1.0, 0.0, static_cast<double>(limit)));
    };
    const int x0 = lo(minX, list.width), x1 = hi(maxX, list.width);
    const int y0 = lo(minY, list.height), y1 = hi(maxY, list.height);
    r = ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  if (!clip.IsFull()) r = r.Intersect(clip);
  // Emptiness in either direction is reported as w = 0, since Describe tests only the width.
  if (r.w <= 0 || r.h <= 0) return ClipRect{0, 0, 0, 0};
  return r;
}

// Works in two passes: a greedy one that keeps the list short, then a pairwise one that may look
// at each pair because the list is short.
std::vector<ClipRect> MergeRects(std::vector<ClipRect> rects, int maxRects) {
  // Gather: each rectangle joins a kept one it overlaps or nearly touches, else is kept on its own; past a
  // working limit it joins the kept one it grows least.
  constexpr int kWorking = 24;
  // Two 10x10 rectangles with a gap of 2 have a union of 22x10 = 220 pixels, 20 more than their
  // sum of 200, so they join.
  constexpr std::int64_t kSlack = 256;  // pixels a join may add for free
  std::vector<ClipRect> out;
  for (const ClipRect& r : rects) {
    if (r.w <= 0 || r.h <= 0) continue;
    int best = -1;
    std::int64_t bestCost = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
      const std::int64_t c = Cost(out[i], r);
      if (best < 0 || c < bestCost) {
        best = i;
        bestCost = c;
      }
    }
    // At 24 kept rectangles a join is forced at whatever cost, which bounds the pair search below.
    if (best >= 0 && (bestCost <= kSlack || static_cast<int>(out.size()) >= kWorking))
      out[best] = Union(out[best], r);
    else
      out.push_back(r);
  }
  // Reduce: join the cheapest pair until few enough remain and no pair joins for free.
  for (;;) {
    int bi = -1, bj = -1;
    std::int64_t best = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
      for (int j = i + 1; j < static_cast<int>(out.size()); ++j) {
        const std::int64_t c = Cost(out[i], out[j]);
        if (bi < 0 || c < best) {
          bi = i;
          bj = j;
          best = c;
        }
      }
    // With fewer than two rectangles there is no pair and bi stays -1. Otherwise joining goes on
    // past maxRects as long as a pair costs no more than the slack.
    if (bi < 0 || (static_cast<int>(out.size()) <= maxRects && best > kSlack)) break;
    out[bi] = Union(out[bi], out[bj]);
    // bj is greater than bi, so erasing it does not move the union just stored.
    out.erase(out.begin() + bj);
  }
  return out;
}

DamageTracker::CommandState DamageTracker::StateOf(const DrawList& list, const DrawCommand& cmd,
                                                  const TextureStore& textures) {
  CommandState st;
  st.texture = cmd.texture;
  st.clip = cmd.clip;
  // A fill index outside the list falls back to the command's plain texture. For a real fill,
  // version stays 0 because the fill key carries the versions of both textures.
  if (cmd.fill >= 0 && static_cast<std::size_t>(cmd.fill) < list.fills.size()) {
    st.hasFill = true;
    st.fill = FillKeyFor(list.fills[cmd.fill], textures);
  } else {
    const Texture* t = textures.Find(cmd.texture);
    st.version = t == nullptr ? 0 : t->version;
  }
  return st;
}

// Keeps one state per command, even for commands that yield no piece, so states[i] belongs to
// commands[i]. Update's quick test relies on this.
void DamageTracker::Describe(const DrawList& list, const TextureStore& textures, Frame& out) const {
  out.list = list;
  out.states.clear();
  out.pieces.clear();
  for (const DrawCommand& cmd : list.commands) {
    const CommandState st = StateOf(list, cmd, textures);
    std::uint64_t sh = Mix(st.texture, st.version);
    // The cast through 32 bits stops a negative coordinate from sign-extending over the other
    // half: -1 fills only its own 32 bits.
    sh = Mix(sh, static_cast<std::uint64_t>(static_cast<std::uint32_t>(st.clip.x)) |
                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(st.clip.y)) << 32);
    sh = Mix(sh, static_cast<std::uint64_t>(static_cast<std::uint32_t>(st.clip.w)) |
                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(st.clip.h)) << 32);
    if (st.hasFill) sh = Mix(Mix(Mix(sh, FillKeyHash{}(st.fill)), st.fill.mainVersion), st.fill.maskVersion);
    const auto index = static_cast<std::uint32_t>(out.states.size());
    out.states.push_back(st);
    ForEachPiece(list, cmd, [&](std::uint32_t first, std::uint32_t count) {
      const ClipRect b = PieceBounds(list, first, count, cmd.clip);
      // A piece without pixels is left out, so moving it around off screen causes no damage.
      if (b.w <= 0) return;  // colours no pixel
      std::uint64_t h = Mix(sh, count);
      for (std::uint32_t i = first; i < first + count; ++i) h = HashVertex(h, list.vertices[list.indices[i]]);
      out.pieces.push_back(Piece{h, index, first, count, b});
    });
  }
}

// The hash is a cheap first refusal. Vertices are then compared through each list's own indices,
// so a piece still matches when earlier insertions have shifted its index values.
bool DamageTracker::SamePiece(const Frame& a, const Piece& pa, const Frame& b, const Piece& pb) const {
  if (pa.hash != pb.hash || pa.count != pb.count || !(a.states[pa.command] == b.states[pb.command])) return false;
  for (std::uint32_t k = 0; k < pa.count; ++k)
    if (!SameBits(a.list.vertices[a.list.indices[pa.first + k]], b.list.vertices[b.list.indices[pb.first + k]]))
      return false;
  return true;
}

Damage DamageTracker::Update(const DrawList& list, const TextureStore& textures) {
  Damage d;
  // A frame is comparable only with the same store, size and clear colour. Texture ids and
  // versions from another store could coincide by number and yet mean other pictures.
  const bool sameFrame = valid_ && storeSerial_ == textures.Serial() && last_.list.width == list.width &&
                         last_.list.height == list.height && last_.list.clearColor == list.clearColor;
  // At rest the list is the last one again: its commands' textures decide alone (nothing is copied).
  if (sameFrame && list == last_.list) {
    bool same = true;
    // Equal lists can still draw differently if a texture's content changed, so the states, which
    // carry the versions, are compared as well.
    for (std::size_t i = 0; same && i < list.commands.size(); ++i) same = StateOf(list, list.commands[i], textures) == last_.states[i];
    if (same) return d;
  }
  Describe(list, textures, next_);
  if (!sameFrame) {
    d.whole = true;
  } else {
    // Match the new pieces in order against equal old ones, trying the next old piece first.
    const std::vector<Piece>& oldP = last_.pieces;
    const std::vector<Piece>& newP = next_.pieces;
    std::vector<char> oldMatched(oldP.size(), 0);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted;  // (hash, old index), made on the first miss
    std::vector<ClipRect> rects;
    // Matches only move forward through the old list. With old A B and new B A, B matches and A is
    // then damaged, because their drawing order changed and overlapping pixels may differ.
    std::int64_t next = 0;  // old pieces before this are behind the last match
    for (const Piece& p : newP) {
      std::int64_t found = -1;
      if (next < static_cast<std::int64_t>(oldP.size()) && SamePiece(last_, oldP[next], next_, p)) {
        found = next;
      } else {
        // Unchanged runs match by the direct try alone, so the sort is paid for only after a miss.
        if (sorted.empty() && !oldP.empty()) {
          sorted.reserve(oldP.size());
          for (std::uint32_t i = 0; i < oldP.size(); ++i) sorted.emplace_back(oldP[i].hash, i);
          std::sort(sorted.begin(), sorted.end());
        }
        // Pairs sort by hash and then old index, so the search starts at the first candidate not
        // before next. For old A B C and new A X C, C is found at index 2, while X and B become
        // damage.
        auto it = std::lower_bound(sorted.begin(), sorted.end(),
                                   std::make_pair(p.hash, static_cast<std::uint32_t>(next)));
        for (; it != sorted.end() && it->first == p.hash; ++it)
          if (SamePiece(last_, oldP[it->second], next_, p)) {
            found = it->second;
            break;
          }
      }
      if (found >= 0) {
        oldMatched[found] = 1;
        next = found + 1;
      } else {
        rects.push_back(p.bounds);
      }
    }
    // What was drawn before and is gone, or has moved, must be redrawn too, or its old pixels
    // would stay in the kept picture.
    for (std::size_t i = 0; i < oldP.size(); ++i)
      if (!oldMatched[i]) rects.push_back(oldP[i].bounds);
    if (!rects.empty()) {
      d.rects = MergeRects(std::move(rects), kMaxRects);
      // Most of the screen: drawing it whole costs no more.
      if (2 * d.Pixels(list.width, list.height) >= std::int64_t{list.width} * list.height) {
        // The list is emptied because a whole-frame result carries no rectangles. On a 100x100
        // screen this starts at 5000 damaged pixels, with overlaps counted twice.
        d.rects.clear();
        d.whole = true;
      }
    }
  }
  // Swapping instead of copying makes the new description the reference and leaves the old buffers
  // to be overwritten by the next Describe.
  std::swap(last_, next_);
  storeSerial_ = textures.Serial();
  valid_ = true;
  return d;
}

}  // namespace pel
