// The level window with the real template, loader and builds in a headless world: a level is found,
// built and released; a level that cannot be loaded returns to the menu with the gate open; a load
// stopped by closing the window reopens the gate; reset and next level; re-layout on resize; the
// entrance cut short by an orientation change; the colour fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/art/cell_art.h"
#include "platform/anim/object_pool.h"
#include "shell/script/cell_identity.h"
#include "kit/theme/theme_images_changer.h"
#include "level_window_world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/window_parts.h"

namespace pel {
namespace {

using test::LevelWindowWorld;

int CountActive(GameObject* parent) {
  int n = 0;
  for (const auto& c : parent->children()) n += c->activeSelf() ? 1 : 0;
  return n;
}

TEST(LevelWindowTest, BuildsTheBoardAndTrayAndOpensTheGate) {
  LevelWindowWorld w;
  // Two rows: a group "a" over three halves, "b" on one, a metal square and a hidden half.
  w.PersistentBoard(1, {"02:aa 13:ab", "02M: 0_:a"});
  Gameplay* g = w.Open(1);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(InputController::canInput());
  ASSERT_TRUE(w.WaitReady(g));
  GameObject* board = g->parentTransform.Get();
  ASSERT_EQ(board->childCount(), 8u);
  for (const auto& cell : board->children()) {
    const CellIdentity* id = cell->GetComponent<CellIdentity>();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(cell->name(), std::to_string(id->cellId));
    if (cell->activeSelf()) {
      EXPECT_EQ(cell->localScale(), (Vec3{1, 1, 1})) << cell->name();
    }
  }
  // The hidden half is created and hidden; metal cells show the metal picture in white.
  EXPECT_FALSE(board->Find("8")->activeSelf());
  const CellArt* art = g->art();
  ASSERT_NE(art, nullptr);
  Image* metal = board->Find("5/Pattern")->GetComponent<Image>();
  EXPECT_EQ(metal->sprite, art->imgMetal[0]);
  EXPECT_EQ(metal->color, Color::White());
  EXPECT_EQ(board->Find("5")->GetComponent<CellIdentity>()->group, -1);
  // Every shown cell's outline was moved under the last shown cell.
  GameObject* last = board->Find("7");
  for (const char* id : {"1", "2", "3", "4", "5", "6"}) EXPECT_NE(last->Find(std::string("Border") + id), nullptr) << id;
  EXPECT_EQ(board->Find("8/Border")->parent()->name(), "8");
  // The tray: one group per key, cells named by id, painted by their key, the slot backs beside.
  GameObject* tray = g->groupHolderTransform.Get();
  ASSERT_EQ(tray->childCount(), 2u);
  EXPECT_EQ(tray->GetChild(0)->name(), "Group_0");
  GameObject* holder0 = tray->Find("Group_0/Holder");
  EXPECT_EQ(holder0->childCount(), 4u);  // 1, 2, 3 and 7
  EXPECT_NEAR(holder0->localScale().x, 0.45f, 1e-4f);
  const ThemeData* theme = ThemeImagesChanger::EquippedTheme();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(holder0->Find("1")->GetComponent<Image>()->color, theme->GroupColor[0]);
  EXPECT_EQ(tray->Find("Group_1/Holder/4")->GetComponent<Image>()->color, theme->GroupColor[1]);
  EXPECT_EQ(tray->Find("Group_1/Holder/4")->GetComponent<CellIdentity>()->group, 1);
  ASSERT_NE(g->groupHolderBack.Get(), nullptr);
  EXPECT_EQ(g->groupHolderBack->childCount(), 2u);
  EXPECT_EQ(CountActive(g->groupHolderBack.Get()), 0);
  EXPECT_FALSE(g->LoadingContent->activeSelf());
  EXPECT_EQ(g->levelNoText->GetComponent<Text>()->text, "Level 1");
  EXPECT_EQ(Gameplay::Instance(), g);
  // Group cells show the theme's picture through their shape: the puzzle material placed where the
  // cell lies on the board.
  Image* cell1 = holder0->Find("1")->GetComponent<Image>();
  ASSERT_NE(cell1->material, nullptr);
  EXPECT_EQ(cell1->material->shader(), "Puzzle");
  EXPECT_EQ(cell1->sprite, nullptr);
  const Piece* p1 = nullptr;
  for (const auto& p : g->level->listOfPieces)
    if (p->pieceId == 1) p1 = p.get();
  const PicturePlacement place = ComputePicturePlacement(*p1, 2, 4, 100, 100, nullptr);
  EXPECT_EQ(cell1->material->GetTexture("_MainTex")->offset, place.offset);
  EXPECT_EQ(cell1->material->GetTexture("_MarkTex")->texture, art->imgSpriteType[0]->texture);
  EXPECT_EQ(cell1->material->GetColor("_Color"), theme->GroupColor[0]);
  // Cells come from the pool "ParticleSpawn", which fills in portions once the level runs.
  SpawnPool* pool = PoolManager::Get("ParticleSpawn", &w.engine);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->IsSpawned(board->Find("1")));
  EXPECT_TRUE(pool->IsSpawned(holder0->Find("1")));
  w.Advance(3.0);
  EXPECT_GE(pool->availableCount("SquarePieceGameplay0"), 10);
  EXPECT_GE(pool->availableCount("SquarePieceGameplay1"), 10);
}

TEST(LevelWindowTest, AnUnloadableLevelReturnsToTheMenuWithTheGateOpen) {
  struct Case {
    const char* name;
    const char* file;  // null: no file at all
  };
  for (const Case& c : {Case{"missing", nullptr}, Case{"not xml", "<Level><Level-Main>"},
                        Case{"bad board", "<Level><Level-Main><Row>0</Row><Column>4</Column></Level-Main></Level>"}}) {
    SCOPED_TRACE(c.name);
    LevelWindowWorld w;
    if (c.file) w.PersistentLevel("Levels", "3", c.file);
    Gameplay* g = w.Open(3);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(w.RunUntil([&] { return w.Top() == "MainMenu"; }));
    w.Advance(0.8);  // the menu's own short lock on every window change
    EXPECT_TRUE(InputController::canInput());
    EXPECT_EQ(Gameplay::Instance(), nullptr);
    GameObject* notice = FindByPath(w.engine, "UICanvas/LevelLoadNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Find("Text")->GetComponent<Text>()->text, "This level could not be opened. Back to the menu.");
    w.Advance(2.5);
    EXPECT_EQ(FindByPath(w.engine, "UICanvas/LevelLoadNotice"), nullptr);
  }
}

TEST(LevelWindowTest, ClosingTheWindowDuringTheLoadReopensTheGate) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb", "02:cc 13:dd"});
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.RunUntil([&] { return g->parentTransform->childCount() > 0; }));
  ASSERT_FALSE(InputController::canInput());
  g->homeButtonPressed = true;
  w.stack->OnBackButtonPressed(true);
  w.Advance(0.5);
  EXPECT_EQ(w.Top(), "MainMenu");
  EXPECT_TRUE(InputController::canInput());
}

TEST(LevelWindowTest, NextLevelAndResetBuildAfresh) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb"});
  w.PersistentBoard(2, {"02:aa 13:bb 02:cc", "02:dd 13:dd 02:cc"});
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  ASSERT_EQ(g->parentTransform->childCount(), 4u);
  UserProfile::SetCurrentLevel(2);
  g->NextLevelFromLevelComplete();
  EXPECT_EQ(g->parentTransform->childCount(), 0u);
  EXPECT_EQ(g->groupHolderBack.Get(), nullptr);
  EXPECT_TRUE(g->LoadingContent->activeSelf());
  ASSERT_TRUE(w.WaitReady(g));
  EXPECT_EQ(g->parentTransform->childCount(), 12u);
  EXPECT_EQ(g->groupHolderTransform->childCount(), 4u);
  EXPECT_EQ(g->levelNoText->GetComponent<Text>()->text, "Level 2");
  EXPECT_EQ(g->loadsStarted, 2);
  EXPECT_EQ(g->loadsFailed, 0);
  g->ResetCurrentLevelData();
  w.Step();
  EXPECT_EQ(g->parentTransform->childCount(), 0u);
  EXPECT_EQ(g->groupHolderTransform->childCount(), 0u);
  EXPECT_TRUE(g->level->listOfPieces.empty());
}

TEST(LevelWindowTest, ResizeToLandscapeRelaysTheWindowOut) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb 02:cc", "02:dd 13:ee 02:cc"});
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  RectTransform* board = RectTransform::Of(g->parentTransform.Get());
  EXPECT_EQ(board->anchoredPosition(), g->lastFit.portraitPosition);
  EXPECT_TRUE(g->Reset_P->activeSelf());
  GridLayoutGroup* grid = g->groupHolderTransform->GetComponent<GridLayoutGroup>();
  const Vec2 portraitCell = grid->cellSize;
  w.engine.SetScreenSize(960, 540);
  w.Advance(1.0);
  EXPECT_EQ(board->anchoredPosition(), g->lastFit.landscapePosition);
  EXPECT_NEAR(g->parentTransform->localScale().x, g->lastFit.landscapeScale, 1e-4f);
  EXPECT_FALSE(g->Reset_P->activeSelf());
  EXPECT_TRUE(g->Reset_L->activeSelf());
  EXPECT_EQ(grid->cellSize, (Vec2{portraitCell.y, portraitCell.x}));
  // Refitting from the new panel keeps the same two fits.
  const BoardFit before = g->lastFit;
  g->OnScreenSizeChanged();
  EXPECT_NEAR(g->lastFit.landscapeScale, before.landscapeScale, 1e-3f);
  EXPECT_EQ(board->anchoredPosition(), g->lastFit.landscapePosition);
}

// The cell pictures are rendered at the size a settled board cell is drawn: a few big cells get
// bigger pictures than many small ones, and a smaller window re-renders the same textures smaller.
TEST(LevelWindowTest, TheCellArtFollowsTheCellsOnScreenSize) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  int bigBoardSize = 0;
  for (const Case& c : {Case{"two cells", {"02:aa"}},
                        Case{"eight by eight", std::vector<std::string>(8, "02:aa 13:bb 02:cc 13:dd 02:ee 13:ff 02:gg 13:hh")}}) {
    SCOPED_TRACE(c.name);
    LevelWindowWorld w;
    w.PersistentBoard(1, c.rows);
    Gameplay* g = w.Open(1);
    ASSERT_TRUE(w.WaitReady(g));
    w.Advance(0.5);
    UiSystem* ui = UiSystem::Of(&w.engine);
    ASSERT_NE(ui, nullptr);
    const CellArt* art = g->art();
    ASSERT_NE(art, nullptr);
    GameObject* cell = g->parentTransform->Find("1");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->localScale(), (Vec3{1, 1, 1}));
    auto drawnSize = [&] {
      const RectF r = ui->ScreenRect(*cell);
      return std::max(r.w, r.h);
    };
    auto textureWidth = [&](const SpritePtr& s) { return ui->textures().Find(s->texture)->image.width; };
    const float cellPx = drawnSize();
    const int size = art->size();
    EXPECT_GE(static_cast<float>(size), std::min(cellPx, 256.0f));
    EXPECT_TRUE(size == CellArt::kMinSize || static_cast<float>(size / 2) < cellPx) << size << " for " << cellPx;
    for (const SpritePtr& s : {art->imgSpriteType[0], art->imgGreedPattern[1], art->imgMetal[2], art->lineRound}) {
      EXPECT_EQ(textureWidth(s), size) << s->name;
      EXPECT_EQ(s->sizePx, (Vec2{static_cast<float>(size), static_cast<float>(size)})) << s->name;
    }
    if (bigBoardSize == 0) {
      bigBoardSize = size;
    } else {
      EXPECT_LT(size, bigBoardSize);
    }
    // A window a quarter the size: the same sprites and textures hold pictures a quarter the size
    // (while the cells are drawn at least 32 px wide).
    const TextureId id = art->imgGreedPattern[0]->texture;
    const std::uint64_t version = ui->textures().Find(id)->version;
    w.engine.SetScreenSize(135, 240);
    w.Advance(1.0);
    EXPECT_EQ(art->imgGreedPattern[0]->texture, id);
    EXPECT_EQ(art->size(), std::max(CellArt::kMinSize, CellArt::SizeFor(drawnSize())));
    EXPECT_EQ(textureWidth(art->imgGreedPattern[0]), art->size());
    if (art->size() != size) {
      EXPECT_GT(ui->textures().Find(id)->version, version);
    }
    EXPECT_LT(art->size(), size);
  }
}

TEST(CellArtTest, SizeForIsTheNextPowerOfTwoWithinTheLimits) {
  struct Case {
    float px;
    int size;
  };
  for (const Case& c : {Case{-3, 32}, Case{0, 32}, Case{std::nanf(""), 32}, Case{12, 32}, Case{32, 32}, Case{32.5f, 64},
                        Case{46, 64}, Case{64, 64}, Case{100, 128}, Case{255, 256}, Case{900, 256},
                        Case{std::numeric_limits<float>::infinity(), 32}})
    EXPECT_EQ(CellArt::SizeFor(c.px), c.size) << c.px;
}

TEST(LevelWindowTest, AnOrientationChangeDuringTheEntranceLeavesNoCellAtScaleZero) {
  LevelWindowWorld w;
  w.PersistentBoard(1, {"02:aa 13:bb 02:cc 13:dd", "02:aa 13:bb 02:cc 13:dd", "02:ee 13:ee 02:ff 13:ff"});
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.RunUntil([&] { return g->parentTransform->childCount() > 0; }));
  w.Step();
  w.engine.SetScreenSize(960, 540);
  w.Advance(0.05);
  // The shop check hides and shows the tray, as a refit does.
  g->OnScreenSizeChanged();
  w.engine.SetScreenSize(540, 960);
  ASSERT_TRUE(w.WaitReady(g));
  for (const auto& cell : g->parentTransform->children()) {
    if (cell->activeSelf()) {
      EXPECT_EQ(cell->localScale(), (Vec3{1, 1, 1})) << cell->name();
    }
  }
  for (const Handle<GameObject>& group : g->groupHolderTransformList)
    EXPECT_NEAR(group->Find("Holder")->localScale().x, 0.45f, 1e-4f) << group->name();
}

TEST(LevelWindowTest, AColourKeyWithoutAThemeColourDrawsTheFallback) {
  LevelWindowWorld w;
  auto content = test::BoardContent({"02:aa 13:bb"});
  for (Piece& p : content.cells)
    if (p.ColorGroup == "1") p.ColorGroup = "40";
  w.PersistentLevel("Levels", "1", WriteLevelFile(content));
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  GameObject* cell = g->groupHolderTransform->Find("Group_1/Holder/3");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetComponent<Image>()->color, palette::kThemeFallback);
  EXPECT_EQ(g->groupHolderTransform->Find("Group_0/Holder/1")->GetComponent<Image>()->color,
            ThemeImagesChanger::EquippedTheme()->GroupColor[0]);
}

}  // namespace
}  // namespace pel
