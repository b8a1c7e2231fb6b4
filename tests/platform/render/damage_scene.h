// A small scene of every kind of command (plain and textured quads, turned gradient quads, a two-texture fill,
// clipped strips, translucency) and a seeded run of edits to it (moves, recolours, insertions, removals,
// reorders, a texture's pixels, resizes, or nothing), shared by the damage tests of both presenters.
#pragma once

#include <random>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/texture_store.h"

namespace pel::testing_damage {

// A scene of many kinds of commands that a seeded run edits one way or another each frame.
struct Scene {
  static constexpr int kWidth = 96, kHeight = 80;
  struct Item {
    int kind;  // 0 plain quad, 1 textured, 2 turned gradient, 3 fill, 4 clipped text-like strip
    float x, y, w, h;
    Rgba8 color;
  };
  std::vector<Item> items;
  TextureId nearest = 0, bilinear = 0, mask = 0;

  DrawList Build() const {
    DrawList l;
    l.Reset(kWidth, kHeight, Rgba8{20, 30, 40, 255});
    for (const Item& it : items) {
      switch (it.kind) {
        case 0:
          l.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{it.x, it.y, it.w, it.h}, RectF{0, 0, 1, 1}, it.color);
          break;
        case 1:
          l.AddQuad(bilinear, ClipRect::Full(), RectF{it.x, it.y, it.w, it.h}, RectF{0.1f, 0.2f, 0.7f, 0.6f},
                    it.color);
          break;
        case 2: {
          const DrawVertex c[4] = {{it.x + 3, it.y, it.color, 0, 0},
                                   {it.x + it.w, it.y + 4, Rgba8{255, 255, 0, 160}, 1, 0},
                                   {it.x + it.w - 3, it.y + it.h, it.color, 1, 1},
                                   {it.x, it.y + it.h - 4, Rgba8{0, 255, 255, 90}, 0, 1}};
          l.AddQuad(nearest, ClipRect::Full(), c);
          break;
        }
        case 3: {
          MaskedFill f;
          f.main = FillTexture{bilinear};
          f.mask = FillTexture{mask};
          f.tint = it.color;
          f.outlineWidth = 1.5f;
          f.width = static_cast<int>(it.w);
          f.height = static_cast<int>(it.h);
          const DrawVertex c[4] = {{it.x, it.y, kWhite, 0, 0},
                                   {it.x + it.w, it.y, kWhite, 0, 0},
                                   {it.x + it.w, it.y + it.h, kWhite, 0, 0},
                                   {it.x, it.y + it.h, kWhite, 0, 0}};
          l.AddFilledQuad(f, ClipRect::Full(), c);
          break;
        }
        default: {
          const ClipRect clip{static_cast<int>(it.x) + 2, static_cast<int>(it.y), static_cast<int>(it.w) - 5,
                              static_cast<int>(it.h)};
          for (int k = 0; k < 4; ++k)
            l.AddQuad(nearest, clip, RectF{it.x + k * it.w / 4, it.y + 1, it.w / 4 - 0.5f, it.h - 2},
                      RectF{0.25f * k, 0, 0.25f, 1}, it.color);
        }
      }
    }
    return l;
  }
};

inline PixelImage Pattern(int w, int h, int seed) {
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Set(x, y, Rgba8{static_cast<std::uint8_t>((x * 40 + seed * 13) & 255), static_cast<std::uint8_t>(y * 30),
                          static_cast<std::uint8_t>((x + y) * 20), static_cast<std::uint8_t>(x == 0 ? 0 : 255 - y * 20)});
  return img;
}

// The scene with its textures and the random edits.
class EditedScene {
 public:
  explicit EditedScene(TextureStore& textures, unsigned seed = 34) : textures_(textures), rng_(seed) {
    scene_.nearest = textures.Add(Pattern(4, 4, 1), TextureFilter::Nearest);
    scene_.bilinear = textures.Add(Pattern(8, 6, 2), TextureFilter::Bilinear);
    PixelImage maskImg(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) maskImg.Set(x, y, x <= y ? kWhite : kTransparent);
    scene_.mask = textures.Add(maskImg, TextureFilter::Nearest);
    for (int i = 0; i < 14; ++i) scene_.items.push_back(Item());
  }
  // Applies one random edit and returns which (6: nothing changed).
  int Edit(int frame) {
    auto& items = scene_.items;
    const int edit = static_cast<int>(rng_() % 8);
    const std::size_t at = rng_() % items.size();
    switch (edit) {
      case 0: items[at].x += Uni(-3, 3); items[at].y += Uni(-3, 3); break;
      case 1: items[at].color = Color(); break;
      case 2: items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), Item()); break;
      case 3: if (items.size() > 4) items.erase(items.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 4: std::swap(items[at], items[rng_() % items.size()]); break;
      case 5: textures_.Update(scene_.nearest, Pattern(4, 4, frame)); break;
      case 6: break;
      default: items[at].w = Uni(8, 30); break;
    }
    return edit;
  }
  DrawList Build() const { return scene_.Build(); }

 private:
  float Uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Rgba8 Color() {
    return Rgba8{static_cast<std::uint8_t>(rng_() & 255), static_cast<std::uint8_t>(rng_() & 255),
                 static_cast<std::uint8_t>(rng_() & 255),
                 static_cast<std::uint8_t>(rng_() % 3 == 0 ? 255 : rng_() & 255)};
  }
  Scene::Item Item() { return Scene::Item{static_cast<int>(rng_() % 5), Uni(-6, 80), Uni(-6, 64), Uni(8, 30), Uni(8, 24), Color()}; }
  TextureStore& textures_;
  std::mt19937 rng_;
  Scene scene_;
};

}  // namespace pel::testing_damage
