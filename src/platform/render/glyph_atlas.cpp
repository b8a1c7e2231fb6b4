// Glyph atlas over FreeType (see glyph_atlas.h): faces by id, sizes set per request, hinted 8-bit coverage
// copied into shelf-packed atlas pages.
#include "platform/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace pel {

// Turns code points into textured glyph boxes. GetGlyph answers from a cache; on a miss it sets
// the face's size through FaceAt, renders with FreeType, takes a cell from Reserve and copies the
// coverage into that page's image. The texture store gets those pixels only in Flush, so Flush has
// to run after the GetGlyph calls and before drawing. A face's current size is shared state, which
// is why Metrics, Kerning and GetGlyph go through FaceAt before they read from FreeType.
struct GlyphAtlas::Face {
  std::vector<std::uint8_t> bytes;  // FreeType reads the face from here for its whole life
  FT_Face face = nullptr;
  int size = 0;
  std::unordered_map<int, FontMetrics> metrics;
};

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
  std::size_t h = static_cast<std::size_t>(k.cp);
  h = h * 1000003u ^ static_cast<std::size_t>(k.size);
  h = h * 1000003u ^ static_cast<std::size_t>(k.font);
  // Doubling leaves the lowest bit free for bold, so the regular and bold forms of one glyph never
  // get the same hash.
  return h * 2u + (k.bold ? 1u : 0u);
}

GlyphAtlas::GlyphAtlas(TextureStore& textures, int pageSize) : textures_(textures), pageSize_(pageSize) {
  FT_Library lib = nullptr;
  // If FreeType fails to start, library_ stays null and AddFace refuses every font.
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

GlyphAtlas::~GlyphAtlas() {
  // Faces are closed before the library, which would destroy them itself, and before faces_
  // releases the bytes they read from.
  for (auto& f : faces_)
    if (f->face != nullptr) FT_Done_Face(f->face);
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
  for (auto& p : pages_) textures_.Remove(p.texture);
}

Result<FontId> GlyphAtlas::LoadFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<FontId>::Fail("font: cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return AddFace(std::move(bytes), path);
}

Result<FontId> GlyphAtlas::LoadFontFromMemory(std::vector<std::uint8_t> bytes) {
  return AddFace(std::move(bytes), "memory");
}

Result<FontId> GlyphAtlas::AddFace(std::vector<std::uint8_t> bytes, const std::string& name) {
  if (library_ == nullptr) return Result<FontId>::Fail("font: FreeType did not start");
  auto f = std::make_unique<Face>();
  // The bytes move into the heap-held Face before it is opened, because FreeType keeps the pointer
  // instead of copying. Growing faces_ later moves only the unique_ptr, not the Face.
  f->bytes = std::move(bytes);
  if (FT_New_Memory_Face(static_cast<FT_Library>(library_), f->bytes.data(), static_cast<FT_Long>(f->bytes.size()),
                         0, &f->face) != 0)
    return Result<FontId>::Fail("font: not a font face: " + name);
  faces_.push_back(std::move(f));
  return static_cast<FontId>(faces_.size() - 1);
}

GlyphAtlas::Face* GlyphAtlas::FaceAt(FontId font, int sizePx) {
  if (font < 0 || font >= static_cast<FontId>(faces_.size())) return nullptr;
  Face* f = faces_[font].get();
  sizePx = std::max(1, sizePx);
  if (f->size != sizePx) {
    if (FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(sizePx)) != 0) return nullptr;
    f->size = sizePx;
  }
  return f;
}

FontMetrics GlyphAtlas::Metrics(FontId font, int sizePx) {
  Face* f = FaceAt(font, sizePx);
  if (f == nullptr) return {};
  // Looked up by the clamped size FaceAt stored, so requests for 0 and 1 share an entry.
  auto it = f->metrics.find(f->size);
  if (it != f->metrics.end()) return it->second;
  const FT_Size_Metrics& m = f->face->size->metrics;
  FontMetrics fm;
  // FreeType gives 1/64 pixels; adding 32 before the shift rounds to nearest, so 928 (14.5 px)
  // becomes 960 >> 6 = 15.
  fm.ascender = static_cast<int>((m.ascender + 32) >> 6);
  // FreeType's descender is negative below the baseline, hence the sign change: -200 gives 232 >>
  // 6 = 3.
  fm.descender = static_cast<int>((-m.descender + 32) >> 6);
  fm.lineHeight = static_cast<int>((m.height + 32) >> 6);
  f->metrics.emplace(f->size, fm);
  return fm;
}

int GlyphAtlas::Kerning(FontId font, int sizePx, char32_t left, char32_t right) {
  Face* f = FaceAt(font, sizePx);
  if (f == nullptr || !FT_HAS_KERNING(f->face)) return 0;
  FT_Vector k{0, 0};
  FT_UInt l = FT_Get_Char_Index(f->face, left), r = FT_Get_Char_Index(f->face, right);
  if (FT_Get_Kerning(f->face, l, r, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<int>((k.x + 32) >> 6);
}

// Only the last page is tried; earlier ones are not revisited. The returned reference holds until
// the next call, since adding a page can move pages_.
GlyphAtlas::Page& GlyphAtlas::Reserve(int w, int h, int& outX, int& outY) {
  const int cellW = w + 1, cellH = h + 1;  // one transparent pixel between neighbours
  if (!pages_.empty()) {
    Page& p = pages_.back();
    // On a 1024 page with shelfX at 1000, a 30 pixel glyph needs 31 columns and would end at 1031,
    // so a new shelf starts below the tallest cell of this one.
    if (p.shelfX + cellW > p.image.width) {  // next shelf
      p.shelfY += p.shelfH;
      p.shelfX = 1;
      p.shelfH = 0;
    }
    if (p.shelfX + cellW <= p.image.width && p.shelfY + cellH <= p.image.height) {
      outX = p.shelfX;
      outY = p.shelfY;
      p.shelfX += cellW;
      p.shelfH = std::max(p.shelfH, cellH);
      return p;
    }
  }
  Page np;
  // A glyph too big for the normal page gets a larger one. The extra 1 covers the border before
  // the first cell: width 1100 needs 1 + 1101 = 1102.
  int side = std::max({pageSize_, cellW + 1, cellH + 1});
  // Texels start white with zero alpha and GetGlyph writes alpha alone, so bilinear filtering at
  // glyph edges never mixes in a dark colour.
  np.image = PixelImage(side, side, Rgba8{255, 255, 255, 0});
  np.texture = textures_.Add(np.image, TextureFilter::Bilinear);
  pages_.push_back(std::move(np));
  Page& p = pages_.back();
  outX = p.shelfX;
  outY = p.shelfY;
  p.shelfX += cellW;
  p.shelfH = cellH;
  return p;
}

const Glyph& GlyphAtlas::GetGlyph(FontId font, int sizePx, bool bold, char32_t codePoint) {
  // Clamped before the key is built, so the key matches the size FaceAt really sets.
  sizePx = std::max(1, sizePx);
  Key key{font, sizePx, bold, codePoint};
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  Face* f = FaceAt(font, sizePx);
  if (f != nullptr) {
    FT_UInt index = FT_Get_Char_Index(f->face, codePoint);
    if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT) == 0) {
      FT_GlyphSlot slot = f->face->glyph;
      // Must precede rendering, as it thickens the outline; it also widens the advance read below.
      if (bold) FT_GlyphSlot_Embolden(slot);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // A space has an advance but no bitmap, so it takes no cell and keeps zero width and
        // height.
        if (g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          int x = 0, y = 0;
          Page& p = Reserve(g.width, g.height, x, y);
          for (int r = 0; r < g.height; ++r) {
            // The pitch is the byte step between rows; it can exceed the width or be negative, so
            // the offset is signed.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
            std::uint8_t* dst = &p.image.pixels[(static_cast<std::size_t>(y + r) * p.image.width + x) * 4];
            for (int c = 0; c < g.width; ++c) dst[c * 4 + 3] = src[c];
          }
          p.dirty = true;
          const float pw = static_cast<float>(p.image.width), ph = static_cast<float>(p.image.height);
          g.texture = p.texture;
          g.uv = RectF{x / pw, y / ph, g.width / pw, g.height / ph};
        } else {
          g.width = g.height = 0;
        }
      }
    }
  }
  // Failures are cached too, as an empty Glyph, and not retried. References stay valid while the
  // atlas lives: unordered_map does not move its elements and none are erased.
  return glyphs_.emplace(key, g).first->second;
}

void GlyphAtlas::Flush() {
  for (auto& p : pages_) {
    if (!p.dirty) continue;
    textures_.Update(p.texture, p.image);
    p.dirty = false;
  }
}

}  // namespace pel
