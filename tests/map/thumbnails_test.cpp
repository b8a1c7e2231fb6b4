// Pictures of played levels on the map, in the level window's world with the real off-screen rig:
// drawn once for the buttons in view below the frontier and cached as reversed PNGs (pixel-exact
// silhouettes of three small boards), read from the cache on the next visit, a cache file that does not
// decode deleted and drawn again, a level without a document left without a picture, nothing drawn while
// the map scrolls, the input gate left alone, and the rig switched off and cleared when the map is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "map/map_rules.h"
#include "map/thumbnails.h"
#include "map_world.h"
#include "platform/storage/files.h"
#include "platform/ui/button.h"
#include "support/golden.h"

namespace pel::test {
namespace {

class ThumbnailTest : public ::testing::Test {
 protected:
  ThumbnailTest() {
    m.w.PersistentBoard(1, {"02:aa 13:ab", "13:bb 02:ab"});
    m.w.PersistentBoard(2, {"0.:a. .2:.a 13:bb", "13:ab .. 02:ab"});
    m.w.PersistentBoard(3, {"02:aa", "13:bb", "02:cc"}, 1);
  }
  LevelThumbnails* Pictures() const {
    EpisodeScreen* map = EpisodeScreen::Instance();
    return map ? map->gameObject()->GetComponent<LevelThumbnails>() : nullptr;
  }
  // Runs until the map's jobs are done (none running, none queued) after at least `frames` frames.
  bool Settle(double limit = 30) {
    m.w.Advance(0.2);
    return m.w.RunUntil([this] {
      LevelThumbnails* p = Pictures();
      return p && !p->isLoadHexaPuzzleCalled && p->LoadLevelNoList.empty();
    }, limit, "the pictures");
  }
  std::filesystem::path Icon(const std::string& name) const { return m.w.root / "persistent" / "LevelsIcon" / (name + ".png"); }
  void Leave() {
    InputController::ResetState();  // the test's own long lock
    m.w.Advance(1.0);
    FindByPath(m.w.engine, "UICanvas/EpisodeScreen/SafeArea/Topbar/backbuttonImage")->GetComponent<pel::Button>()->Invoke();
    m.w.Advance(1.0);
    ASSERT_EQ(m.w.Top(), "MainMenu");
  }
  MapWorld m;
};

TEST_F(ThumbnailTest, PlayedLevelsInViewAreDrawnOnceCachedAndReadBackOnTheNextVisit) {
  // Frontier 4: levels 1 to 3 are played, 4 is the frontier without a document anywhere.
  EpisodeScreen* map = m.Open(GameModes::ClassicMode, 4);
  ASSERT_NE(map, nullptr);
  InputController::DisableInputForDelay(60);  // a long lock the jobs must not lift
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(InputController::canInput()) << "the jobs never open the input gate";
  LevelThumbnails* p = Pictures();
  EXPECT_EQ(p->drawn, 3);
  EXPECT_EQ(p->fromCache, 0);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(std::filesystem::exists(Icon(std::to_string(n))));
    const Image* frame = m.Button(n)->Find("img_frame")->GetComponent<Image>();
    ASSERT_TRUE(frame->sprite);
    EXPECT_EQ(frame->color, p->GroupColor[static_cast<std::size_t>(TintIndex(n, 4, GameModes::ClassicMode))]);
    auto bytes = Files::ReadBytes(Icon(std::to_string(n)).string());
    ASSERT_TRUE(bytes);
    auto img = DecodeCacheFile({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    ASSERT_TRUE(img.ok()) << img.error();
    EXPECT_EQ(img->width, 244);
    EXPECT_EQ(img->height, 200);
    bool covered = false;
    for (std::size_t i = 0; i < img->pixels.size(); i += 4) {
      const std::uint8_t a = img->pixels[i + 3];
      ASSERT_TRUE(a == 0 || (a == 255 && img->pixels[i] == 255 && img->pixels[i + 1] == 255 && img->pixels[i + 2] == 255));
      covered = covered || a == 255;
    }
    EXPECT_TRUE(covered);
    ExpectGolden(*img, "map_thumbnail_level_" + std::to_string(n));
  }
  EXPECT_FALSE(std::filesystem::exists(Icon("4"))) << "no document, no picture";
  EXPECT_FALSE(m.Button(4)->Find("img_frame")->GetComponent<Image>()->sprite);
  EXPECT_FALSE(std::filesystem::exists(Icon("5"))) << "above the frontier with N = 1";

  // Next visit: every picture from the cache, except one whose file no longer decodes: drawn again.
  Leave();
  { std::ofstream(Icon("2"), std::ios::binary) << "not a picture"; }
  ASSERT_NE(m.Open(GameModes::ClassicMode, 4), nullptr);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Pictures()->fromCache, 2);
  EXPECT_EQ(Pictures()->drawn, 1);
  auto bytes = Files::ReadBytes(Icon("2").string());
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(DecodeCacheFile({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}).ok());
}

TEST_F(ThumbnailTest, NothingIsDrawnWhileTheMapScrolls) {
  EpisodeScreen* map = m.Open(GameModes::ClassicMode, 4);
  ASSERT_NE(map, nullptr);
  map->isScrollEnable = true;
  m.w.Advance(1.5);  // a job already past its wait for the scrolling may end
  const int before = Pictures()->drawn;
  m.w.Advance(3.0);
  EXPECT_EQ(Pictures()->drawn, before);
  EXPECT_LT(before, 3);
  EXPECT_TRUE(Pictures()->isLoadHexaPuzzleCalled);
  map->ScrollMaange();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Pictures()->drawn, 3);
}

TEST_F(ThumbnailTest, LeavingTheMapDuringAJobSwitchesTheRigOffAndClearsIt) {
  EpisodeScreen* map = m.Open(GameModes::ClassicMode, 4);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(m.w.RunUntil([this] {
    ThumbnailRig* rig = ThumbnailRig::Get(m.w.engine);
    return rig->isOn() && !rig->drawingArea->children().empty();
  }));
  FindByPath(m.w.engine, "UICanvas/EpisodeScreen/SafeArea/Topbar/backbuttonImage")->GetComponent<pel::Button>()->Invoke();
  m.w.Advance(1.0);
  ASSERT_EQ(m.w.Top(), "MainMenu");
  ThumbnailRig* rig = ThumbnailRig::Get(m.w.engine);
  EXPECT_FALSE(rig->isOn());
  EXPECT_TRUE(rig->drawingArea->children().empty());
  EXPECT_FALSE(rig->RTCamera->targetTexture);
}

}  // namespace
}  // namespace pel::test
