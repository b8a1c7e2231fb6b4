// Software rasterizer speed: a 540 x 960 portrait frame of 300 widgets (a textured, translucent panel
// and a text label each, in a 10 x 30 grid over a full-screen background), as a screen of widgets emits it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/render/rasterizer.h"
#include "platform/render/text_layout.h"

namespace pel {
namespace {

// Builds a draw list once, then times two stages apart: turning that finished list into pixels,
// and laying out the 300 label texts into a new list. The first benchmark uses the frame's list
// and textures, the second only its atlas. The atlas is constructed from the texture store, so the
// store must stay declared before it.
struct Frame {
  TextureStore textures;
  GlyphAtlas atlas{textures};
  DrawList list;

  Frame() {
    auto font = atlas.LoadFont(std::string(PELMORA_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf");
    if (!font.ok()) return;
    PixelImage panel(16, 16, Rgba8{255, 255, 255, 255});
    for (int i = 0; i < 16; ++i) {
      panel.Set(i, 0, Rgba8{180, 180, 180, 255});
      panel.Set(0, i, Rgba8{180, 180, 180, 255});
    }
    TextureId panelTex = textures.Add(panel, TextureFilter::Bilinear);
    list.Reset(540, 960, Rgba8{0, 0, 0, 255});
    // Added before the panels because their alpha of 235 lets a little of it show through.
    list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{0, 0, 540, 960}, RectF{0, 0, 1, 1}, Rgba8{40, 60, 90, 255});
    TextStyle st;
    st.font = *font;
    st.fontSize = 13;
    st.alignment = TextAnchor::MiddleCenter;
    st.color = Rgba8{20, 20, 30, 255};
    for (int i = 0; i < 300; ++i) {
      // Cells are 54 x 32 with a 2 pixel offset: item 37 is in column 7, row 3, at (380, 98). The
      // last panel, 299, ends at (538, 958), just inside the frame.
      float x = static_cast<float>((i % 10) * 54 + 2), y = static_cast<float>((i / 10) * 32 + 2);
      list.AddQuad(panelTex, ClipRect::Full(), RectF{x, y, 50, 28}, RectF{0, 0, 1, 1}, Rgba8{230, 220, 200, 235});
      TextLayoutResult t = LayoutText(atlas, "Item " + std::to_string(i), 50, 28, st);
      EmitText(list, atlas, t, st, Affine2D::Translate(x, y), ClipRect::Full());
    }
  }
};

void BM_RasterizeWidgetScreen(benchmark::State& state) {
  Frame f;
  PixelImage target(540, 960);
  for (auto _ : state) {
    Rasterize(f.list, f.textures, target);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  state.counters["triangles"] = static_cast<double>(f.list.indices.size() / 3);
}
BENCHMARK(BM_RasterizeWidgetScreen)->Unit(benchmark::kMillisecond);

void BM_LayoutAndEmitLabels(benchmark::State& state) {
  Frame f;
  TextStyle st;
  st.fontSize = 13;
  st.alignment = TextAnchor::MiddleCenter;
  for (auto _ : state) {
    // A new list each pass keeps labels from piling up, and its memory growth is part of the time.
    DrawList list;
    list.Reset(540, 960, kTransparent);
    for (int i = 0; i < 300; ++i) {
      TextLayoutResult t = LayoutText(f.atlas, "Item " + std::to_string(i), 50, 28, st);
      // Every label sits at height 0, so rows overlap; this list is never rasterized.
      EmitText(list, f.atlas, t, st, Affine2D::Translate(static_cast<float>(i % 10) * 54, 0), ClipRect::Full());
    }
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(BM_LayoutAndEmitLabels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
