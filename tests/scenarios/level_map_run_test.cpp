// The built program's level map as a player meets it: the Expert button (which always goes through the
// map) opens "EpisodeScreen" above the menu with the first batch, then every button and the tile last, the
// frontier open and the rest locked; the played frontier's picture is written to "RotateLevelsIcon" as a
// reversed PNG, and a second run in the same data folder reads it instead of drawing it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/art/thumbnail_rules.h"
#include "platform/render/image.h"
#include "platform/storage/files.h"
#include "player_run.h"

namespace pel::test {
namespace {

class LevelMapRun : public PlayerRun {
 protected:
  // The names of the level map's active buttons in a dump, in order.
  static std::vector<std::string> ActiveButtons(const nlohmann::json& dump) {
    std::vector<std::string> names;
    if (const nlohmann::json* c = Object(dump, "UICanvas/EpisodeScreen/SafeArea/episodeScroll/container"))
      for (const auto& b : (*c)["children"])
        if (b["activeSelf"].get<bool>()) names.push_back(b["name"]);
    return names;
  }
};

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

// The Classic map of a player whose saved progress is at level 57 (the map road taken before): when the
// overlay goes the first batch is there (levels 1 to 77 in order, 1 to 56 ticked, 57 open and drawn
// apart, the rest locked) with 57 scrolled into view; in the end every level's button (1,600) with the
// coming-soon tile last. (The level pictures are checked in a smaller run below.)
TEST_F(LevelMapRun, ClassicMapAtFrontier57ShowsItsFirstBatchAndAllButtons) {
  const std::string grid = "UICanvas/EpisodeScreen/SafeArea/episodeScroll/container";
  ASSERT_EQ(Run("map", "540x960", "AT 3 dump first.json\n"), 0) << Log();  // makes the record
  EditSavedProgress(
      [](UserProfileData& d) {
        d._ClassicLastUnlockLevel = 57;
        d._LastUnlockLevel = 57;
      },
      {{"IsPlayFirstTime", 1}});
  const std::string tap = "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n";
  ASSERT_EQ(Run("map", "540x960", tap + "AT 4.3 dump shown.json\nAT 4.3 screenshot shown.png\nAT 14 dump end.json\n"), 0)
      << Log();
  const nlohmann::json shown = Dump("shown.json");
  EXPECT_EQ(Windows(shown), (std::vector<std::string>{"EpisodeScreen", "MainMenu"}));
  const std::vector<std::string> first = ActiveButtons(shown);
  ASSERT_GE(first.size(), 78u) << "the first batch and the tile";
  for (int n = 1; n <= 77; ++n) EXPECT_EQ(first[static_cast<std::size_t>(n - 1)], std::to_string(n));
  for (int n : {1, 30, 56, 57, 58, 77}) {
    SCOPED_TRACE(n);
    const std::string b = grid + "/" + std::to_string(n);
    EXPECT_EQ((*Object(shown, b + "/img_lock"))["activeSelf"].get<bool>(), n > 57);
    EXPECT_EQ((*Object(shown, b + "/img_Right"))["activeSelf"].get<bool>(), n < 57);
  }
  const DumpRect view = Rect(shown, "UICanvas/EpisodeScreen/SafeArea/episodeScroll");
  const DumpRect at57 = Rect(shown, grid + "/57");
  EXPECT_TRUE(at57.y >= view.y && at57.y + at57.h <= view.y + view.h) << "57 is scrolled into view";
  // The frontier's button is drawn in its own colour: a point inside its corner differs from its
  // neighbours' (ticked 56, locked 58), which lie in the same row or the next.
  auto bytes = Files::ReadBytes(File("shown.png").string());
  ASSERT_TRUE(bytes);
  auto shot = DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, kOwnFileImageLimits);
  ASSERT_TRUE(shot.ok()) << shot.error();
  auto cornerColour = [&](int n) {
    const DumpRect r = Rect(shown, grid + "/" + std::to_string(n));
    const int x = static_cast<int>(r.x + 5), y = shot->height - 1 - static_cast<int>(r.y + 5);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) + static_cast<std::size_t>(x)) * 4;
    return std::vector<int>{shot->pixels[i], shot->pixels[i + 1], shot->pixels[i + 2]};
  };
  EXPECT_NE(cornerColour(57), cornerColour(56));
  EXPECT_NE(cornerColour(57), cornerColour(58));
  EXPECT_EQ(cornerColour(56), cornerColour(55)) << "played levels share their look";

  const nlohmann::json end = Dump("end.json");
  const std::vector<std::string> all = ActiveButtons(end);
  ASSERT_EQ(all.size(), 1601u);
  for (int n = 1; n <= 1600; ++n) ASSERT_EQ(all[static_cast<std::size_t>(n - 1)], std::to_string(n));
  EXPECT_EQ(all.back(), "CommingSoon");
}

// The Classic map's pictures, for a player at level 6: pictures of the levels in view up to the frontier
// (the remote value's default takes one level past the last played) are written to "LevelsIcon", each a
// reversed 244 x 200 PNG, none past it; once the first run has drawn them all, a second run in the same
// data folder reads them and draws none.
TEST_F(LevelMapRun, ClassicMapDrawsEachPictureUpToTheFrontierOnce) {
  constexpr int kFrontier = 6;
  ASSERT_EQ(Run("map", "540x960", "AT 3 dump first.json\n"), 0) << Log();  // makes the record
  EditSavedProgress(
      [](UserProfileData& d) {
        d._ClassicLastUnlockLevel = kFrontier;
        d._LastUnlockLevel = kFrontier;
      },
      {{"IsPlayFirstTime", 1}});
  const std::string tap = "AT 3.5 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n";
  // Each picture takes about a second of waits.
  ASSERT_EQ(Run("map", "540x960", tap + "AT 12 dump end.json\n"), 0) << Log();
  std::map<std::string, std::filesystem::file_time_type> written;
  for (const auto& f : std::filesystem::directory_iterator(DataDir() / "LevelsIcon")) {
    const std::string stem = f.path().stem().string();
    const int level = std::stoi(stem);
    EXPECT_LE(level, kFrontier) << stem;
    written[f.path().filename().string()] = f.last_write_time();
  }
  for (int n = 1; n <= kFrontier; ++n)
    EXPECT_TRUE(written.count(std::to_string(n) + ".png") || written.count(std::to_string(n) + "_h.png")) << n;
  auto picture = Files::ReadBytes((DataDir() / "LevelsIcon" / "6.png").string());
  ASSERT_TRUE(picture);
  auto img = DecodeCacheFile({reinterpret_cast<const std::uint8_t*>(picture->data()), picture->size()});
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 244);
  EXPECT_EQ(img->height, 200);

  // The second run reads every picture and writes none.
  ASSERT_EQ(Run("map", "540x960", tap + "AT 8 dump again.json\n"), 0) << Log();
  std::map<std::string, std::filesystem::file_time_type> after;
  for (const auto& f : std::filesystem::directory_iterator(DataDir() / "LevelsIcon"))
    after[f.path().filename().string()] = f.last_write_time();
  EXPECT_EQ(after, written);
}

}  // namespace
}  // namespace pel::test
