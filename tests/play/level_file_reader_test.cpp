// Level file reader: hand-made fixture levels for the reader's edge cases, and bad levels that
// must be reported with a reason and leave no cells behind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/formats/xml_document.h"
#include "play/level_file_reader.h"

namespace pel {
namespace {

// Reads in binary mode, so the bytes reach the reader as they are stored. A file that cannot be
// opened gives an empty string rather than an error, which is why Load checks for empty text.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/levels/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps the parsed document beside the level data because pugi nodes are valid only while their
// document lives. doc is declared first, so it is destroyed last, after anything in gp that refers
// to it.
struct Loaded {
  pugi::xml_document doc;
  GameplayLevelData gp;
  Status status;
};

// The text is a local that is gone on return, so whatever a test reads afterwards has to live in
// doc or gp. The heap object keeps both at a fixed address while its owner is handed back.
std::unique_ptr<Loaded> Load(const std::string& fixture) {
  auto l = std::make_unique<Loaded>();
  std::string text = Fixture(fixture);
  // ASSERT_ macros need a function returning void, so this can only be an EXPECT. With an absent
  // fixture the read still runs on empty text, and the test then sees a failed status next to this
  // message naming the fixture.
  EXPECT_FALSE(text.empty()) << fixture;
  l->status = ReadLevelText(text, l->doc, l->gp);
  return l;
}

// Returns the first match in list order, or null when no piece has the id. The pointer is borrowed
// from gp, which keeps ownership, so it must not outlive the level data.
const Piece* ById(const GameplayLevelData& gp, int id) {
  for (const auto& p : gp.listOfPieces) {
    if (p->pieceId == id) return p.get();
  }
  return nullptr;
}

// Keeps the order of the list, so comparing the result checks the reading order as well as which
// cells were kept.
std::vector<int> Ids(const GameplayLevelData& gp) {
  std::vector<int> out;
  for (const auto& p : gp.listOfPieces) out.push_back(p->pieceId);
  return out;
}

TEST(LevelFileReader, ReadsBasicLevel) {
  auto l = Load("basic_2x4.xml");
  ASSERT_TRUE(l->status.ok()) << l->status.error();
  const GameplayLevelData& gp = l->gp;
  EXPECT_EQ(gp.row, 2);
  EXPECT_EQ(gp.column, 4);
  EXPECT_EQ(Ids(gp), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Group keys stay texts. Two distinct keys give a group count of 2 and one accuracy entry of -1
  // per group.
  EXPECT_EQ(gp.totalNoOfGroup, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(gp.totalGeneratedGroup, 2);
  EXPECT_EQ(gp.GroupAccuracyList, (std::vector<int>{-1, -1}));
  // The borders are inclusive indices counted from 0: 2 rows give 0 to 1, and 4 columns give 0 to
  // 3.
  EXPECT_EQ(gp.minRowBorder, 0);
  EXPECT_EQ(gp.maxRowBorder, 1);
  EXPECT_EQ(gp.minColBorder, 0);
  EXPECT_EQ(gp.maxColBorder, 3);
  EXPECT_FLOAT_EQ(gp.scaleValue, 0.5f);
  EXPECT_EQ(gp.isRotateMode, 0);
  EXPECT_FLOAT_EQ(gp.offsetyPos, 1.1f);
  EXPECT_TRUE(gp.GroupPos_P_List.empty());
  EXPECT_EQ(std::string(gp.LevelElement.name()), "Level-Main");
  const Piece* p = ById(gp, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->VisibleNo, "1");
  EXPECT_TRUE(p->isVisible);
  EXPECT_FALSE(p->isMetal);
  EXPECT_EQ(p->inGroupPosition, (Vector2{50, 0}));
  EXPECT_EQ(p->groupSize, (Vector2{200, 100}));
  EXPECT_EQ(p->originalPosition, (Vector2{50, 50}));
  EXPECT_EQ(p->setPieceId, -1);
  EXPECT_EQ(p->ColliderId, -1);
}

// Links in setting order: left-down, right-down, left-upper, right-upper, left, right, up, down.
TEST(LevelFileReader, NeighbourLinks) {
  auto l = Load("basic_2x4.xml");
  ASSERT_TRUE(l->status.ok());
  const GameplayLevelData& gp = l->gp;
  struct Case {
    int id;
    // The length matters as much as the values: a link that is not looked up adds no entry, while
    // one looked up without a result adds an empty one. Cell 2 therefore has five entries and cell
    // 8 has eight, five of them empty.
    std::vector<int> all;  // 0 for an empty entry
  };
  // Ids in this level run row by row, row * 4 + column + 1, so cell 6 is row 1, column 1. Its
  // upper links are 1 and 3, its sides 5 and 7, and the cell above is 2; nothing lies below row 1.
  const Case cases[] = {
      // Column 0, row 0: no left links, no upper links; right-down, right, down looked up.
      {1, {6, 2, 5}},
      // Row 0, column 1: upper links not looked up.
      {2, {5, 7, 1, 3, 6}},
      // Last row: the down-side links are still looked up (and empty).
      {6, {0, 0, 1, 3, 5, 7, 2, 0}},
      // Last column of the last row: right-side links beyond the board are looked up, empty.
      {8, {0, 0, 3, 0, 7, 0, 4, 0}},
  };
  for (const Case& c : cases) {
    const Piece* p = ById(gp, c.id);
    ASSERT_NE(p, nullptr);
    std::vector<int> got;
    // Turns an empty entry into 0, which cannot be mistaken for a cell because the reader refuses
    // cell id 0.
    for (const Piece* n : p->_AllAdjacentBlocks) got.push_back(n ? n->pieceId : 0);
    EXPECT_EQ(got, c.all) << "cell " << c.id;
  }
  // The named links must agree with the list. Comparing pointers rather than ids also proves that
  // they lead to the pieces held in this same level data.
  const Piece* p6 = ById(gp, 6);
  EXPECT_EQ(p6->_LeftAdjacentBlock, ById(gp, 5));
  EXPECT_EQ(p6->_RightAdjacentBlock, ById(gp, 7));
  EXPECT_EQ(p6->_UpAdjacentBlock, ById(gp, 2));
  EXPECT_EQ(p6->_LeftUpperAdjacentBlock, ById(gp, 1));
  EXPECT_EQ(p6->_RightUpperAdjacentBlock, ById(gp, 3));
  EXPECT_EQ(p6->_DownAdjacentBlock, nullptr);
  const Piece* p1 = ById(gp, 1);
  // A left link that was not looked up is null too, just like cell 6's down link, which was looked
  // up and found nothing. Only the list tells the two cases apart.
  EXPECT_EQ(p1->_LeftAdjacentBlock, nullptr);
  EXPECT_EQ(p1->_RightDownAdjacentBlock, ById(gp, 6));
}

TEST(LevelFileReader, FixtureEdgeCases) {
  // ids are the kept cells in reading order. groups are the distinct keys, where the index is the
  // group number: in duplicate_keys.xml key "3" is group 0, "1" is group 1 and "2" is group 2.
  struct Case {
    const char* fixture;
    std::vector<int> ids;
    std::vector<std::string> groups;
  };
  const Case cases[] = {
      {"metal_cells.xml", {1, 2, 3, 4}, {"0"}},
      {"visibleno_empty.xml", {1, 2}, {"4"}},
      {"sprite_families.xml", {1, 2, 3, 4, 5, 6}, {"0"}},
      // Group numbers follow first occurrence, not the key's value.
      {"duplicate_keys.xml", {1, 2, 3, 4}, {"3", "1", "2"}},
      // Nested cells are read in document order.
      {"nested_blockdata.xml", {1, 2, 3, 4}, {"0", "1"}},
      // Only the exact text "false" drops a cell.
      {"isvisible_variants.xml", {1, 2, 4}, {"0", "1"}},
      {"five_columns.xml", {1, 2, 5}, {"0", "1"}},
  };
  for (const Case& c : cases) {
    auto l = Load(c.fixture);
    ASSERT_TRUE(l->status.ok()) << c.fixture << ": " << l->status.error();
    EXPECT_EQ(Ids(l->gp), c.ids) << c.fixture;
    EXPECT_EQ(l->gp.totalNoOfGroup, c.groups) << c.fixture;
    // The count is an int and the list size is unsigned, hence the cast. Both must describe the
    // same groups.
    EXPECT_EQ(l->gp.totalGeneratedGroup, static_cast<int>(c.groups.size())) << c.fixture;
  }
}

TEST(LevelFileReader, CellFieldForms) {
  auto metal = Load("metal_cells.xml");
  ASSERT_TRUE(metal->status.ok());
  // The metal flag is read without regard to case or surrounding spaces. IsVisible is stricter, as
  // only the exact "false" has an effect there, so the two must not share one parsing rule.
  EXPECT_TRUE(ById(metal->gp, 1)->isMetal);   // "True"
  EXPECT_TRUE(ById(metal->gp, 2)->isMetal);   // " TRUE "
  EXPECT_FALSE(ById(metal->gp, 3)->isMetal);  // "false"
  EXPECT_FALSE(ById(metal->gp, 4)->isMetal);  // absent
  // A metal cell may have an empty group key, and that key forms no group: the same fixture yields
  // only group "0" in FixtureEdgeCases.
  EXPECT_EQ(ById(metal->gp, 1)->ColorGroup, "");

  auto empty = Load("visibleno_empty.xml");
  ASSERT_TRUE(empty->status.ok());
  // An empty VisibleNo is accepted and leaves the cell visible, unlike the value in
  // bad_visibleno.xml, which makes the whole level fail.
  EXPECT_EQ(ById(empty->gp, 1)->VisibleNo, "");
  EXPECT_TRUE(ById(empty->gp, 1)->isVisible);

  auto sprites = Load("sprite_families.xml");
  ASSERT_TRUE(sprites->status.ok());
  EXPECT_EQ(ById(sprites->gp, 1)->spriteNo, 1);
  EXPECT_EQ(ById(sprites->gp, 3)->spriteNo, 2);
  EXPECT_EQ(ById(sprites->gp, 5)->spriteNo, 0);  // absent

  auto pairs = Load("pair_three_parts.xml");
  ASSERT_TRUE(pairs->status.ok()) << pairs->status.error();
  EXPECT_EQ(ById(pairs->gp, 1)->inGroupPosition, (Vector2{150, -50}));
  EXPECT_EQ(ById(pairs->gp, 1)->groupSize, (Vector2{100, 100}));
  EXPECT_EQ(ById(pairs->gp, 1)->originalPosition, (Vector2{-25, 40}));
  EXPECT_EQ(pairs->gp.LevelName, "Three parts");
}

TEST(LevelFileReader, TwoCellsAtOnePlaceLinkToTheEarlier) {
  auto l = Load("same_position.xml");
  ASSERT_TRUE(l->status.ok()) << l->status.error();
  // Two different link directions lead to the doubled place and both must resolve to cell 5, so
  // the choice does not depend on the side the lookup comes from.
  EXPECT_EQ(ById(l->gp, 1)->_RightAdjacentBlock, ById(l->gp, 5));
  EXPECT_EQ(ById(l->gp, 3)->_RightUpperAdjacentBlock, ById(l->gp, 5));
}

TEST(LevelFileReader, TrayLayoutAndTurning) {
  // rotate is the turning value as read, angles the list a group may turn through, and
  // rotateEntries the number of portrait angle entries, which stays 0 when the level does not
  // turn.
  struct Case {
    const char* fixture;
    int rotate;
    float offsety;
    std::vector<int> angles;
    std::size_t rotateEntries;
  };
  // Both ends are included, so steps of 45 give nine angles and steps of 90 give five. This list
  // is also the default for the values 0 and 30.
  const std::vector<int> k45{0, 45, 90, 135, 180, 225, 270, 315, 360};
  const Case cases[] = {
      {"rotate_90.xml", 90, 0.7f, {0, 90, 180, 270, 360}, 2},
      {"rotate_45.xml", 45, 0.7f, k45, 2},
      // No turning: the angle lists are not read.
      {"rotate_0.xml", 0, 1.1f, k45, 0},
      // An unusual value turns groups with the default angles.
      {"rotate_30.xml", 30, 1.1f, k45, 2},
  };
  for (const Case& c : cases) {
    auto l = Load(c.fixture);
    ASSERT_TRUE(l->status.ok()) << c.fixture << ": " << l->status.error();
    EXPECT_EQ(l->gp.isRotateMode, c.rotate) << c.fixture;
    EXPECT_FLOAT_EQ(l->gp.offsetyPos, c.offsety) << c.fixture;
    EXPECT_EQ(l->gp.RotateAngles, c.angles) << c.fixture;
    EXPECT_EQ(l->gp.GroupRotate_P_List.size(), c.rotateEntries) << c.fixture;
    // Position entries are read whether or not the level turns; even rotate_0.xml, which has no
    // angle entries, must give two.
    EXPECT_EQ(l->gp.GroupPos_P_List.size(), 2u) << c.fixture;
  }

  auto tray = Load("fixed_tray.xml");
  ASSERT_TRUE(tray->status.ok());
  EXPECT_FLOAT_EQ(tray->gp.scaleValue, 0.75f);
  EXPECT_EQ(tray->gp.GroupPos_P, "Group_0:-120.5,40;Group_1:95,40");
  // The raw text is split at ";" and each entry keeps its "Group_N:" prefix. Taking the number and
  // coordinates apart is left to ParsePositionEntry: the first entry gives group 0, x -120.5 and y
  // 40.
  EXPECT_EQ(tray->gp.GroupPos_P_List, (std::vector<std::string>{"Group_0:-120.5,40", "Group_1:95,40"}));
  auto entry = ParsePositionEntry(tray->gp.GroupPos_P_List[0]);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->group, 0);
  EXPECT_FLOAT_EQ(entry->x, -120.5f);
  EXPECT_FLOAT_EQ(entry->y, 40.0f);

  // An empty portrait list is one empty entry: fixed positions, with no entry for any group.
  auto empty = Load("fixed_tray_empty_portrait.xml");
  ASSERT_TRUE(empty->status.ok()) << empty->status.error();
  // One empty entry is not the same as no list: ReadsBasicLevel expects a list without entries,
  // and code that tests for emptiness tells the two levels apart.
  EXPECT_EQ(empty->gp.GroupPos_P_List, (std::vector<std::string>{""}));
  EXPECT_FLOAT_EQ(empty->gp.scaleValue, 0.6f);
}

// A level with an unusual turning value does not keep the angles of the level read before it.
TEST(LevelFileReader, TurningAnglesDoNotCarryOver) {
  // Both reads deliberately share this document and level data. Fresh objects for the second read
  // would hide anything left over from the first.
  pugi::xml_document doc;
  GameplayLevelData gp;
  ASSERT_TRUE(ReadLevelText(Fixture("rotate_90.xml"), doc, gp).ok());
  // Makes sure the five angles of the first level are really there; otherwise the second read
  // would have nothing to replace and the test would prove nothing.
  ASSERT_EQ(gp.RotateAngles.size(), 5u);
  ASSERT_TRUE(ReadLevelText(Fixture("rotate_30.xml"), doc, gp).ok());
  EXPECT_EQ(gp.RotateAngles, (std::vector<int>{0, 45, 90, 135, 180, 225, 270, 315, 360}));
}

TEST(LevelFileReader, BadLevelsAreReportedWithoutCells) {
  struct Case {
    const char* fixture;
    // Only a part of the message, so wording around it can change without breaking the test, while
    // a level refused for another reason is still noticed.
    const char* reasonPart;
  };
  const Case cases[] = {
      {"bad_visibleno.xml", "VisibleNo"},
      {"bad_duplicate_id.xml", "used twice"},
      {"bad_pair_fraction.xml", "pair"},
      {"bad_tray_unknown_group.xml", "does not exist"},
      {"bad_rotate_list_without_landscape.xml", "GroupRotate_L"},
      {"bad_board_size.xml", "out of range"},
      {"bad_cell_outside_board.xml", "outside the board"},
      {"bad_no_level_main.xml", "Level-Main"},
      {"bad_missing_attribute.xml", "ColorGroup"},
  };
  for (const Case& c : cases) {
    auto l = Load(c.fixture);
    ASSERT_FALSE(l->status.ok()) << c.fixture;
    EXPECT_NE(l->status.error().find(c.reasonPart), std::string::npos) << c.fixture << ": " << l->status.error();
    // A fault may be found after cells were already read, for example when an id turns up for the
    // second time. The cells and groups gathered until then must be dropped as well.
    EXPECT_TRUE(l->gp.listOfPieces.empty()) << c.fixture;
    EXPECT_TRUE(l->gp.totalNoOfGroup.empty()) << c.fixture;
  }
}

TEST(LevelFileReader, BadTextsAreReportedWithTheirReason) {
  struct Case {
    const char* text;
    const char* reasonPart;
  };
  // Except for the first two texts, these are well-formed XML, so the refusal has to come from the
  // level checks. Rotate 9.5 must be refused rather than cut to 9, and the cell with id 0 carries
  // its other attributes so that the id check is what stops it.
  const Case cases[] = {
      {"", "not a readable XML document"},
      {"not xml", "not a readable XML document"},
      {"<Level><Level-Main><Row>x</Row><Column>2</Column></Level-Main></Level>",
       "\"Row\" or \"Column\" is not a whole number"},
      {"<Level><Level-Main><Row>1</Row></Level-Main></Level>", "\"Row\" or \"Column\" is missing"},
      {"<Level><Level-Main><Row>1</Row><Column>2</Column><Rotate>9.5</Rotate></Level-Main></Level>",
       "\"Rotate\" is not a whole number"},
      {"<Level><Level-Main><Row>1</Row><Column>2</Column><GroupScale>0.5</GroupScale></Level-Main></Level>",
       "\"GroupScale\" without"},
      {"<Level><Level-Main><Row>1</Row><Column>2</Column><BlockData IsVisible=\"true\" BlockId=\"0\" RowId=\"0\" "
       "ColId=\"0\" VisibleNo=\"0\" ColorGroup=\"\" InGroupPosition=\"0,0\" GroupSize=\"0,0\" "
       "OriginalPosition=\"0,0\"/></Level-Main></Level>",
       "cell id 0 is out of range"},
      {"<Level><Level-Main><Row>1</Row><Column>2</Column><BlockData BlockId=\"1\"/></Level-Main></Level>",
       "a cell lacks \"IsVisible\""},
  };
  for (const Case& c : cases) {
    pugi::xml_document doc;
    GameplayLevelData gp;
    Status s = ReadLevelText(c.text, doc, gp);
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.error().find(c.reasonPart), std::string::npos) << c.text << "\n  reason: " << s.error();
    EXPECT_TRUE(gp.listOfPieces.empty()) << c.text;
  }
  // A valid level padded past the size limit is refused before parsing.
  std::string huge = Fixture("basic_2x4.xml");
  // Spaces before the closing tag keep the XML valid, so size is the only thing wrong. The text
  // ends up longer than the limit by the fixture's own length.
  huge.insert(huge.rfind("</Level>"), std::string(kMaxLevelTextBytes, ' '));
  pugi::xml_document doc;
  GameplayLevelData gp;
  Status s = ReadLevelText(huge, doc, gp);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("larger than a level can be"), std::string::npos) << s.error();
}

// No board beyond the largest the level editor makes (23 x 23 squares: 23 rows, 46 half-columns), from
// any source; and no document nested deeper than the XML layer's cap.
TEST(LevelFileReader, BoardsBeyondTheEditorsLargestAreRefused) {
  // 23 x 46 sits exactly on both limits. 24 x 46 and 23 x 47 each pass one limit by one, which
  // shows that rows and columns are checked separately and not as a total.
  struct Case {
    int rows, columns;
    bool readable;
  } cases[] = {{23, 46, true}, {23, 4, true}, {24, 46, false}, {23, 47, false},
               {24, 48, false}, {100, 200, false}, {78, 156, false}};
  for (const Case& c : cases) {
    std::string text = Fixture("basic_2x4.xml");
    // 12 and 18 are the lengths of the two replaced elements. The fixture must spell them exactly
    // so, because replace throws when find has no match. Its cells stay as they are and fit on
    // each of these boards, leaving the size to decide.
    text.replace(text.find("<Row>2</Row>"), 12, "<Row>" + std::to_string(c.rows) + "</Row>");
    text.replace(text.find("<Column>4</Column>"), 18, "<Column>" + std::to_string(c.columns) + "</Column>");
    pugi::xml_document doc;
    GameplayLevelData gp;
    Status s = ReadLevelText(text, doc, gp);
    EXPECT_EQ(s.ok(), c.readable) << c.rows << " x " << c.columns << ": " << (s.ok() ? "" : s.error());
    if (!c.readable) {
      EXPECT_NE(s.error().find("out of range"), std::string::npos) << s.error();
      EXPECT_TRUE(gp.listOfPieces.empty());
    }
  }
  std::string deep = Fixture("basic_2x4.xml");
  std::string nest;
  // Opening and closing tags balance, so the document is well-formed and only its depth of 50,000
  // can be the reason for refusal.
  for (int i = 0; i < 50'000; ++i) nest += "<n>";
  for (int i = 0; i < 50'000; ++i) nest += "</n>";
  deep.insert(deep.rfind("</Level-Main>"), nest);
  pugi::xml_document doc;
  GameplayLevelData gp;
  Status s = ReadLevelText(deep, doc, gp);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("nested deeper"), std::string::npos) << s.error();
  EXPECT_TRUE(gp.listOfPieces.empty());
}

// A document parsed by the game's XML layer reads the same way.
TEST(LevelFileReader, ReadsAParsedDocument) {
  auto doc = XmlDocument::Parse(Fixture("duplicate_keys.xml"));
  ASSERT_TRUE(doc.ok()) << doc.error();
  GameplayLevelData gp;
  // Skips the text step: ReadLevel works on a document parsed elsewhere, which has to stay alive
  // while the level data is in use. The group order must equal that of the same fixture in
  // FixtureEdgeCases.
  ASSERT_TRUE(ReadLevel(doc->Doc(), gp).ok());
  EXPECT_EQ(gp.totalNoOfGroup, (std::vector<std::string>{"3", "1", "2"}));
}

TEST(LevelFileReader, TrayListEntries) {
  // position picks the parser: true for a coordinate pair, false for an angle. group counts only
  // for accepted entries; the 0 in refused ones is a filler.
  struct Case {
    const char* text;
    bool position;
    bool ok;
    int group;
  };
  // An entry needs the exact "Group_" prefix, a group number that is not negative, and then
  // exactly two numbers or one angle. One coordinate too few or too many refuses the entry instead
  // of being filled in or ignored.
  const Case cases[] = {
      {"Group_0:-120.5,40", true, true, 0}, {"Group_12:1,2", true, true, 12}, {"Group_1:1", true, false, 0},
      {"Group_x:1,2", true, false, 0},      {"Grp_1:1,2", true, false, 0},     {"Group_1:1,2,3", true, false, 0},
      {"Group_3:90", false, true, 3},       {"Group_3:ninety", false, false, 0}, {"Group_-1:90", false, false, 0},
  };
  for (const Case& c : cases) {
    auto e = c.position ? ParsePositionEntry(c.text) : ParseAngleEntry(c.text);
    EXPECT_EQ(e.has_value(), c.ok) << c.text;
    // Reads the entry only when it exists and was expected, so a wrongly refused text is reported
    // above without touching an empty optional.
    if (e && c.ok) {
      EXPECT_EQ(e->group, c.group) << c.text;
    }
  }
}

}  // namespace
}  // namespace pel
