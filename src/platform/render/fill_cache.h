// A cache of composed two-texture fills, shared by the presenters: the software rasterizer keeps composed
// pictures, the SDL presenter keeps uploaded textures. An entry is keyed by everything its picture depends
// on: the fill's description (parameters and on-screen size) and the ids and versions of its two textures
// (version 0: missing, which composes as white; ids are never reused, so a removed texture never matches).
// Frames bracket the use: entries no frame drew since the last EndFrame are dropped, and the kept pictures
// are held to a pixel budget.
// Not responsible for composing or uploading (the caller's `make` does that) nor for drawing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/render/masked_fill.h"
#include "platform/render/texture_store.h"

namespace pel {

struct FillKey {
  MaskedFill fill;
  std::uint64_t mainVersion = 0, maskVersion = 0;
  friend bool operator==(const FillKey&, const FillKey&) = default;
};

struct FillKeyHash {
  std::size_t operator()(const FillKey& k) const noexcept;
};

FillKey FillKeyFor(const MaskedFill& fill, const TextureStore& store);

template <class Picture>
class FillCache {
 public:
  // Most pixels kept from one frame to the next (64 MB of RGBA8).
  static constexpr std::int64_t kPixelBudget = std::int64_t{16} << 20;

  explicit FillCache(std::function<void(Picture&)> drop = {}) : drop_(std::move(drop)) {}
  ~FillCache() { Clear(); }
  FillCache(const FillCache&) = delete;
  FillCache& operator=(const FillCache&) = delete;

  // The picture for `fill` from the store's current textures: the kept one, or `make(fill, store)` kept
  // for later frames. Null when `make` reports failure through `ok` (nothing kept then). The pointer stays
  // valid until the next EndFrame or Clear.
  template <class Make>
  Picture* Get(const MaskedFill& fill, const TextureStore& store, Make&& make) {
    if (store_ != store.Serial()) {  // another store's ids and versions mean other textures
      Clear();
      store_ = store.Serial();
    }
    FillKey key = FillKeyFor(fill, store);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      bool ok = true;
      Picture p = make(fill, store, ok);
      if (!ok) return nullptr;
      it = entries_.emplace(std::move(key), Entry{std::move(p), false}).first;
      pixels_ += Area(fill);
    }
    it->second.used = true;
    return &it->second.picture;
  }

  // Marks the kept picture of `fill`, if any, as used this frame without composing anything (a frame that
  // redraws only part of the screen keeps the fills still shown elsewhere).
  void Keep(const MaskedFill& fill, const TextureStore& store) {
    if (store_ != store.Serial()) return;
    auto it = entries_.find(FillKeyFor(fill, store));
    if (it != entries_.end()) it->second.used = true;
  }

  // Drops the entries nothing drew since the last call, then, while the rest pass the budget, any entry.
  void EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (!it->second.used || pixels_ > kPixelBudget) {
        it = Erase(it);
      } else {
        it->second.used = false;
        ++it;
      }
    }
  }

  void Clear() {
    for (auto it = entries_.begin(); it != entries_.end();) it = Erase(it);
    store_ = 0;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Picture picture;
    bool used = false;
  };
  using Map = std::unordered_map<FillKey, Entry, FillKeyHash>;

  static std::int64_t Area(const MaskedFill& f) {  // the composed size, clamped as ComposeFill does
    return std::int64_t{std::clamp(f.width, 1, 2048)} * std::clamp(f.height, 1, 2048);
  }

  typename Map::iterator Erase(typename Map::iterator it) {
    pixels_ -= Area(it->first.fill);
    if (drop_) drop_(it->second.picture);
    return entries_.erase(it);
  }

  Map entries_;
  std::function<void(Picture&)> drop_;
  std::uint64_t store_ = 0;  // the serial of the store the entries came from
  std::int64_t pixels_ = 0;
};

}  // namespace pel
