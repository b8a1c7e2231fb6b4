// The level window played by headless runs of the program, in portrait 540x960 and landscape 960x540,
// with screenshots at each step (PELMORA_KEEP_RUNS=1 keeps them to be looked at):
//  - a Classic level at unlocked level 7: a press as soon as the tray has popped in (and its slot backs
//    are built) lifts a group, carried onto its place it is outlined along its cuts, the first drop
//    shows the reset tooltip (and stores it), and a size change within the orientation refits the board
//    clear of the tray as a start at that size does;
//  - an Expert level: a group left unplaced on the play area goes back to the tray when the screen turns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player_run.h"

namespace pel::test {
namespace {

const std::string kLevel = "UICanvas/Gameplay/SafeArea/";
const std::string kTray = kLevel + "GroupHolderParent/GroupHolder";
const std::string kDrag = kLevel + "GroupDragDropParent/GroupDragDrop";
const std::string kBoard = kLevel + "mainGridPanel/GridParentTransform";

std::string At(double t) { return "AT " + std::to_string(t) + " "; }

bool Overlap(const DumpRect& a, const DumpRect& b) {
  return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

// The screen rectangle of the board's last cell (shown in every state of the level: it carries the
// outline).
DumpRect LastBoardCell(const nlohmann::json& dump) {
  const nlohmann::json* board = PlayerRun::Object(dump, kBoard);
  if (board == nullptr || (*board)["children"].empty()) return {};
  return PlayerRun::Rect(dump, kBoard + "/" + (*board)["children"].back()["name"].get<std::string>());
}

// The screen rectangle covering the board's shown cells.
DumpRect BoardCells(const nlohmann::json& dump) {
  const nlohmann::json* board = PlayerRun::Object(dump, kBoard);
  DumpRect out;
  bool first = true;
  if (board == nullptr) return out;
  for (const auto& cell : (*board)["children"]) {
    if (!cell["active"].get<bool>() || !cell.contains("rect")) continue;
    const auto& r = cell["rect"];
    const float x = r[0], y = r[1], w = r[2], h = r[3];
    if (first) {
      out = {x, y, w, h};
      first = false;
      continue;
    }
    const float x1 = std::max(out.x + out.w, x + w), y1 = std::max(out.y + out.h, y + h);
    out.x = std::min(out.x, x);
    out.y = std::min(out.y, y);
    out.w = x1 - out.x;
    out.h = y1 - out.y;
  }
  return out;
}

// Calls `f` for every object named `name` in a dump's tree.
template <typename F>
void ForEachNamed(const nlohmann::json& objects, const std::string& name, F&& f) {
  for (const auto& o : objects) {
    if (o["name"] == name) f(o);
    if (o.contains("children")) ForEachNamed(o["children"], name, f);
  }
}

class LevelWindowRun : public PlayerRun, public ::testing::WithParamInterface<bool> {
 protected:
  bool landscape() const { return GetParam(); }
  std::string Size() const { return landscape() ? "960x540" : "540x960"; }
  // The same orientation, larger; and the other orientation.
  std::string Larger() const { return landscape() ? "880x860" : "640x1200"; }
  std::string Turned() const { return landscape() ? "540x960" : "960x540"; }
  void Prepare(int unlocked) {
    EditSavedProgress(
        [&](UserProfileData& d) {
          d._ClassicLastUnlockLevel = unlocked;
          d._ExpertLastUnlockLevel = 1;
          d._LastUnlockLevel = unlocked;
        },
        {{"FisrttimeHelpDone", 2}, {"ComboPowerHelpDone", 1}, {"IsPlayFirstTime", 1}});
  }
};

TEST_P(LevelWindowRun, AClassicLevelOpensOnItsTimelineOutlinesItsCutsShowsTheResetTipAndRefits) {
  const std::string level = "--mode Classic --level 7";
  // A first run makes the saved progress; then the player is at unlocked level 7.
  ASSERT_EQ(Run("classic", Size(), "AT 4 dump start.json\n"), 0) << Log();
  Prepare(7);
  // When the tray's groups have popped in: dumps every 0.1 s.
  std::string look;
  for (int i = 10; i <= 60; ++i) look += At(i / 10.0) + "dump t" + std::to_string(i) + ".json\n";
  ASSERT_EQ(Run("classic", Size(), look, level), 0) << Log();
  const nlohmann::json settled = Dump("t60.json");
  const auto groups = TrayGroups(settled);
  ASSERT_GE(groups.size(), 2u);
  auto holderWidth = [&](const nlohmann::json& d, const std::string& group) {
    const nlohmann::json* h = Object(d, kTray + "/" + group + "/Holder");
    return h != nullptr && h->contains("rect") ? (*h)["rect"][2].get<float>() : 0.0f;
  };
  double popped = 0;
  for (int i = 10; i <= 60 && popped == 0; ++i) {
    const nlohmann::json d = Dump("t" + std::to_string(i) + ".json");
    bool all = true;
    for (const auto& [group, cell] : groups) all = all && std::fabs(holderWidth(d, group) - holderWidth(settled, group)) < 0.5f;
    if (all) popped = i / 10.0;
  }
  ASSERT_GT(popped, 0) << "the tray's groups never popped in";
  // A press 0.4 s after the pop-in (the slot backs take 0.3 s) lifts the first group and carries it
  // onto its place; the first drop shows the reset tooltip.
  double at = popped + 0.4;
  std::vector<std::pair<std::string, std::string>> first(groups.begin(), groups.begin() + 1);
  std::string script = CarryGroups(first, at);
  script += At(at) + "screenshot 01_placed_reset_tip.png\n" + At(at) + "dump placed.json\n";
  script += At(at + 0.5) + "resize " + Larger() + "\n";
  script += At(at + 2.5) + "screenshot 02_resized.png\n" + At(at + 2.5) + "dump resized.json\n";
  ASSERT_EQ(Run("classic", Size(), script, level), 0) << Log();
  EXPECT_EQ(Log().find("script line"), std::string::npos) << "a press was refused or missed:\n" << Log();
  const nlohmann::json placed = Dump("placed.json");
  const nlohmann::json* lying = Object(placed, kDrag + "/" + groups[0].first);
  ASSERT_NE(lying, nullptr) << "the first group was not lifted";
  int tipsShown = 0;
  ForEachNamed(placed["objects"], "ResetToolTip", [&](const nlohmann::json& o) { tipsShown += o["active"].get<bool>() ? 1 : 0; });
  EXPECT_EQ(tipsShown, 1) << "the reset tooltip of the orientation shown";
  EXPECT_EQ(SettingsStore(SettingsPath()).GetInt("resetHelpDone", 0), 1);
  // Refitted: the board clear of the tray, at the size a start at that size gives.
  const nlohmann::json resized = Dump("resized.json");
  const DumpRect board = BoardCells(resized);
  const DumpRect tray = Rect(resized, kTray);
  EXPECT_FALSE(Overlap(board, tray)) << "board " << board.x << "," << board.y << " " << board.w << "x" << board.h << " tray "
                                     << tray.x << "," << tray.y << " " << tray.w << "x" << tray.h;
  ASSERT_EQ(Run("classic", Larger(), "AT 6 dump fresh.json\nAT 6 screenshot 03_fresh_at_that_size.png\n", level), 0) << Log();
  const DumpRect cell = LastBoardCell(resized), fresh = LastBoardCell(Dump("fresh.json"));
  EXPECT_GT(cell.w, 0);
  EXPECT_NEAR(cell.x, fresh.x, 1.0f);
  EXPECT_NEAR(cell.y, fresh.y, 1.0f);
  EXPECT_NEAR(cell.w, fresh.w, 1.0f);
  EXPECT_NEAR(cell.h, fresh.h, 1.0f);
}

TEST_P(LevelWindowRun, AnExpertGroupLeftOnThePlayAreaGoesBackToTheTrayWhenTheScreenTurns) {
  const std::string level = "--mode Expert --level 1";
  ASSERT_EQ(Run("expert", Size(), "AT 4 dump start.json\n"), 0) << Log();
  Prepare(7);
  ASSERT_EQ(Run("expert", Size(), "AT 6 dump level.json\n", level), 0) << Log();
  const auto groups = TrayGroups(Dump("level.json"));
  ASSERT_GE(groups.size(), 2u);
  // Group 0 starts turned, so carried onto its place it stays unplaced on the play area.
  double at = 6;
  std::vector<std::pair<std::string, std::string>> first(groups.begin(), groups.begin() + 1);
  std::string script = CarryGroups(first, at);
  script += At(at) + "screenshot 04_left_on_play_area.png\n" + At(at) + "dump left.json\n";
  script += At(at + 0.3) + "resize " + Turned() + "\n";
  script += At(at + 2.3) + "screenshot 05_turned_back_in_tray.png\n" + At(at + 2.3) + "dump turned.json\n";
  ASSERT_EQ(Run("expert", Size(), script, level), 0) << Log();
  EXPECT_EQ(Log().find("script line"), std::string::npos) << Log();
  ASSERT_NE(Object(Dump("left.json"), kDrag + "/" + groups[0].first), nullptr) << "the group was not left on the play area";
  const nlohmann::json turned = Dump("turned.json");
  EXPECT_EQ(Object(turned, kDrag + "/" + groups[0].first), nullptr) << "the group still lies on the play area";
  const nlohmann::json* holder = Object(turned, kTray + "/" + groups[0].first + "/Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE((*holder)["active"].get<bool>()) << "the tray slot is empty";
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, LevelWindowRun, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Landscape" : "Portrait"); });

}  // namespace
}  // namespace pel::test
