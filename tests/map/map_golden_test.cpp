// Goldens of the level map: each mode's look in portrait and landscape, with the pictures of the three
// played levels drawn (frontier 4), as the software rasterizer draws the frame.
#include <gtest/gtest.h>

#include "map/map_rules.h"
#include "map/thumbnails.h"
#include "map_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "support/golden.h"

namespace pel::test {
namespace {

// Each pass of the two loops builds its own MapWorld, sized 540 by 960 or with the sides swapped,
// so a mode never sees the frontier set for another. The boards are written before the map opens,
// because the picture jobs start with it and need the level files. The frame is compared only once
// those jobs are idle.
TEST(MapGolden, EachModesLookInBothOrientations) {
  struct Case {
    GameModes mode;
    const char* name;
  };
  const Case modes[] = {{GameModes::ClassicMode, "classic"}, {GameModes::ExpertMode, "expert"}, {GameModes::MasterMode, "master"}};
  for (const Case& c : modes) {
    for (const bool landscape : {false, true}) {
      const std::string name = std::string("map_") + c.name + (landscape ? "_landscape" : "_portrait");
      SCOPED_TRACE(name);
      MapWorld m(landscape ? 960 : 540, landscape ? 540 : 960);
      ASSERT_TRUE(m.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
      // The folder depends on the mode, RotateLevels for ExpertMode, so the boards land where that
      // mode looks for its levels.
      const std::string folder = MapSetupFor(c.mode).levelFolder;
      const std::vector<std::vector<std::string>> boards = {
          {"02:aa 13:ab", "13:bb 02:ab"}, {"0.:a. .2:.a 13:bb", "13:ab .. 02:ab"}, {"02:aa", "13:bb", "02:cc"}};
      for (int n = 1; n <= 3; ++n)
        m.w.PersistentLevel(folder, std::to_string(n), WriteLevelFile(BoardContent(boards[static_cast<std::size_t>(n - 1)])));
      EpisodeScreen* map = m.Open(c.mode, 4);
      ASSERT_NE(map, nullptr);
      auto* pictures = map->gameObject()->GetComponent<LevelThumbnails>();
      m.w.Advance(0.3);
      // Level 4 gets no board here, so three is the full count; the flag also rules out a job
      // still running.
      ASSERT_TRUE(m.w.RunUntil([pictures] { return pictures->drawn == 3 && !pictures->isLoadHexaPuzzleCalled; }, 30));
      m.w.Step();
      PixelImage frame = RasterizeToImage(m.w.ui.drawList(), m.w.ui.textures());
      ExpectGolden(frame, name, {.drawsText = true});
    }
  }
}

}  // namespace
}  // namespace pel::test
