// Bounded random-input run of the level reader: mutated fixture and generated levels and random
// bytes. Under the sanitizers nothing may crash or read out of range, and whatever the reader
// accepts must hold together (cells on the board, links into the cell list, groups from keys).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/prng.h"
#include "play/level_file_reader.h"
#include "play/placement_rule.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

// Builds a pool of level texts, damages one per round or makes up random bytes, and sends the
// result through ReadLevelText. An accepted level goes to CheckAccepted, which tests its cells,
// links and groups and then runs the placement rules on it; a rejected one must carry an error
// text and leave no pieces. Directory order is unspecified, so the fixtures are sorted by content
// before the two generated levels are appended: with the fixed Prng seed, the same index then
// picks the same text on every machine.
std::vector<std::string> Seeds() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(PELMORA_SOURCE_DIR) / "tests/fixtures/levels";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out.push_back(s.str());
  }
  std::sort(out.begin(), out.end());
  out.push_back(WriteLevelFile(GenerateLevel("RotateLevels", "1", {0.4, 90})));
  out.push_back(WriteLevelFile(GenerateLevel("MasterLevels", "9", {0.9, 0})));
  return out;
}

// Values at and past the edges of int, odd spellings of numbers and booleans, and group entries
// with missing or high numbers; they replace whole values, so the markup around them often stays
// well formed and the damage reaches the field parsing.
const char* const kTokens[] = {"",        "0",     "-1",   "1",          "2147483647", "-2147483648", "99999999999",
                               "false",   "true",  "TRUE", "37.5",       "1,2",        "1,2,3",       ",",
                               "4",       "3",     "x",    "Group_0:1,2", "Group_99:1", ";",          "1e9",
                               "\xff\xfe", "&amp;", "  7 ", "NaN",        "-0",         "Group_0:",    "100,-100"};

std::string Mutate(std::string text, Prng& prng) {
  const int steps = prng.Range(1, 6);
  // A cut at position 0 empties the text, and the loop must then stop because there is no position
  // left to draw.
  for (int i = 0; i < steps && !text.empty(); ++i) {
    const std::size_t at = prng.Below(text.size());
    switch (prng.Range(0, 6)) {
      case 0:  // flip a byte
        text[at] = static_cast<char>(prng.Range(0, 256));
        break;
      case 1: {  // replace a quoted value with a token
        // The first quote found may be a closing one. In a="1" b="2", a start inside the 1
        // replaces the text between the two values, which breaks the markup instead of a value.
        std::size_t q = text.find('"', at);
        std::size_t e = q == std::string::npos ? q : text.find('"', q + 1);
        if (e != std::string::npos) text.replace(q + 1, e - q - 1, kTokens[prng.Below(std::size(kTokens))]);
        break;
      }
      case 2: {  // replace an element's text with a token
        std::size_t gt = text.find('>', at);
        std::size_t lt = gt == std::string::npos ? gt : text.find('<', gt);
        if (lt != std::string::npos) text.replace(gt + 1, lt - gt - 1, kTokens[prng.Below(std::size(kTokens))]);
        break;
      }
      case 3: {  // drop a line
        // The range runs from the newline before the line up to the one after it: in "a\nbb\ncc"
        // with at = 2, b is 1 and e is 4, leaving "a\ncc". A position on a newline makes b equal e
        // and removes nothing, and the first line is never dropped.
        std::size_t b = text.rfind('\n', at);
        std::size_t e = text.find('\n', at);
        if (b != std::string::npos && e != std::string::npos) text.erase(b, e - b);
        break;
      }
      case 4: {  // repeat a line
        std::size_t b = text.rfind('\n', at);
        std::size_t e = text.find('\n', at);
        // The copy includes its leading newline, so "a\nbb\ncc" becomes "a\nbb\nbb\ncc" with the
        // lines still separate.
        if (b != std::string::npos && e != std::string::npos) text.insert(e, text.substr(b, e - b));
        break;
      }
      default:  // cut the text
        text.resize(at);
        break;
    }
  }
  return text;
}

void CheckAccepted(const GameplayLevelData& gp) {
  std::set<const Piece*> cells;
  std::set<int> ids;
  for (const auto& p : gp.listOfPieces) {
    cells.insert(p.get());
    // The insert reports false for an id already seen, so two cells sharing an id fail here.
    EXPECT_TRUE(ids.insert(p->pieceId).second);
    EXPECT_GE(p->rowId, 0);
    EXPECT_LT(p->rowId, gp.row);
    EXPECT_GE(p->colId, 0);
    EXPECT_LT(p->colId, gp.column);
    EXPECT_TRUE(p->VisibleNo.empty() || (p->VisibleNo.size() == 1 && p->VisibleNo[0] >= '0' && p->VisibleNo[0] <= '3'));
  }
  // A second pass, because a link may point to a cell later in the list and the set of cells must
  // be complete first. A null link is accepted.
  for (const auto& p : gp.listOfPieces) {
    EXPECT_LE(p->_AllAdjacentBlocks.size(), 8u);
    for (const Piece* n : p->_AllAdjacentBlocks) EXPECT_TRUE(n == nullptr || cells.count(n));
  }
  EXPECT_EQ(gp.totalGeneratedGroup, static_cast<int>(gp.totalNoOfGroup.size()));
  // The accuracy list runs parallel to the group list, so their lengths must match.
  EXPECT_EQ(gp.GroupAccuracyList.size(), gp.totalNoOfGroup.size());
  for (const auto* list : {&gp.GroupPos_P_List, &gp.GroupPos_L_List}) {
    for (const std::string& e : *list) {
      if (e.empty()) continue;
      auto parsed = ParsePositionEntry(e);
      // The assertion leaves CheckAccepted before an empty result is dereferenced; the rounds in
      // the test go on.
      ASSERT_TRUE(parsed.has_value()) << e;
      EXPECT_LT(parsed->group, gp.totalGeneratedGroup);
    }
  }
  // The placement rules run on whatever was accepted.
  PieceIdIndex index(gp.listOfPieces);
  std::vector<const Piece*> all;
  for (const auto& p : gp.listOfPieces) all.push_back(p.get());
  (void)GroupFitsAt(index, all, 0);
  (void)GroupFitsAt(index, all, 2);
}

TEST(LevelReaderFuzz, MutatedAndRandomInputs) {
  const std::vector<std::string> seeds = Seeds();
  // Two seeds are generated, so this needs at least 18 fixture files and stops the test early if
  // the folder is nearly empty.
  ASSERT_GE(seeds.size(), 20u);
  Prng prng(20261227);
  int accepted = 0;
  int rejected = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // One round in ten uses up to 399 random bytes, giving 2000 random and 18000 mutated inputs.
    if (round % 10 == 9) {
      text.resize(prng.Below(400));
      for (char& c : text) c = static_cast<char>(prng.Range(0, 256));
    } else {
      text = Mutate(seeds[prng.Below(seeds.size())], prng);
    }
    pugi::xml_document doc;
    // Fresh in each round, so the empty piece list expected after a rejection says something about
    // this read alone.
    GameplayLevelData gp;
    Status s = ReadLevelText(text, doc, gp);
    if (s.ok()) {
      ++accepted;
      CheckAccepted(gp);
    } else {
      ++rejected;
      EXPECT_FALSE(s.error().empty());
      EXPECT_TRUE(gp.listOfPieces.empty());
    }
  }
  // Both paths are exercised.
  EXPECT_GT(accepted, 100);
  // With the check above it, this keeps the test from passing when the reader accepts or refuses
  // nearly everything.
  EXPECT_GT(rejected, 100);
}

}  // namespace
}  // namespace pel
