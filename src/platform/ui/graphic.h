// Graphics: the base of everything a canvas draws and the pointer can hit (colour, raycast target,
// material), the image (sprite, fill amount) and the text (font, size, best fit, alignment, outline),
// plus the shared material with named parameters and the sprite description. Emission into the draw list
// happens in the UI system's draw pass through Graphic::Emit. Not responsible for ordering or hit order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/half_square.h"
#include "platform/engine/vec.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_layout.h"
#include "platform/ui/color.h"
#include "platform/ui/rect_transform.h"

namespace pel {

class UiSystem;

// A region of a texture, with its size in pixels and its pixels-per-unit (100 unless stated).
struct Sprite {
  std::string name;
  TextureId texture = kWhiteTexture;
  RectF uv{0, 0, 1, 1};   // texture coordinates, (0, 0) = top-left
  Vec2 sizePx{1, 1};      // the sprite's rectangle in pixels
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
};
using SpritePtr = std::shared_ptr<const Sprite>;

// A named texture slot of a material: the texture and its scale and offset.
struct MaterialTexture {
  TextureId texture = kWhiteTexture;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
};

// A shader name plus named textures, colours and floats. Materials are shared by reference: every image
// that holds the same MaterialPtr sees a write; Copy() makes an independent one. Every material (and every
// copy) carries a stamp unique in the process that changes with each write, so what is built from a
// material's values can be kept until the stamp moves.
class Material {
 public:
  explicit Material(std::string shader = "Default") : shader_(std::move(shader)) {}
  Material(const Material& other)
      : shader_(other.shader_), textures_(other.textures_), colors_(other.colors_), floats_(other.floats_) {}
  Material& operator=(const Material& other) {
    shader_ = other.shader_;
    textures_ = other.textures_;
    colors_ = other.colors_;
    floats_ = other.floats_;
    stamp_ = NextStamp();
    return *this;
  }
  const std::string& shader() const { return shader_; }
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  void SetTexture(const std::string& name, TextureId texture) {
    textures_[name].texture = texture;
    stamp_ = NextStamp();
  }
  void SetTextureScale(const std::string& name, Vec2 scale) {
    textures_[name].scale = scale;
    stamp_ = NextStamp();
  }
  void SetTextureOffset(const std::string& name, Vec2 offset) {
    textures_[name].offset = offset;
    stamp_ = NextStamp();
  }
  const MaterialTexture* GetTexture(std::string_view name) const;
  void SetColor(const std::string& name, Color c) {
    colors_[name] = c;
    stamp_ = NextStamp();
  }
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  void SetFloat(const std::string& name, float v) {
    floats_[name] = v;
    stamp_ = NextStamp();
  }
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  bool HasProperty(std::string_view name) const;
  // Never 0; equal stamps mean the same material with the same values.
  std::uint64_t stamp() const { return stamp_; }

 private:
  static std::uint64_t NextStamp();
  std::string shader_;
  std::map<std::string, MaterialTexture, std::less<>> textures_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::uint64_t stamp_ = NextStamp();
};
using MaterialPtr = std::shared_ptr<Material>;

// What a graphic's emitter gets: the draw list, the local -> screen map (pixels, y down), the rect in
// own space, the group alpha multiplied down to it, and the UI system (fonts, textures).
struct DrawContext {
  DrawList& list;
  UiSystem& ui;
  Affine2D toScreen;  // own rect space (y up) -> draw-list pixels (y down)
  Rect2 rect;
  float alpha = 1.0f;
  ClipRect clip = ClipRect::Full();
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // The pointer hits only this half of the rect (see half_square.h).
  HalfSquare hitCut = HalfSquare::Whole;
  MaterialPtr material;  // null: the default material

  RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
  // Emits this graphic's triangles; ctx.alpha already includes the group transparency.
  virtual void Emit(DrawContext& ctx) = 0;
  // Whether a point in own rect space lies on the graphic (the rect by default).
  virtual bool HitTest(Vec2 localPoint) const;
  // Whether what it draws can reach beyond its rect (texts that overflow do); others are skipped by the
  // draw pass when their rect lies wholly outside their clip area.
  virtual bool DrawsBeyondRect() const { return false; }
  // Preferred size for fitters (canvas units); 0 when the graphic has none.
  virtual Vec2 PreferredSize(UiSystem& ui) const {
    (void)ui;
    return {0, 0};
  }
  // A graphic needs a rect: one is added with it when missing.
  void OnAttached() override;
};

class Image;
// A custom look for a material's shader: called instead of the plain quad for images whose material
// names that shader. Registered with UiSystem::RegisterShader.
using ShaderEmitter = std::function<void(const Image& image, const Material& material, DrawContext& ctx)>;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public ComponentT<Image, Graphic> {
 public:
  SpritePtr sprite;  // null: a plain coloured rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Filled images: the drawn part. Horizontal fills from the left, vertical from the bottom, radial
  // clockwise from the top.
  float fillAmount = 1.0f;

  // Sets the size delta to the sprite's size in canvas units (pixels * 100 / pixelsPerUnit).
  void SetNativeSize();
  void Emit(DrawContext& ctx) override;
  Vec2 PreferredSize(UiSystem& ui) const override;

 private:
  // What the image's triangles are built from (compared bit for bit, so a kept build is exactly what a
  // new one would give). The custom shaders' emitters are not kept: they may read anything.
  struct EmitKey {
    Affine2D toScreen;
    Rect2 rect;
    float alpha = 0;
    Color color;
    TextureId texture = 0;
    RectF uv;
    std::uint64_t material = 0;  // the material's stamp, 0 without one
    std::int32_t type = 0, method = 0;
    float fill = 0;
    std::int32_t unused = 0;  // keeps the size a multiple of 8 without padding
  };
  // The last build: nothing, a run of triangles, or a two-texture fill quad.
  struct EmitCache {
    bool valid = false;
    EmitKey key;
    enum Kind : std::uint8_t { kNothing, kTriangles, kFill } kind = kNothing;
    TextureId texture = kWhiteTexture;
    std::uint32_t vertexCount = 0, indexCount = 0;
    DrawVertex vertices[8];
    std::uint32_t indices[18];
    MaskedFill fill;
  };
  void Build(const DrawContext& ctx, const EmitKey& key);
  const ShaderEmitter* CustomShader(UiSystem& ui);
  EmitCache emit_;
  // The registered emitter for the material's shader, looked up once per material stamp and registry
  // version.
  const UiSystem* shaderUi_ = nullptr;
  std::uint64_t shaderMaterial_ = 0, shaderVersion_ = 0;
  const ShaderEmitter* shaderEmitter_ = nullptr;
};

// A texture shown whole or in part: `uvRect` is the region in texture fractions with its origin at the
// texture's bottom-left ({0, 0, 1, 1}: all of it). The texture id belongs to the UI system's store
// (a render texture's id, a decoded picture's).
class RawImage final : public ComponentT<RawImage, Graphic> {
 public:
  TextureId texture = kWhiteTexture;
  RectF uvRect{0, 0, 1, 1};
  void Emit(DrawContext& ctx) override;
};

// Draws `material` over the context's rect as a two-texture fill when its shader is one of the built-in
// ones ("Puzzle", "Hexagon", see material_fill.h); false (nothing emitted) otherwise.
bool EmitMaterialFill(DrawContext& ctx, const Material& material);


class Text final : public ComponentT<Text, Graphic> {
 public:
  Text() = default;
  Text(const Text&) = default;

  std::string text;
  int font = -1;  // FontId; < 0: the UI system's default font
  int fontSize = 14;
  bool bestFit = false;  // largest size in [bestFitMin, bestFitMax] whose lines fit the rect
  int bestFitMin = 2;
  int bestFitMax = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1.0f;
  bool outline = false;
  Color outlineColor{0, 0, 0, 0.5f};
  Vec2 outlineDistance{1, -1};  // canvas units, y up: (5, -5) is right and down
  // One copy behind the text (and behind the outline), moved by the distance.
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.5f};
  Vec2 shadowDistance{1, -1};  // canvas units, y up

  void SetText(std::string s) { text = std::move(s); }
  // Width of the longest line unwrapped, and height wrapped at the rect's width (canvas units).
  float preferredWidth(UiSystem& ui) const;
  float preferredHeight(UiSystem& ui) const;
  // The font size used at the last draw (the best-fit result, canvas units).
  int lastFontSize() const { return lastFontSize_; }

  void Emit(DrawContext& ctx) override;
  Vec2 PreferredSize(UiSystem& ui) const override;
  bool DrawsBeyondRect() const override { return true; }
  // The area the text draws in, in its own rect space, for the map `toScreen` and `rect`: its glyphs
  // (laid out as drawing lays them out; the layout is kept for the draw) grown by the shadow's and the
  // outline's distances, and a pixel of the grid snapping. Nothing when it draws nothing.
  std::optional<Rect2> DrawBounds(UiSystem& ui, const Affine2D& toScreen, const Rect2& rect);
  // Whether the text's own values (and the default font) are those its last DrawBounds came from; the
  // map and rect are for the caller to compare.
  bool DrawBoundsHold(const UiSystem& ui) const;

 private:
  TextStyle StyleFor(UiSystem& ui, float pxPerUnit) const;
  // Lays the text out for the rect at k pixels a unit unless the kept layout is for the same values; sets
  // the font size last used. Shared by drawing and the draw bounds, so both see one layout.
  void LayOut(UiSystem& ui, const TextStyle& style, const Rect2& rect, float k);
  // Layout cache: relaid out only when the text, style or size changed.
  struct CacheKey {
    std::string text;
    int font = 0, fontSize = 0, bestFitMin = 0, bestFitMax = 0;
    bool bestFit = false, bold = false, wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1, width = 0, height = 0;
    bool operator==(const CacheKey&) const = default;
  };
  CacheKey cacheKey_;
  bool cacheValid_ = false;
  // The values DrawBounds read last (those the layout key does not hold as given).
  struct BoundsValues {
    std::string text;
    int font = 0, defaultFont = 0, fontSize = 0, bestFitMin = 0, bestFitMax = 0;
    bool bestFit = false, bold = false, wrap = true, outline = false, shadow = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    Vec2 outlineDistance, shadowDistance;
    bool operator==(const BoundsValues&) const = default;
  };
  BoundsValues BoundsValuesNow(const UiSystem& ui) const;
  BoundsValues boundsValues_;
  bool boundsTaken_ = false;
  TextLayoutResult cache_;
  int lastFontSize_ = 0;
};

}  // namespace pel
