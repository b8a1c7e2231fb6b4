// Textures known to the presenters, by id: RGBA8 pixels plus a sampling mode fixed per texture. The engine
// registers and updates them (glyph atlas, sprites, baked materials); a presenter re-uploads a texture when its
// version changes. Id 0 is a built-in 1x1 white texture for plain coloured triangles. Not a GPU object.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/image.h"

namespace pel {

using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

enum class TextureFilter { Nearest, Bilinear };

struct Texture {
  PixelImage image;
  TextureFilter filter = TextureFilter::Bilinear;
  std::uint64_t version = 1;  // bumped on every Update
};

class TextureStore {
 public:
  TextureStore();
  TextureId Add(PixelImage image, TextureFilter filter);
  // Replaces the pixels (size may change) and bumps the version. Returns false for an unknown id.
  bool Update(TextureId id, PixelImage image);
  void Remove(TextureId id);  // the white texture cannot be removed
  const Texture* Find(TextureId id) const;
  // A counter that grows whenever any texture is added, updated or removed.
  std::uint64_t Generation() const { return generation_; }
  const std::unordered_map<TextureId, Texture>& All() const { return textures_; }
  // Unique to this store among all stores of the process (never 0), so caches keyed by ids and versions
  // can tell one store from another made later at the same address.
  std::uint64_t Serial() const { return serial_; }

 private:
  std::unordered_map<TextureId, Texture> textures_;
  TextureId next_ = 1;
  std::uint64_t generation_ = 1;
  std::uint64_t serial_;
};

}  // namespace pel
