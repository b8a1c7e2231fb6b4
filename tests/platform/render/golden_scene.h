// A small fixed frame used by the golden-image tests: plain, gradient, textured (nearest and bilinear), rotated,
// clipped and translucent triangles and outlined/shadowed text, in painter's order. Shared by the software
// rasterizer test and the SDL presenter test so both draw the same list.
#pragma once

#include <cmath>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/text_layout.h"

namespace pel::testing_scene {

inline PixelImage Checker(int n) {
  PixelImage img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      img.Set(x, y, ((x + y) % 2 == 0) ? Rgba8{250, 200, 40, 255} : Rgba8{40, 90, 220, 255});
  return img;
}

// Fills `list` (160 x 120) using textures registered in `textures` and glyphs from `atlas`.
inline void BuildGoldenScene(DrawList& list, TextureStore& textures, GlyphAtlas& atlas, FontId font) {
  list.Reset(160, 120, Rgba8{30, 34, 48, 255});
  const ClipRect full = ClipRect::Full();
  list.AddQuad(kWhiteTexture, full, RectF{6, 6, 148, 108}, RectF{0, 0, 1, 1}, Rgba8{240, 240, 235, 200});
  DrawVertex grad[4] = {{10, 10, Rgba8{255, 0, 0, 255}, 0, 0},
                        {70, 10, Rgba8{0, 255, 0, 255}, 0, 0},
                        {70, 30, Rgba8{0, 0, 255, 255}, 0, 0},
                        {10, 30, Rgba8{255, 255, 255, 128}, 0, 0}};
  list.AddQuad(kWhiteTexture, full, grad);
  TextureId nearest = textures.Add(Checker(4), TextureFilter::Nearest);
  TextureId bilinear = textures.Add(Checker(4), TextureFilter::Bilinear);
  list.AddQuad(nearest, full, RectF{80, 10, 32, 32}, RectF{0, 0, 1, 1}, kWhite);
  list.AddQuad(bilinear, full, RectF{116, 10, 32, 32}, RectF{0, 0, 1, 1}, Rgba8{255, 255, 255, 220});
  // A square turned 30 degrees about (40, 62), half transparent.
  DrawVertex rot[4];
  const float cx = 40, cy = 62, r = 16, a = 0.5235988f;
  for (int i = 0; i < 4; ++i) {
    float ang = a + static_cast<float>(i) * 1.5707964f;
    rot[i] = DrawVertex{cx + r * std::cos(ang) - r * std::sin(ang), cy + r * std::sin(ang) + r * std::cos(ang),
                        Rgba8{200, 40, 160, 160}, 0, 0};
  }
  list.AddQuad(kWhiteTexture, full, rot);
  // A large quad seen only through its clip rectangle.
  list.AddQuad(kWhiteTexture, ClipRect{80, 48, 68, 20}, RectF{0, 0, 160, 120}, RectF{0, 0, 1, 1},
               Rgba8{220, 60, 40, 255});
  TextStyle st;
  st.font = font;
  st.fontSize = 15;
  st.bold = true;
  st.alignment = TextAnchor::MiddleCenter;
  st.color = Rgba8{255, 255, 255, 255};
  st.outline = true;
  st.outlineColor = Rgba8{20, 20, 20, 255};
  st.outlineDistanceX = 1;
  st.outlineDistanceY = -1;
  TextLayoutResult t1 = LayoutText(atlas, "Golden 42", 148, 24, st);
  EmitText(list, atlas, t1, st, Affine2D::Translate(6, 84), full);
  TextStyle s2;
  s2.font = font;
  s2.fontSize = 11;
  s2.alignment = TextAnchor::UpperRight;
  s2.color = Rgba8{30, 30, 90, 255};
  s2.shadow = true;
  s2.shadowColor = Rgba8{0, 0, 0, 90};
  TextLayoutResult t2 = LayoutText(atlas, "clip & blend", 68, 16, s2);
  EmitText(list, atlas, t2, s2, Affine2D::Translate(80, 70), full);
}

inline std::string FontPath() { return std::string(PELMORA_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf"; }
inline std::string GoldenPath() {
  return std::string(PELMORA_SOURCE_DIR) + "/tests/platform/render/golden/draw_scene.png";
}

}  // namespace pel::testing_scene
