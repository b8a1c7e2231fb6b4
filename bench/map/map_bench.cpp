// Speed of the level map: the Classic map at frontier 800 from its opening to the first frame shown
// (the overlay gone: 820 buttons built and the map scrolled to the frontier), a frame of the full map of
// 1,600 buttons while it scrolls, and the work of one picture of the largest generated level (read the
// document, fit and build its cells, draw them once on the off-screen rig, read back, whiten, encode the
// cache file). The world steps through the headless harness.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "../support/game_world.h"
#include "../support/largest_level.h"
#include "kit/art/cell_art.h"
#include "map/episode_screen.h"
#include "kit/art/thumbnail_rules.h"
#include "map/thumbnails.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_reader.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

struct World : bench::GameWorld {
  World() : GameWorld("pel_bench_map") {
    AddProfileAndMenu();
    RegisterEpisodeScreenTemplate();
    Constants::IsEpisodeAvailable = true;
    harness.Step();
    profile->SetGameMode(GameModes::ClassicMode);
    profile->SetClassicLastUnlockLevel(800);
  }

  EpisodeScreen* OpenMap() {
    StackManager::instance->SpawnUIScreen("EpisodeScreen", false, true);
    for (int i = 0; i < 600; ++i) {
      EpisodeScreen* map = EpisodeScreen::Instance();
      if (map && map->firstBatchShown) return map;
      harness.Step();
    }
    return EpisodeScreen::Instance();
  }
  void CloseMap() {
    if (EpisodeScreen* map = EpisodeScreen::Instance()) engine.Destroy(map->gameObject());
    StackManager::instance->PopScreeen();
    harness.Step();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_ClassicMapAtFrontier800ToFirstShownFrame(benchmark::State& state) {
  World& w = TheWorld();
  int buttons = 0;
  for (auto _ : state) {
    EpisodeScreen* map = w.OpenMap();
    state.PauseTiming();
    buttons = map ? static_cast<int>(map->container->gameObject()->childCount()) : 0;
    w.CloseMap();
    state.ResumeTiming();
  }
  state.counters["buttons"] = buttons;
}
BENCHMARK(BM_ClassicMapAtFrontier800ToFirstShownFrame)->Unit(benchmark::kMillisecond);

void BM_ScrollFrameWith1600Buttons(benchmark::State& state) {
  World& w = TheWorld();
  EpisodeScreen* map = w.OpenMap();
  Handle<EpisodeScreen> h(map);
  for (int i = 0; i < 3000 && h.Get() && !(h->allBuilt && h->hardTagsDone); ++i) w.harness.Step();
  ScrollRect* scroll = map->episodeScroll.Get();
  scroll->inertia = false;
  map->isScrollTouch = true;
  float step = 6.0f;
  int frames = 0;
  for (auto _ : state) {
    RectTransform* c = map->container.Get();
    if (++frames % 200 == 0) step = -step;
    scroll->SetContentAnchoredPosition(c->anchoredPosition() + Vec2{0, step});
    w.harness.Step();
  }
  state.counters["buttons"] = static_cast<double>(map->container->gameObject()->childCount());
  w.CloseMap();
}
BENCHMARK(BM_ScrollFrameWith1600Buttons)->Unit(benchmark::kMicrosecond);

// The steps of one picture job without its waits: the document read, the grid fitted and its cells
// built, the copy drawn once on the rig, the picture read back, whitened and encoded as the cache file.
void BM_ThumbnailJobLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  const std::string text = bench::LargestLevelText();
  ThumbnailRig* rig = ThumbnailRig::Get(w.engine);
  std::vector<SpritePtr> sprites;
  for (int i = 0; i < kCellShapeCount; ++i) {
    const TextureId t = w.ui.textures().Add(RasterizeCellShape(i, 100), TextureFilter::Bilinear);
    sprites.push_back(std::make_shared<Sprite>(Sprite{"c" + std::to_string(i), t, {0, 0, 1, 1}, {100, 100}}));
  }
  std::size_t cells = 0, bytes = 0;
  for (auto _ : state) {
    pugi::xml_document doc;
    GameplayLevelData level;
    if (!ReadLevelText(text, doc, level).ok()) {
      state.SkipWithError("the largest level does not read");
      break;
    }
    rig->DeleteBoardCameraContent();
    rig->SwitchOn();
    GameObject* grid = rig->drawingArea->CreateChild("LevelGrid");
    const ThumbnailFit fit = FitBoard(level.row, level.column);
    RectTransform* rt = RectTransform::Ensure(grid);
    rt->SetSizeDelta({fit.width, fit.height});
    rt->SetLocalScale({fit.scale, fit.scale, 1});
    for (const auto& p : level.listOfPieces) {
      GameObject* cell = grid->CreateChild(std::to_string(p->pieceId));
      RectTransform* crt = RectTransform::Ensure(cell);
      crt->SetSizeDelta({100, 100});
      crt->SetAnchoredPosition({p->originalPosition.x, p->originalPosition.y});
      Image* img = cell->AddComponent<Image>();
      if (auto shape = CellShapeFor(p->spriteNo, p->VisibleNo)) img->sprite = sprites[static_cast<std::size_t>(*shape)];
    }
    grid->SetLayerRecursively(8);
    w.harness.Step();  // the frame in which the rig draws
    PixelImage picture = rig->toTexture2D();
    Whiten(picture);
    const std::vector<std::uint8_t> file = EncodeCacheFile(picture);
    cells = level.listOfPieces.size();
    bytes = file.size();
    rig->SwitchOff();
    rig->DeleteBoardCameraContent();
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ThumbnailJobLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel

