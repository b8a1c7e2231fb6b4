// FreeType fonts and the glyph atlas: glyphs are rasterised once per (font, pixel size, bold, code point) into
// atlas pages, RGBA textures (white, coverage in alpha) registered in a TextureStore, so every presenter draws the
// same pixels. A full page is never resized (coordinates stay valid); a new page starts instead.
// Not responsible for line breaking or alignment (text_layout.h does that).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture_store.h"

namespace pel {

using FontId = int;

// One rasterised glyph: bitmap offsets from the pen position on the baseline (y down), its whole-pixel
// advance and where it sits in the atlas texture.
struct Glyph {
  int left = 0;     // bitmap left edge relative to the pen x
  int top = 0;      // bitmap top edge above the baseline (positive = up)
  int width = 0, height = 0;
  int advance = 0;  // pen advance in whole pixels
  TextureId texture = kWhiteTexture;  // the atlas page holding it
  RectF uv;         // page coordinates (0..1)
};

struct FontMetrics {
  int ascender = 0;   // pixels above the baseline
  int descender = 0;  // pixels below the baseline (positive)
  int lineHeight = 0; // baseline-to-baseline distance
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(TextureStore& textures, int pageSize = 1024);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Loads a TrueType/OpenType face from a file or from bytes (kept alive by the atlas).
  Result<FontId> LoadFont(const std::string& path);
  Result<FontId> LoadFontFromMemory(std::vector<std::uint8_t> bytes);

  FontMetrics Metrics(FontId font, int sizePx);
  // The glyph, rasterised on first use. Unknown code points give the face's missing-glyph box.
  const Glyph& GetGlyph(FontId font, int sizePx, bool bold, char32_t codePoint);
  int Kerning(FontId font, int sizePx, char32_t left, char32_t right);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Copies newly rasterised glyphs into the texture store (one Update per changed page).
  void Flush();

 private:
  struct Face;
  struct Key {
    FontId font;
    int size;
    bool bold;
    char32_t cp;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Page {
    PixelImage image;
    TextureId texture = kWhiteTexture;
    int shelfX = 1, shelfY = 1, shelfH = 0;
    bool dirty = false;
  };
  Face* FaceAt(FontId font, int sizePx);
  Result<FontId> AddFace(std::vector<std::uint8_t> bytes, const std::string& name);
  // Reserves a w x h cell (with a transparent border) and returns its page and top-left corner.
  Page& Reserve(int w, int h, int& outX, int& outY);

  TextureStore& textures_;
  void* library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  std::vector<Page> pages_;
  int pageSize_;
};

}  // namespace pel
