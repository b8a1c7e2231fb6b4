// Keys of the composed-fill cache (see fill_cache.h).
#include "platform/render/fill_cache.h"

namespace pel {
namespace {

// Builds the keys that tell composed fills apart and hashes them for lookup. FillKeyFor joins a
// fill's description with the current versions of its two textures, and FillKeyHash folds those
// values into one number. A changed texture therefore gives a new key, and the entry under the old
// one is no longer found.
inline void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

void MixSlot(std::size_t& h, const FillTexture& t) {
  const std::hash<float> f;
  Mix(h, t.texture);
  Mix(h, f(t.scaleX));
  Mix(h, f(t.scaleY));
  Mix(h, f(t.offsetX));
  Mix(h, f(t.offsetY));
}

std::uint32_t Packed(Rgba8 c) {
  return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | std::uint32_t{c.a} << 24;
}

// A missing texture counts as version 0, so the key can change once the texture appears.
std::uint64_t VersionOf(const TextureStore& store, TextureId id) {
  const Texture* t = store.Find(id);
  return t == nullptr ? 0 : t->version;
}

}  // namespace

// Values mixed here must also take part in FillKey's equality, or equal keys could hash apart and
// lookups would miss. Leaving one out only adds collisions.
std::size_t FillKeyHash::operator()(const FillKey& k) const noexcept {
  const std::hash<float> f;  // equal floats (0 and -0 too) hash alike
  const MaskedFill& m = k.fill;
  std::size_t h = static_cast<std::size_t>(m.shape);
  MixSlot(h, m.main);
  MixSlot(h, m.mask);
  Mix(h, Packed(m.tint));
  Mix(h, m.tinted);
  Mix(h, f(m.alpha));
  Mix(h, f(m.outlineWidth));
  Mix(h, Packed(m.outlineColor));
  Mix(h, m.bevelEdges);
  Mix(h, f(m.bevelWidth));
  Mix(h, static_cast<std::size_t>(m.width));
  Mix(h, static_cast<std::size_t>(m.height));
  Mix(h, k.mainVersion);
  Mix(h, k.maskVersion);
  return h;
}

FillKey FillKeyFor(const MaskedFill& fill, const TextureStore& store) {
  return FillKey{fill, VersionOf(store, fill.main.texture), VersionOf(store, fill.mask.texture)};
}

}  // namespace pel
