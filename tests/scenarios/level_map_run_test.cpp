// The built program's level map as a player meets it: the Expert button (which always goes through the
// map) opens "EpisodeScreen" above the menu with the first batch, then every button and the tile last, the
// frontier open and the rest locked; the played frontier's picture is written to "RotateLevelsIcon" as a
// reversed PNG, and a second run in the same data folder reads it instead of drawing it again.
#include <gtest/gtest.h>

#include <filesystem>

#include "map/thumbnail_rules.h"
#include "platform/storage/files.h"
#include "player_run.h"

namespace pel::test {
namespace {

class LevelMapRun : public PlayerRun {};

TEST_F(LevelMapRun, ExpertMapShowsItsButtonsDrawsTheFrontiersPictureOnceAndPlaysATappedLevel) {
  const std::string grid = "UICanvas/EpisodeScreen/SafeArea/episodeScroll/container";
  const std::string script = "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnExpertMode\n"
                             "AT 6 dump shown.json\nAT 9 dump end.json\n";
  ASSERT_EQ(Run("map", "540x960", script), 0) << Log();
  const nlohmann::json shown = Dump("shown.json");
  EXPECT_EQ(Windows(shown), (std::vector<std::string>{"EpisodeScreen", "MainMenu"}));
  const nlohmann::json end = Dump("end.json");
  const nlohmann::json* container = Object(end, grid);
  ASSERT_NE(container, nullptr) << Log();
  std::vector<std::string> names;
  for (const auto& c : (*container)["children"])
    if (c["activeSelf"].get<bool>()) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4", "CommingSoon"}));
  for (int n = 1; n <= 4; ++n) {
    const nlohmann::json* lock = Object(end, grid + "/" + std::to_string(n) + "/img_lock");
    ASSERT_NE(lock, nullptr) << n;
    EXPECT_EQ((*lock)["activeSelf"].get<bool>(), n > 1) << n;
  }
  const std::filesystem::path picture = DataDir() / "RotateLevelsIcon" / "1.png";
  ASSERT_TRUE(std::filesystem::exists(picture)) << Log();
  auto bytes = Files::ReadBytes(picture.string());
  ASSERT_TRUE(bytes);
  auto img = DecodeCacheFile({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 244);
  EXPECT_EQ(img->height, 200);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "RotateLevelsIcon" / "2.png")) << "locked levels get none";
  const auto written = std::filesystem::last_write_time(picture);

  // The second visit reads the picture; then a tap on the open button plays it.
  ASSERT_EQ(Run("map", "540x960",
                script + "AT 9.5 tap " + grid + "/1\nAT 12 dump level.json\n"),
            0)
      << Log();
  EXPECT_EQ(std::filesystem::last_write_time(picture), written) << "drawn again instead of read";
  EXPECT_EQ(Windows(Dump("level.json")), (std::vector<std::string>{"Gameplay", "MainMenu"}));
}

}  // namespace
}  // namespace pel::test
