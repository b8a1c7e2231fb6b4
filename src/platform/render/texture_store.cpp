// Texture registry by id (see texture_store.h). Plain data; presenters decide when to upload.
#include "platform/render/texture_store.h"

#include <atomic>
#include <utility>

namespace pel {

// Keeps textures by id and counts changes, so that users can tell when their copies are out of
// date. Add hands out ids from a counter that Remove does not turn back, and Update raises the
// texture's version along with the store's generation.
TextureStore::TextureStore() {
  static std::atomic<std::uint64_t> serials{0};
  serial_ = ++serials;
  Texture white;
  white.image = PixelImage(1, 1, kWhite);
  white.filter = TextureFilter::Nearest;
  textures_.emplace(kWhiteTexture, std::move(white));
}

TextureId TextureStore::Add(PixelImage image, TextureFilter filter) {
  TextureId id = next_++;
  Texture t;
  t.image = std::move(image);
  t.filter = filter;
  textures_.emplace(id, std::move(t));
  ++generation_;
  return id;
}

bool TextureStore::Update(TextureId id, PixelImage image) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return false;
  // The entry keeps its id and filter; only the pixels, and perhaps their size, change.
  it->second.image = std::move(image);
  ++it->second.version;
  ++generation_;
  return true;
}

void TextureStore::Remove(TextureId id) {
  if (id == kWhiteTexture) return;
  if (textures_.erase(id) > 0) ++generation_;
}

const Texture* TextureStore::Find(TextureId id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace pel
