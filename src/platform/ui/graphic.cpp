// Graphics: material parameter lookups, the image's quad and filled shapes, and the text's cached
// layout and emission through the glyph atlas.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/ui/material_fill.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Counting starts at 1, which leaves 0 free to mean "no material" in the image's emit key. Relaxed
// order is enough because the number only has to be unique; it guards no other data.
std::uint64_t Material::NextStamp() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The pointer leads into the material's own table, so use it at once rather than keep it across
// changes to the textures.
const MaterialTexture* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

Color Material::GetColor(std::string_view name, Color fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(std::string_view name) const {
  return textures_.find(name) != textures_.end() || colors_.find(name) != colors_.end() ||
         floats_.find(name) != floats_.end();
}

void Graphic::OnAttached() { RectTransform::Ensure(gameObject()); }

bool Graphic::HitTest(Vec2 localPoint) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return false;
  const Rect2 r = rt->rect();
  if (!r.Contains(localPoint)) return false;
  if (hitCut == HalfSquare::Whole) return true;
  // Guards the divisions below against a rect with no extent.
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  // Maps the point to -1..1 across the rect, with 0 at the centre: in a rect from x = 10 with
  // width 40, a point at x = 20 gives 10 / 40 * 2 - 1 = -0.5.
  const float s = (localPoint.x - r.x) / r.width * 2.0f - 1.0f;
  const float t = (localPoint.y - r.y) / r.height * 2.0f - 1.0f;
  return InHalfSquare(hitCut, s, t);
}

// --- Image

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = RectTransform::Ensure(gameObject());
  // 100 sprite pixels per unit is the neutral density: 200 pixels at 50 per unit become 400 canvas
  // units. PreferredSize uses the same formula, so change both together.
  const float k = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
  rt->SetSizeDelta({sprite->sizePx.x * k, sprite->sizePx.y * k});
}

Vec2 Image::PreferredSize(UiSystem& ui) const {
  (void)ui;
  if (!sprite) return {0, 0};
  const float k = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
  return {sprite->sizePx.x * k, sprite->sizePx.y * k};
}

namespace {

// nx and ny are fractions of the rect from its bottom-left. The texture's v runs down from the
// top, hence 1 - ny: ny = 1 lands on uv.y. Position and texture coordinate share the fractions, so
// a partial quad cuts the picture instead of squeezing it.
DrawVertex Vertex(const DrawContext& ctx, const Rect2& r, const RectF& uv, float nx, float ny, Rgba8 c) {
  const Vec2 p = Apply(ctx.toScreen, Vec2{r.x + nx * r.width, r.y + ny * r.height});
  return DrawVertex{p.x, p.y, c, uv.x + nx * uv.w, uv.y + (1.0f - ny) * uv.h};
}

// The point where the ray from the centre at `deg` (clockwise from up) leaves the unit square.
Vec2 SquareEdge(float deg) {
  const float rad = deg * 3.14159265358979323846f / 180.0f;
  const float dx = std::sin(rad), dy = std::cos(rad);
  // Dividing by the larger component pushes the point out to the square's side: 45 degrees gives
  // (1, 1) and 90 degrees gives (1, 0.5). As sine and cosine are never both small, m stays at
  // about 0.7 or more and cannot be zero.
  const float m = std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

// The fill quad of `material` over the context's rect: false when the material's shader is not a built-in
// fill; `draw` tells whether anything shows (the groups above may make it wholly transparent).
bool MaterialFillQuad(const DrawContext& ctx, const Material& material, MaskedFill& fill, DrawVertex corners[4],
                      bool& draw) {
  // The tint comes from the material; the vertices carry only the transparency of the groups above.
  const Rgba8 c{255, 255, 255, ToRgba8(Color::White(), ctx.alpha).a};
  const Rect2& r = ctx.rect;
  const RectF uv{0, 0, 1, 1};
  // Corners run top-left, top-right, bottom-right, bottom-left. The width and height below are
  // measured between the transformed corners, so they stay right when the rect is turned.
  corners[0] = Vertex(ctx, r, uv, 0, 1, c);
  corners[1] = Vertex(ctx, r, uv, 1, 1, c);
  corners[2] = Vertex(ctx, r, uv, 1, 0, c);
  corners[3] = Vertex(ctx, r, uv, 0, 0, c);
  const float w = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
  const float h = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
  const Affine2D& m = ctx.toScreen;
  // The square root of the determinant's size is the mean scale of the map: scales of 2 and 8 give
  // 4. Rotation and mirroring do not change it.
  std::optional<MaskedFill> f = FillForMaterial(material, {w, h}, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
  if (!f) return false;
  fill = *f;
  draw = c.a != 0 && w > 0 && h > 0;
  return true;
}

}  // namespace

// True means the material was handled, even when nothing was visible and nothing was added. The
// caller must then not draw its plain quad.
bool EmitMaterialFill(DrawContext& ctx, const Material& material) {
  MaskedFill fill;
  DrawVertex corners[4];
  bool draw = false;
  if (!MaterialFillQuad(ctx, material, fill, corners, draw)) return false;
  if (draw) ctx.list.AddFilledQuad(fill, ctx.clip, corners);
  return true;
}

const ShaderEmitter* Image::CustomShader(UiSystem& ui) {
  // The lookup is repeated only when the UI system, the material's stamp or the shader version
  // differs. A null result is remembered as well, so an unregistered shader is not searched for on
  // every draw. The caller must have checked that material is set.
  if (shaderUi_ != &ui || shaderMaterial_ != material->stamp() || shaderVersion_ != ui.shaderVersion()) {
    shaderEmitter_ = ui.FindShader(material->shader());
    shaderUi_ = &ui;
    shaderMaterial_ = material->stamp();
    shaderVersion_ = ui.shaderVersion();
  }
  return shaderEmitter_;
}

void Image::Emit(DrawContext& ctx) {
  // A custom emitter takes over the whole drawing and bypasses the kept geometry below.
  if (material)
    if (const ShaderEmitter* custom = CustomShader(ctx.ui)) {
      (*custom)(*this, *material, ctx);
      return;
    }
  EmitKey key;  // every byte a field (compared bytewise below)
  key.toScreen = ctx.toScreen;
  key.rect = ctx.rect;
  key.alpha = ctx.alpha;
  key.color = color;
  key.texture = sprite ? sprite->texture : kWhiteTexture;  // sprites may be updated in place
  key.uv = sprite ? sprite->uv : RectF{0, 0, 1, 1};
  key.material = material ? material->stamp() : 0;
  key.type = static_cast<std::int32_t>(type);
  key.method = static_cast<std::int32_t>(fillMethod);
  key.fill = fillAmount;
  // Whatever Build reads must be in the key, or a change to it would leave old geometry on screen.
  // The clip is left out on purpose: it is passed with each draw call, so scrolling under a mask
  // needs no rebuild for the clip's sake. The bytewise test may see 0.0 and -0.0 as different,
  // which costs only a rebuild.
  if (!emit_.valid || !ctx.ui.keepWork() || std::memcmp(&key, &emit_.key, sizeof key) != 0) Build(ctx, key);
  switch (emit_.kind) {
    case EmitCache::kNothing:
      break;
    case EmitCache::kTriangles:
      ctx.list.AddTriangles(emit_.texture, ctx.clip, emit_.vertices, emit_.vertexCount, emit_.indices,
                            emit_.indexCount);
      break;
    case EmitCache::kFill:
      ctx.list.AddFilledQuad(emit_.fill, ctx.clip, emit_.vertices);
      break;
  }
}

void Image::Build(const DrawContext& ctx, const EmitKey& key) {
  // The sum is 24 + 16 + 4 + 16 + 4 + 16 + 8 + 16 = 104 bytes. Padding bytes would hold arbitrary
  // values and make equal keys compare unequal, so a new field must be added to this sum and leave
  // no gap.
  static_assert(sizeof(EmitKey) == 6 * 4 + 4 * 4 + 4 + 4 * 4 + 4 + 4 * 4 + 8 + 4 * 4,
                "the key has no padding (it is compared bytewise)");
  emit_.valid = true;
  emit_.key = key;
  // The entry is valid from the start with nothing to draw, so each early return below is
  // remembered as an empty result.
  emit_.kind = EmitCache::kNothing;
  emit_.vertexCount = emit_.indexCount = 0;
  const Rgba8 c = ToRgba8(color, ctx.alpha);
  if (c.a == 0) return;
  // A built-in fill covers the whole rect and ignores the sprite, the fill amount and the image's
  // colour, apart from the zero-alpha test above. With another shader the code goes on to the
  // textured quad.
  if (material) {
    bool draw = false;
    if (MaterialFillQuad(ctx, *material, emit_.fill, emit_.vertices, draw)) {
      if (draw) emit_.kind = EmitCache::kFill;
      return;
    }
  }
  emit_.texture = key.texture;
  const RectF uv = key.uv;
  const Rect2& r = ctx.rect;
  float f = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (f <= 0.0f) return;
  DrawVertex* verts = emit_.vertices;
  std::uint32_t n = 0, k = 0;
  // A full radial image is a plain quad as well, so the fan below handles only amounts strictly
  // between 0 and 1.
  if (f >= 1.0f || fillMethod != FillMethod::Radial360) {
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    // A horizontal fill grows from the left and a vertical one from the bottom: amount 0.25 with
    // Horizontal keeps x from 0 to 0.25.
    if (f < 1.0f && fillMethod == FillMethod::Horizontal) x1 = f;
    if (f < 1.0f && fillMethod == FillMethod::Vertical) y1 = f;
    verts[n++] = Vertex(ctx, r, uv, x0, y1, c);
    verts[n++] = Vertex(ctx, r, uv, x1, y1, c);
    verts[n++] = Vertex(ctx, r, uv, x1, y0, c);
    verts[n++] = Vertex(ctx, r, uv, x0, y0, c);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) emit_.indices[k++] = i;
  } else {
    // Radial: a fan from the centre, clockwise from the top, through the square's corners up to the end.
    const float end = f * 360.0f;
    // The fan needs at most 7 vertices (centre, top, four corners, end) and 15 indices; the
    // cache's arrays must hold that many.
    verts[n++] = Vertex(ctx, r, uv, 0.5f, 0.5f, c);
    verts[n++] = Vertex(ctx, r, uv, 0.5f, 1.0f, c);
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
      // A corner exactly at the end angle is left to the end vertex, which avoids an empty
      // triangle. For amount 0.25 the end is 90 degrees: only the 45-degree corner is added,
      // giving 4 vertices and 2 triangles.
      if (corner >= end) break;
      const Vec2 p = SquareEdge(corner);
      verts[n++] = Vertex(ctx, r, uv, p.x, p.y, c);
    }
    const Vec2 e = SquareEdge(end);
    verts[n++] = Vertex(ctx, r, uv, e.x, e.y, c);
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
      emit_.indices[k++] = 0;
      emit_.indices[k++] = i;
      emit_.indices[k++] = i + 1;
    }
  }
  emit_.kind = EmitCache::kTriangles;
  emit_.vertexCount = n;
  emit_.indexCount = k;
}

// --- Raw image

void RawImage::Emit(DrawContext& ctx) {
  const Rgba8 c = ToRgba8(color, ctx.alpha);
  if (c.a == 0) return;
  // A material without a built-in fill falls through to the textured quad; custom shaders are not
  // looked up here.
  if (material && EmitMaterialFill(ctx, *material)) return;
  // uvRect has its origin at the texture's bottom-left; the draw list's texture coordinates at its top-left.
  const RectF uv{uvRect.x, 1.0f - uvRect.y - uvRect.h, uvRect.w, uvRect.h};
  const Rect2& r = ctx.rect;
  const DrawVertex corners[4] = {Vertex(ctx, r, uv, 0, 1, c), Vertex(ctx, r, uv, 1, 1, c),
                                 Vertex(ctx, r, uv, 1, 0, c), Vertex(ctx, r, uv, 0, 0, c)};
  ctx.list.AddQuad(texture, ctx.clip, corners);
}

// --- Text

TextStyle Text::StyleFor(UiSystem& ui, float k) const {
  TextStyle s;
  s.font = font >= 0 ? font : ui.defaultFont();
  // Sizes and distances go from canvas units to layout pixels by k: size 14 at k = 1.5 becomes 21.
  // Rounding never goes below 1, and the best-fit maximum never below its minimum. Line spacing is
  // passed on unscaled.
  s.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * k)));
  s.bestFit = bestFit;
  s.bestFitMin = std::max(1, static_cast<int>(std::lround(bestFitMin * k)));
  s.bestFitMax = std::max(s.bestFitMin, static_cast<int>(std::lround(bestFitMax * k)));
  s.alignment = alignment;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.bold = bold;
  // Group transparency is left out here; Emit hands it to EmitText separately.
  s.color = ToRgba8(color);
  s.outline = outline;
  s.outlineColor = ToRgba8(outlineColor);
  s.outlineDistanceX = outlineDistance.x * k;
  s.outlineDistanceY = outlineDistance.y * k;
  s.shadow = shadow;
  s.shadowColor = ToRgba8(shadowColor);
  s.shadowDistanceX = shadowDistance.x * k;
  s.shadowDistanceY = shadowDistance.y * k;
  return s;
}

float Text::preferredWidth(UiSystem& ui) const {
  if (text.empty() || (ui.defaultFont() < 0 && font < 0)) return 0;
  // Scale 1 makes the result canvas units, independent of the screen's size.
  return PreferredTextWidth(ui.atlas(), text, StyleFor(ui, 1.0f));
}

float Text::preferredHeight(UiSystem& ui) const {
  if (text.empty() || (ui.defaultFont() < 0 && font < 0)) return 0;
  const RectTransform* rt = rectTransform();
  // The height depends on the rect's current width, so set the width before asking for it.
  const float w = rt ? rt->rect().width : 0.0f;
  return PreferredTextHeight(ui.atlas(), text, w, StyleFor(ui, 1.0f));
}

Vec2 Text::PreferredSize(UiSystem& ui) const { return {preferredWidth(ui), preferredHeight(ui)}; }

void Text::Emit(DrawContext& ctx) {
  if (text.empty()) return;
  UiSystem& ui = ctx.ui;
  if (font < 0 && ui.defaultFont() < 0) return;
  const Affine2D& m = ctx.toScreen;
  const float k = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // A map collapsed to no area would make the divisions by k below fail.
  if (k <= 0) return;
  const TextStyle style = StyleFor(ui, k);
  const Rect2& r = ctx.rect;
  LayOut(ui, style, r, k);
  // Layout pixels run down from the rect's top-left, local units run up: at k = 2 the layout point
  // (20, 10) becomes (xMin + 10, yMax - 5).
  const Affine2D layoutToLocal{1.0f / k, 0, 0, -1.0f / k, r.xMin(), r.yMax()};
  const Affine2D toTarget = Multiply(m, layoutToLocal);
  if (!ctx.clip.IsFull() && !cache_.glyphs.empty()) {
    // A text wholly outside its clip draws no pixel: it adds nothing to the list (its glyphs, every
    // copy's distance and the grid snapping's pixel counted).
    float x0 = cache_.glyphs[0].rect.x, y0 = cache_.glyphs[0].rect.y, x1 = x0, y1 = y0;
    for (const PlacedGlyph& g : cache_.glyphs) {
      x0 = std::min(x0, g.rect.x);
      y0 = std::min(y0, g.rect.y);
      x1 = std::max(x1, g.rect.x + g.rect.w);
      y1 = std::max(y1, g.rect.y + g.rect.h);
    }
    const float gx = 1.0f + (shadow ? std::fabs(style.shadowDistanceX) : 0.0f) +
                     (outline ? std::fabs(style.outlineDistanceX) : 0.0f);
    const float gy = 1.0f + (shadow ? std::fabs(style.shadowDistanceY) : 0.0f) +
                     (outline ? std::fabs(style.outlineDistanceY) : 0.0f);
    // All four corners are mapped because a turned text's bounds on the target can come from any
    // of them.
    const Vec2 c[4] = {Apply(toTarget, {x0 - gx, y0 - gy}), Apply(toTarget, {x1 + gx, y0 - gy}),
                       Apply(toTarget, {x1 + gx, y1 + gy}), Apply(toTarget, {x0 - gx, y1 + gy})};
    float bx0 = c[0].x, bx1 = c[0].x, by0 = c[0].y, by1 = c[0].y;
    for (const Vec2& p : c) {
      bx0 = std::min(bx0, p.x);
      bx1 = std::max(bx1, p.x);
      by0 = std::min(by0, p.y);
      by1 = std::max(by1, p.y);
    }
    const ClipRect& clip = ctx.clip;
    if (bx1 <= static_cast<float>(clip.x) || bx0 >= static_cast<float>(clip.x + clip.w) ||
        by1 <= static_cast<float>(clip.y) || by0 >= static_cast<float>(clip.y + clip.h))
      return;
  }
  EmitText(ctx.list, ui.atlas(), cache_, style, toTarget, ctx.clip, ctx.alpha);
}

// Colours are absent since they do not move glyphs. A new field that affects the layout or the
// margins belongs here, in DrawBoundsHold and in DrawBounds alike.
Text::BoundsValues Text::BoundsValuesNow(const UiSystem& ui) const {
  return BoundsValues{text,     font,    ui.defaultFont(), fontSize, bestFitMin, bestFitMax,     bestFit,
                      bold,     wrap,    outline,          shadow,   alignment,  lineSpacing,    outlineDistance,
                      shadowDistance};
}

bool Text::DrawBoundsHold(const UiSystem& ui) const {
  // Field by field (no copy of the text): asked for every kept text of the screen each frame.
  const BoundsValues& v = boundsValues_;
  // False until DrawBounds has run once. The map and the rect are not compared, so the caller has
  // to notice changes to those itself.
  return boundsTaken_ && v.text == text && v.font == font && v.defaultFont == ui.defaultFont() &&
         v.fontSize == fontSize && v.bestFitMin == bestFitMin && v.bestFitMax == bestFitMax && v.bestFit == bestFit &&
         v.bold == bold && v.wrap == wrap && v.outline == outline && v.shadow == shadow && v.alignment == alignment &&
         v.lineSpacing == lineSpacing && v.outlineDistance == outlineDistance && v.shadowDistance == shadowDistance;
}

void Text::LayOut(UiSystem& ui, const TextStyle& style, const Rect2& r, float k) {
  // The key holds the scaled sizes, not the position or the colours, so moving or recolouring a
  // text keeps its layout.
  CacheKey key{text, style.font, style.fontSize, style.bestFitMin, style.bestFitMax, bestFit, bold, wrap,
               alignment, lineSpacing, r.width * k, r.height * k};
  if (!cacheValid_ || !(key == cacheKey_)) {
    cache_ = LayoutText(ui.atlas(), text, key.width, key.height, style);
    cacheKey_ = std::move(key);
    cacheValid_ = true;
  }
  // Turns the size the layout used back into canvas units; done on a cache hit too, as k may have
  // changed.
  lastFontSize_ = static_cast<int>(std::lround(cache_.fontSize / k));
}

std::optional<Rect2> Text::DrawBounds(UiSystem& ui, const Affine2D& m, const Rect2& r) {
  // Recorded before the early returns, so that "no bounds" also holds until one of the values
  // changes.
  boundsValues_ = BoundsValuesNow(ui);
  boundsTaken_ = true;
  // The same steps as Emit up to the glyphs, so the layout made here is the one drawing uses.
  if (text.empty() || (font < 0 && ui.defaultFont() < 0)) return std::nullopt;
  const float k = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  if (k <= 0) return std::nullopt;
  const TextStyle style = StyleFor(ui, k);
  LayOut(ui, style, r, k);
  if (cache_.glyphs.empty()) return std::nullopt;
  float x0 = cache_.glyphs[0].rect.x, y0 = cache_.glyphs[0].rect.y, x1 = x0, y1 = y0;
  for (const PlacedGlyph& g : cache_.glyphs) {
    x0 = std::min(x0, g.rect.x);
    y0 = std::min(y0, g.rect.y);
    x1 = std::max(x1, g.rect.x + g.rect.w);
    y1 = std::max(y1, g.rect.y + g.rect.h);
  }
  // Layout pixels: the copies move by the distances; the grid snapping by up to half a pixel.
  float gx = 1.0f, gy = 1.0f;
  if (shadow) {
    gx += std::fabs(style.shadowDistanceX);
    gy += std::fabs(style.shadowDistanceY);
  }
  if (outline) {
    gx += std::fabs(style.outlineDistanceX);
    gy += std::fabs(style.outlineDistanceY);
  }
  // The margins are in layout pixels, so they are added before the division by k. With k = 2,
  // glyphs from 0 to 40 across and a margin of 1, the result starts at xMin - 0.5 and is 21 units
  // wide.
  x0 -= gx;
  x1 += gx;
  y0 -= gy;
  y1 += gy;
  // Layout pixels (y down from the rect's top-left) to the rect's own space.
  return Rect2{r.xMin() + x0 / k, r.yMax() - y1 / k, (x1 - x0) / k, (y1 - y0) / k};
}

}  // namespace pel
