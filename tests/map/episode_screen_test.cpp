// The level map in the level window's world: the first batch around the frontier (ticks, highlight,
// locks, the scroll that shows the frontier), the rest four a frame with the tile last, hard tags from
// the bundle, the columns by orientation, the scroll activity flag, and the routes: a locked tap, a
// tap that plays the level, home from the level to a fresh map, and back to the main menu.
#include <gtest/gtest.h>

#include "map/map_rules.h"
#include "map_world.h"
#include "platform/formats/zip_archive.h"
#include "platform/ui/button.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/widgets/came_into_view.h"
#include "kit/services/banner_ad_listener.h"
#include "support/ui_harness.h"

namespace pel::test {
namespace {

constexpr const char* kGrid = "UICanvas/EpisodeScreen/SafeArea/episodeScroll/container/";

TEST(EpisodeScreen, TheFirstBatchAroundTheFrontierWithTicksHighlightLocksAndTheScroll) {
  struct Case {
    GameModes mode;
    int frontier;
    int firstBatch;  // buttons when the overlay goes
    bool scrolls;
  };
  const Case cases[] = {{GameModes::ClassicMode, 1, 22, false},  {GameModes::ClassicMode, 9, 29, false},
                        {GameModes::ClassicMode, 10, 31, true},  {GameModes::ClassicMode, 57, 77, true},
                        {GameModes::ClassicMode, 58, 79, true},  {GameModes::ExpertMode, 1, 3, false},
                        {GameModes::MasterMode, 12, 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " frontier " + std::to_string(c.frontier));
    MapWorld m;
    EpisodeScreen* map = m.Open(c.mode, c.frontier);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(m.w.Top(), "EpisodeScreen");
    EXPECT_EQ(m.ButtonCount(), c.firstBatch);
    EXPECT_EQ(m.overlay, (std::vector<bool>{true, false}));
    const int F = c.frontier;
    for (int n = 1; n <= c.firstBatch; ++n) {
      GameObject* b = m.Button(n);
      ASSERT_NE(b, nullptr) << n;
      EXPECT_EQ(MapWorld::Shown(b, "img_Right"), n < F) << n;
      EXPECT_EQ(MapWorld::Shown(b, "img_lock"), n > F) << n;
    }
    EXPECT_EQ(m.TitleOf(F), "Level " + std::to_string(F));
    const Text* title = m.Button(F)->Find("txt_title")->GetComponent<Text>();
    EXPECT_NEAR(title->color.g, 61 / 255.0f, 1e-3f);
    EXPECT_EQ(m.Button(F)->GetComponent<Image>()->color,
              map->CurrLevelBgImg[static_cast<std::size_t>(FrontierBackgroundIndex(c.mode))]);
    const float gridY = map->container->anchoredPosition().y;
    if (c.scrolls) {
      EXPECT_FLOAT_EQ(gridY, -340.0f - RectTransform::Of(m.Button(F))->anchoredPosition().y);
    } else {
      EXPECT_NEAR(gridY, 0.0f, 0.01f);
    }
    m.w.Step();
    EXPECT_TRUE(CameIntoView::IsInView(*m.Button(F))) << "the frontier is on the screen";
  }
}

TEST(EpisodeScreen, TheRestComesFourAFrameAndTheComingSoonTileStaysLast) {
  {
    MapWorld m;
    EpisodeScreen* map = m.Open(GameModes::ClassicMode, 1);
    ASSERT_NE(map, nullptr);
    m.w.Advance(0.55);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
      counts.push_back(m.ButtonCount());
      m.w.Step();
    }
    for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i] - counts[i - 1], 4) << i;
  }

  // A mode smaller than the first batch: 1 to 3 at once, the last one after, the tile behind it.
  MapWorld e;
  EpisodeScreen* expert = e.Open(GameModes::ExpertMode, 2);
  ASSERT_NE(expert, nullptr);
  EXPECT_EQ(e.ButtonCount(), 3);
  ASSERT_TRUE(e.RunUntilBuilt(expert));
  EXPECT_EQ(e.ButtonCount(), 4);
  EXPECT_EQ(expert->container->gameObject()->children().back()->name(), "CommingSoon");
  EXPECT_EQ(expert->TotalLevels, 4);
  EXPECT_EQ(expert->LevelFolderName, "RotateLevels");
}

TEST(EpisodeScreen, HardTagsComeFromTheBundlesHardVariantsWithRoomInTheTitle) {
  MapWorld m;
  std::filesystem::create_directories(m.w.root / "streaming");
  const std::string doc = "<Level><Level-Main><Row>1</Row><Column>2</Column></Level-Main></Level>";
  ASSERT_TRUE(WriteZipArchive((m.w.root / "streaming" / "rotatelevels").string(),
                              {{"rotatelevels/2_h.xml", doc}, {"rotatelevels/11_h.xml", doc},
                               {"rotatelevels/3_h.xml", "<Level><Level-Main"}, {"rotatelevels/5.xml", doc}})
                  .ok());
  m.w.profile->SetTotalLevelsInMode(12, GameModes::ExpertMode);
  EpisodeScreen* map = m.Open(GameModes::ExpertMode, 4);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(m.RunUntilBuilt(map));
  Handle<EpisodeScreen> h(map);
  ASSERT_TRUE(m.w.RunUntil([h] { return h.Get() && h->hardTagsDone; }));
  struct Row {
    int level;
    bool tagged;
    std::string title;
  };
  const Row rows[] = {{2, true, "Level 2"}, {11, true, "   Level 11"}, {3, false, "Level 3"}, {5, false, "Level 5"},
                      {1, false, "Level 1"}};
  for (const Row& r : rows) {
    EXPECT_EQ(MapWorld::Shown(m.Button(r.level), "img_Hard"), r.tagged) << r.level;
    EXPECT_EQ(m.TitleOf(r.level), r.title) << r.level;
  }
}

TEST(EpisodeScreen, ColumnsFollowTheOrientation) {
  struct Case {
    int width, height, columns;
  };
  for (const Case& c : {Case{540, 960, 3}, Case{960, 540, 5}}) {
    MapWorld m(c.width, c.height);
    EpisodeScreen* map = m.Open(GameModes::ExpertMode, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->container->gameObject()->GetComponent<GridLayoutGroup>()->constraintCount, c.columns) << c.width;
  }
}

TEST(EpisodeScreen, ABannerRaisesTheScrollAreasBottomEdge) {
  MapWorld m;
  EpisodeScreen* map = m.Open(GameModes::ExpertMode, 1);
  ASSERT_NE(map, nullptr);
  RectTransform* area = RectTransform::Of(map->container->gameObject()->parent());
  for (const auto& [shown, bottom] : {std::pair{true, 120.0f}, std::pair{false, 10.0f}, std::pair{true, 120.0f}}) {
    BannerAdListener::OnAdBannerShowing.Raise(shown);
    EXPECT_FLOAT_EQ(area->offsetMin().y, bottom) << shown;
    EXPECT_FLOAT_EQ(area->offsetMin().x, 10.0f);
  }
}

TEST(EpisodeScreen, DraggingMarksTheMapAsScrollingUntilHalfASecondAfterItStops) {
  MapWorld m;
  // Expert's four buttons are all built at once: the content stops changing size (a growing content
  // moves the normalised position too, which counts as moving once the map has been touched).
  EpisodeScreen* map = m.Open(GameModes::ExpertMode, 2);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(m.RunUntilBuilt(map));
  m.w.Advance(0.6);
  EXPECT_FALSE(map->isScrollTouch);
  EXPECT_FALSE(map->isScrollEnable);
  GameObject* b = m.Button(1);
  DragFrom(m.w.harness, ScreenCenterOf(*b), ScreenCenterOf(*b) + Vec2{0, 150}, 0.2);
  EXPECT_TRUE(map->isScrollTouch);
  EXPECT_TRUE(map->isScrollEnable);
  m.w.Advance(6.0);  // the fling coasts to a stop and springs back inside the edges
  EXPECT_FALSE(map->isScrollEnable);
  EXPECT_TRUE(map->isScrollTouch);
  EXPECT_EQ(m.w.Top(), "EpisodeScreen") << "the drag began on a button and gave no tap";
}

TEST(EpisodeScreen, ATapPlaysAnOpenLevelLeavingItReturnsToAFreshMapAndBackGoesToTheMenu) {
  MapWorld m;
  m.w.PersistentBoard(3, {"02:aa 13:ab", "13:bb 02:ab"});
  EpisodeScreen* map = m.Open(GameModes::ClassicMode, 5);
  ASSERT_NE(map, nullptr);
  m.w.Advance(0.6);
  // A locked level: the tap sound and the lock only.
  ASSERT_TRUE(Tap(m.w.harness, std::string(kGrid) + "7"));
  EXPECT_FALSE(InputController::canInput());
  m.w.Advance(1.0);
  EXPECT_EQ(m.w.Top(), "EpisodeScreen");

  Handle<EpisodeScreen> first(map);
  ASSERT_TRUE(Tap(m.w.harness, std::string(kGrid) + "3"));
  ASSERT_TRUE(m.w.RunUntil([&m] { return m.w.Top() == "Gameplay"; }));
  EXPECT_FALSE(first.Get()) << "the map is destroyed when a level opens";
  EXPECT_EQ(EpisodeScreen::Instance(), nullptr);
  EXPECT_EQ(UserProfile::CurrentLevel(), 3);
  EXPECT_EQ(m.w.profile->ClassicLastUnlockLevel(), 5) << "a replay leaves the frontier";
  auto* level = FindByPath(m.w.engine, "UICanvas/Gameplay")->GetComponent<Gameplay>();
  ASSERT_TRUE(m.w.WaitReady(level));

  // Home from the pause popup: a new map, built again.
  FindByPath(m.w.engine, "UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/btnPause")->GetComponent<pel::Button>()->Invoke();
  m.w.Advance(1.0);
  ASSERT_EQ(m.w.Top(), "PausePopup");
  m.overlay.clear();
  FindByPath(m.w.engine, "UICanvas/PausePopup/SafeArea/MainContent/btnHome")->GetComponent<pel::Button>()->Invoke();
  ASSERT_TRUE(m.w.RunUntil([&m] { return !m.overlay.empty() && !m.overlay.back(); }));
  EXPECT_EQ(m.w.Top(), "EpisodeScreen");
  ASSERT_NE(EpisodeScreen::Instance(), nullptr);
  EXPECT_EQ(m.ButtonCount(), 5 + 2 + 21 - 1);

  // Back: the map goes and the menu shows.
  Handle<EpisodeScreen> second(EpisodeScreen::Instance());
  m.w.Advance(1.0);
  FindByPath(m.w.engine, "UICanvas/EpisodeScreen/SafeArea/Topbar/backbuttonImage")->GetComponent<pel::Button>()->Invoke();
  m.w.Advance(1.0);
  EXPECT_EQ(m.w.Top(), "MainMenu");
  EXPECT_FALSE(second.Get());
  EXPECT_EQ(EpisodeScreen::Instance(), nullptr);
}

}  // namespace
}  // namespace pel::test
