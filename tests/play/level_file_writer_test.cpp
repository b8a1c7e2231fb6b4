// The shared level writer: the generator's files are kept byte for byte (two levels written before the
// writer took its skeleton from the shipped template are stored as fixtures), the skeleton comes from
// the template, and block priorities are written after the tray texts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "play/level_file_reader.h"
#include "play/level_file_writer.h"
#include "play/level_validator.h"
#include "state/core/constants.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

// Binary mode is essential here: the result is compared byte for byte, and line-end conversion
// would change it on some platforms.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/levels/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelFileWriter, GeneratedLevelsKeepTheirBytes) {
  // Takes folder, name and shape from the real job list, so the stored bytes also guard the values
  // the jobs hand to the generator.
  const std::vector<LevelJob> jobs = AllLevelJobs(
      std::span<const int>(Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size()));
  struct Case {
    const char* assetName;
    const char* fixture;
  } cases[] = {{"rotatelevels/1.xml", "generated_rotatelevels_1.xml"}, {"Levels-490/5.xml", "generated_levels-490_5.xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assetName);
    // Points into jobs, which is const and outlives the loop, so the pointer stays valid.
    const LevelJob* job = nullptr;
    for (const LevelJob& j : jobs) {
      if (j.assetName == c.assetName) job = &j;
    }
    ASSERT_NE(job, nullptr);
    const std::string want = Fixture(c.fixture);
    // Separates an unreadable fixture from a real difference in the writer's output.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(WriteLevelFile(GenerateLevel(job->folder, job->name, job->shape)), want);
  }
}

// Builds the smallest usable level: one row, two half-columns, ids 1 and 2 with codes "0" and "2",
// both in the group keyed "3".
LevelFileContent TwoCells() {
  LevelFileContent c;
  c.Row = 1;
  c.Column = 2;
  for (int col = 0; col < 2; ++col) {
    Piece p;
    p.pieceId = col + 1;
    p.colId = col;
    p.VisibleNo = col == 0 ? "0" : "2";
    p.ColorGroup = "3";
    c.cells.push_back(p);
  }
  // Has to run after the last cell is added, since a group's size depends on all of its cells.
  ComputeGroupGeometry(c.cells);
  return c;
}

TEST(LevelFileWriter, ElementsGoInsideTheTemplatesLevelMainAfterItsOwnContent) {
  const std::string tpl =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root kind=\"x\">\n  <Other />\n  <Level-Main>\n"
      "    <LevelName>Kept</LevelName>\n  </Level-Main>\n</Root>\n";
  const std::string out = WriteLevelFileOn(tpl, TwoCells());
  ASSERT_FALSE(out.empty());
  // rfind with position 0 can match only at the very start, so a result of 0 means the output
  // begins with this text: the template's own content first, then the written elements.
  EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root kind=\"x\">\n  <Other />\n  <Level-Main>\n"
                      "    <LevelName>Kept</LevelName>\n    <Row>1</Row>\n", 0),
            0u);
  EXPECT_NE(out.find("</Level-Main>\n</Root>\n"), std::string::npos);
  pugi::xml_document doc;
  GameplayLevelData gp;
  // The reader finds Level-Main below a root that is not called Level, so the template's root name
  // is free.
  ASSERT_TRUE(ReadLevelText(out, doc, gp).ok());
  EXPECT_EQ(gp.LevelName, "Kept");
  EXPECT_EQ(gp.listOfPieces.size(), 2u);

  // The template needs one opening and one closing Level-Main tag in that order. An empty text, a
  // self-closed element, reversed tags and a second pair each give an empty result.
  for (const char* bad : {"", "<Level><Level-Main/></Level>", "<Level></Level-Main><Level-Main></Level>",
                          "<L><Level-Main></Level-Main><Level-Main></Level-Main></L>"}) {
    EXPECT_EQ(WriteLevelFileOn(bad, TwoCells()), "") << bad;
  }
}

TEST(LevelFileWriter, BlockPrioritiesFollowTheTrayTextsInEntryOrder) {
  LevelFileContent c = TwoCells();
  c.hasRotateLists = true;
  c.GroupRotate_P = "Group_0:0";
  c.GroupRotate_L = "Group_0:90";
  // Id 2 comes before id 1 on purpose: a writer that sorted by id would fail the exact text below.
  c.blockPriority = {{2, 40}, {1, 60}};
  const std::string out = WriteLevelFile(c);
  const std::size_t rot = out.find("<GroupRotate_L>Group_0:90</GroupRotate_L>");
  // The expected text runs on to the closing Level-Main tag, so it also proves that nothing is
  // written after the priorities.
  const std::size_t pri = out.find(
      "    <BlockPriority>\n      <Block BlockId=\"2\" Percentage=\"40\" />\n"
      "      <Block BlockId=\"1\" Percentage=\"60\" />\n    </BlockPriority>\n  </Level-Main>");
  ASSERT_NE(rot, std::string::npos);
  ASSERT_NE(pri, std::string::npos) << out;
  EXPECT_LT(rot, pri);
  // Without priorities the element is left out altogether, not written empty.
  c.blockPriority.clear();
  EXPECT_EQ(WriteLevelFile(c).find("BlockPriority"), std::string::npos);
  // The game's reader takes a file with priorities like any other.
  c.blockPriority = {{5, 100}};
  // Neither cell has id 5, so passing here shows that priority ids are not held against the cells.
  EXPECT_TRUE(ValidateLevelText(WriteLevelFile(c)).ok());
}

}  // namespace
}  // namespace pel
