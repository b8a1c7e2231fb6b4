// Property: random click sequences with every tool on random boards. Every save the editor accepts
// passes the game's level checker, reads back through the game's reader with the same shown cells
// and groups, and reloads into the same board, which saves to the same bytes. Generated levels
// sampled from every shipped set load into the editor, save and pass the checker.
#include <gtest/gtest.h>

#include <map>

#include "editor/board/board_groups.h"
#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "editor_test_grid.h"
#include "platform/base/prng.h"
#include "platform/storage/files.h"
#include "play/level_file_reader.h"
#include "play/level_validator.h"
#include "state/core/constants.h"
#include "support/temp_folder.h"
#include "tools/levelgen/level_generator.h"

namespace pel::editor {
namespace {

using TempFolder = ::pel::test::TempFolder;

LevelValidationOptions EditorChecks() {
  LevelValidationOptions o;
  o.cellPad = kEditorCellPad;
  return o;
}

struct Shown {
  std::string VisibleNo, ColorGroup;
  bool isMetal;
  int spriteNo;
  friend bool operator==(const Shown&, const Shown&) = default;
};

// The shown cells by id, and each open cell's group number, as the editor holds them.
void EditorView(const EditorBoard& b, std::map<int, Shown>& cells, std::map<int, int>& groups) {
  for (const EditorHalf& h : b.listOfPieces) {
    const Piece& p = h.piece;
    if (!p.isVisible) continue;
    const bool metal = p.ColorGroup == kMetalGroupKey;
    cells[p.pieceId] = {p.VisibleNo, metal ? "" : p.ColorGroup, metal, p.spriteNo};
    if (!metal && !p.ColorGroup.empty()) {
      auto it = std::find(b.totalNoOfGroup.begin(), b.totalNoOfGroup.end(), p.ColorGroup);
      groups[p.pieceId] = static_cast<int>(it - b.totalNoOfGroup.begin());
    }
  }
}

TEST(EditorProperty, AcceptedSavesAreSoundAndRoundTrip) {
  TempFolder dir;
  Prng prng(20261228);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(prng.NextU32() % static_cast<unsigned>(hi - lo + 1)); };
  int accepted = 0;
  for (int run = 0; run < 500; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EditorBoard b = test::FreshBoard(pick(3, 8), pick(2, 8));
    const int clicks = pick(1, 8);
    for (int k = 0; k < clicks; ++k) {
      const int toolNo = pick(0, kToolCount + 3);
      // Square and the shape stamps more often than the rest, so that many boards are saveable.
      const Tool tool = toolNo >= kToolCount ? (toolNo % 2 ? Tool::Square : Tool::Shape1) : static_cast<Tool>(toolNo);
      ToggleTool(b, tool, true);
      b.profile.Square = pick(0, 3);
      b.profile.ShapeRowCol = pick(0, 2);
      b.profile.CircleRow = pick(1, 3);
      b.profile.CircleCol = pick(1, 3);
      const int colour = pick(0, 12);
      if (colour == 12) {
        SelectColor(b, "20");
        SelectMetal(b);
      } else {
        SelectColor(b, std::to_string(colour));
      }
      ClickAt(b, pick(0, b.Size() - 1));
    }
    const std::string number = std::to_string(run + 1);
    SaveOutcome saved = OnSaveButtonPressed(b, number, dir.path());
    if (!saved.written) {
      EXPECT_FALSE(Files::FileExists(dir.path() + "/Levels/" + number + ".xml"));
      continue;
    }
    ++accepted;
    const std::string text = *Files::ReadText(saved.path);
    ASSERT_TRUE(ValidateLevelText(text, EditorChecks()).ok());
    std::map<int, Shown> cells;
    std::map<int, int> groups;
    EditorView(b, cells, groups);
    pugi::xml_document doc;
    GameplayLevelData gp;
    ASSERT_TRUE(ReadLevelText(text, doc, gp).ok());
    std::map<int, Shown> read;
    std::map<int, int> readGroups;
    for (const auto& p : gp.listOfPieces) {
      read[p->pieceId] = {p->VisibleNo, p->ColorGroup, p->isMetal, p->spriteNo};
      if (!p->isMetal && !p->ColorGroup.empty()) {
        auto it = std::find(gp.totalNoOfGroup.begin(), gp.totalNoOfGroup.end(), p->ColorGroup);
        readGroups[p->pieceId] = static_cast<int>(it - gp.totalNoOfGroup.begin());
      }
    }
    EXPECT_EQ(read, cells);
    EXPECT_EQ(readGroups, groups);
    EXPECT_EQ(gp.totalGeneratedGroup, static_cast<int>(b.totalNoOfGroup.size()));

    EditorBoard again;
    ASSERT_TRUE(OnLoadButtonPressed(again, number, dir.path()).loaded) << again.message;
    EXPECT_EQ(test::Grid(again), test::Grid(b));
    ASSERT_TRUE(OnSaveButtonPressed(again, number, dir.path()).written) << again.message;
    EXPECT_EQ(*Files::ReadText(saved.path), text);
  }
  // The property says something only when many sequences were saveable.
  EXPECT_GE(accepted, 100);
  RecordProperty("accepted", accepted);
}

TEST(EditorProperty, SampledGeneratedLevelsLoadSaveAndPassTheCheck) {
  TempFolder dir;
  const std::vector<LevelJob> jobs =
      AllLevelJobs(std::span<const int>(Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size()));
  int n = 0;
  for (std::size_t i = 0; i < jobs.size(); i += 97) {
    const LevelJob& job = jobs[i];
    SCOPED_TRACE(job.folder + job.name);
    const LevelFileContent level = GenerateLevel(job.folder, job.name, job.shape);
    const std::string number = std::to_string(++n);
    const LevelType type = level.Rotate != 0 ? LevelType::ExpertMode : LevelType::ClassicMode;
    Files::CreateDirectory(dir.path() + "/" + std::string(LevelTypeFolder(type)));
    ASSERT_TRUE(Files::WriteAtomic(LevelFilePath(dir.path(), type, n, ""), WriteLevelFile(level), false).ok());
    EditorBoard b;
    b.levelType = type;
    ASSERT_TRUE(OnLoadButtonPressed(b, number, dir.path()).loaded) << b.message;
    SaveOutcome saved = OnSaveButtonPressed(b, number, dir.path());
    ASSERT_TRUE(saved.written) << b.message;
    const std::string text = *Files::ReadText(saved.path);
    EXPECT_TRUE(ValidateLevelText(text, EditorChecks()).ok());
    // The tray layout and the turns survive the round trip.
    EXPECT_EQ(text.find("<GroupPos_P>") != std::string::npos, level.hasTrayLayout);
    EXPECT_EQ(text.find("<GroupRotate_P>") != std::string::npos, level.hasRotateLists);
  }
  EXPECT_GT(n, 40);
}

}  // namespace
}  // namespace pel::editor
