// Graphics: material parameter lookups, the image's quad and filled shapes, and the text's cached
// layout and emission through the glyph atlas.
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/ui/material_fill.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel {

const MaterialTexture* Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

Color Material::GetColor(const std::string& name, Color fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(const std::string& name) const {
  return textures_.count(name) || colors_.count(name) || floats_.count(name);
}

void Graphic::OnAttached() { RectTransform::Ensure(gameObject()); }

bool Graphic::HitTest(Vec2 localPoint) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(localPoint);
}

// --- Image

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = RectTransform::Ensure(gameObject());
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

DrawVertex Vertex(const DrawContext& ctx, const Rect2& r, const RectF& uv, float nx, float ny, Rgba8 c) {
  const Vec2 p = Apply(ctx.toScreen, Vec2{r.x + nx * r.width, r.y + ny * r.height});
  return DrawVertex{p.x, p.y, c, uv.x + nx * uv.w, uv.y + (1.0f - ny) * uv.h};
}

// The point where the ray from the centre at `deg` (clockwise from up) leaves the unit square.
Vec2 SquareEdge(float deg) {
  const float rad = deg * 3.14159265358979323846f / 180.0f;
  const float dx = std::sin(rad), dy = std::cos(rad);
  const float m = std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

}  // namespace

bool EmitMaterialFill(DrawContext& ctx, const Material& material) {
  // The tint comes from the material; the vertices carry only the transparency of the groups above.
  const Rgba8 c{255, 255, 255, ToRgba8(Color::White(), ctx.alpha).a};
  const Rect2& r = ctx.rect;
  const RectF uv{0, 0, 1, 1};
  const DrawVertex corners[4] = {Vertex(ctx, r, uv, 0, 1, c), Vertex(ctx, r, uv, 1, 1, c),
                                 Vertex(ctx, r, uv, 1, 0, c), Vertex(ctx, r, uv, 0, 0, c)};
  const float w = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
  const float h = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
  const Affine2D& m = ctx.toScreen;
  const std::optional<MaskedFill> fill =
      FillForMaterial(material, {w, h}, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
  if (!fill) return false;
  if (c.a != 0 && w > 0 && h > 0) ctx.list.AddFilledQuad(*fill, ctx.clip, corners);
  return true;
}

void Image::Emit(DrawContext& ctx) {
  if (material)
    if (const ShaderEmitter* custom = ctx.ui.FindShader(material->shader())) {
      (*custom)(*this, *material, ctx);
      return;
    }
  const Rgba8 c = ToRgba8(color, ctx.alpha);
  if (c.a == 0) return;
  if (material && EmitMaterialFill(ctx, *material)) return;
  const TextureId tex = sprite ? sprite->texture : kWhiteTexture;
  const RectF uv = sprite ? sprite->uv : RectF{0, 0, 1, 1};
  const Rect2& r = ctx.rect;
  float f = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (f <= 0.0f) return;
  if (f >= 1.0f || fillMethod != FillMethod::Radial360) {
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (f < 1.0f && fillMethod == FillMethod::Horizontal) x1 = f;
    if (f < 1.0f && fillMethod == FillMethod::Vertical) y1 = f;
    const DrawVertex corners[4] = {Vertex(ctx, r, uv, x0, y1, c), Vertex(ctx, r, uv, x1, y1, c),
                                   Vertex(ctx, r, uv, x1, y0, c), Vertex(ctx, r, uv, x0, y0, c)};
    ctx.list.AddQuad(tex, ctx.clip, corners);
    return;
  }
  // Radial: a fan from the centre, clockwise from the top, through the square's corners up to the end.
  const float end = f * 360.0f;
  std::vector<DrawVertex> verts;
  verts.push_back(Vertex(ctx, r, uv, 0.5f, 0.5f, c));
  verts.push_back(Vertex(ctx, r, uv, 0.5f, 1.0f, c));
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    if (corner >= end) break;
    const Vec2 p = SquareEdge(corner);
    verts.push_back(Vertex(ctx, r, uv, p.x, p.y, c));
  }
  const Vec2 e = SquareEdge(end);
  verts.push_back(Vertex(ctx, r, uv, e.x, e.y, c));
  std::vector<std::uint32_t> idx;
  for (std::uint32_t i = 1; i + 1 < verts.size(); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  ctx.list.AddTriangles(tex, ctx.clip, verts.data(), static_cast<std::uint32_t>(verts.size()), idx.data(),
                        static_cast<std::uint32_t>(idx.size()));
}

// --- Raw image

void RawImage::Emit(DrawContext& ctx) {
  const Rgba8 c = ToRgba8(color, ctx.alpha);
  if (c.a == 0) return;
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
  s.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * k)));
  s.bestFit = bestFit;
  s.bestFitMin = std::max(1, static_cast<int>(std::lround(bestFitMin * k)));
  s.bestFitMax = std::max(s.bestFitMin, static_cast<int>(std::lround(bestFitMax * k)));
  s.alignment = alignment;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.bold = bold;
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
  return PreferredTextWidth(ui.atlas(), text, StyleFor(ui, 1.0f));
}

float Text::preferredHeight(UiSystem& ui) const {
  if (text.empty() || (ui.defaultFont() < 0 && font < 0)) return 0;
  const RectTransform* rt = rectTransform();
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
  if (k <= 0) return;
  const TextStyle style = StyleFor(ui, k);
  const Rect2& r = ctx.rect;
  CacheKey key{text, style.font, style.fontSize, style.bestFitMin, style.bestFitMax, bestFit, bold, wrap,
               alignment, lineSpacing, r.width * k, r.height * k};
  if (!cacheValid_ || !(key == cacheKey_)) {
    cache_ = LayoutText(ui.atlas(), text, key.width, key.height, style);
    cacheKey_ = std::move(key);
    cacheValid_ = true;
  }
  lastFontSize_ = static_cast<int>(std::lround(cache_.fontSize / k));
  const Affine2D layoutToLocal{1.0f / k, 0, 0, -1.0f / k, r.xMin(), r.yMax()};
  EmitText(ctx.list, ui.atlas(), cache_, style, Multiply(m, layoutToLocal), ctx.clip, ctx.alpha);
}

}  // namespace pel
