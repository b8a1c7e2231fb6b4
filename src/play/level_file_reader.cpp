// Level document reading: see level_file_reader.h. Numbers go through the en-US parsers.
#include "play/level_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "platform/base/numtext.h"
#include "platform/formats/xml_document.h"

namespace pel {
namespace {

// Turns level XML into a filled GameplayLevelData, or a failure with its reason. Text enters at
// ReadLevelText, which bounds size and nesting and passes the parsed document to ReadLevel; that
// resets the target, runs ReadInto and resets again on failure. ReadInto keeps a fixed order,
// since cells are checked against the board size and the tray list entries against the number of
// colour groups found in the cells. The two entry parsers at the end serve that last check and the
// level validator alike.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits at every separator, keeping empty parts ("" gives one empty part).
std::vector<std::string> SplitKeepEmpty(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, at - start));
    // A separator at the very end leaves `start` equal to the text length, which substr accepts,
    // so "a;b;" gives "a", "b" and one empty part.
    start = at + 1;
  }
}

// "x,y" with whole numbers; parts after the second are ignored.
std::optional<Vector2> ParsePair(std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  std::size_t comma2 = rest.find(',');
  // For "5,7,9" the rest after the first comma is "7,9" and is cut to "7", giving (5, 7). Text
  // with no comma has already failed.
  if (comma2 != std::string_view::npos) rest = rest.substr(0, comma2);
  auto x = ParseInt32(text.substr(0, comma));
  auto y = ParseInt32(rest);
  if (!x || !y) return std::nullopt;
  return Vector2{static_cast<float>(*x), static_cast<float>(*y)};
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  // No other length can match, so other text skips the lower-case copy. Case is folded for A to Z
  // alone, independent of locale: " True " reads as true, while "1" and "" give no value.
  if (text.size() == 4 || text.size() == 5) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
  }
  return std::nullopt;
}

// "Group_<n>:" prefix; returns the group number and leaves `rest` after the colon.
std::optional<int> ParseGroupPrefix(std::string_view entry, std::string_view& rest) {
  constexpr std::string_view kPrefix = "Group_";
  if (entry.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view number = entry.substr(kPrefix.size(), colon - kPrefix.size());
  // Admitting digits alone keeps signs and blanks out, so a returned group number is not negative
  // and callers need to check just the upper bound. "Group_3:90" has its colon at 7, giving number
  // "3" and rest "90"; "Group_:90" fails on the empty number.
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto n = ParseInt32(number);
  if (!n) return std::nullopt;
  rest = entry.substr(colon + 1);
  return *n;
}

Status Fail(const std::string& why) { return Status::Fail("level file: " + why); }

const std::vector<int> kAngles90{0, 90, 180, 270, 360};
const std::vector<int> kAngles45{0, 45, 90, 135, 180, 225, 270, 315, 360};

// Runs before each read and again after a failed one. A field that ReadInto fills but this
// function leaves alone would carry values over from the level before.
void Reset(GameplayLevelData& gp) {
  gp.listOfPieces.clear();
  // The minimums start above and the maximums below any valid index (rows end at 22, columns at
  // 45), so the first cell replaces all four. With no cells the minimum stays greater than the
  // maximum.
  gp.minRowBorder = 50;
  gp.maxRowBorder = -50;
  gp.minColBorder = 50;
  gp.maxColBorder = -50;
  gp.LevelElement = pugi::xml_node();
  gp.scaleValue = 0.5f;
  gp.GroupPos_P.clear();
  gp.GroupPos_L.clear();
  gp.GroupRotate_P.clear();
  gp.GroupRotate_L.clear();
  gp.GroupPos_P_List.clear();
  gp.GroupPos_L_List.clear();
  gp.GroupRotate_P_List.clear();
  gp.GroupRotate_L_List.clear();
  gp.totalGeneratedGroup = 0;
  gp.totalNoOfGroup.clear();
  gp.GroupAccuracyList.clear();
  gp.isRotateMode = 0;
  // Each level starts from the default angle list, so an unusual "Rotate" value never inherits
  // the angles of the level played before.
  gp.RotateAngles = kAngles45;
  gp.offsetyPos = 1.1f;
  gp.LevelName.clear();
  gp.row = 0;
  gp.column = 0;
}

// "BlockData" elements below `main`, at any depth, in document order.
void CollectBlockData(pugi::xml_node main, std::vector<pugi::xml_node>& out) {
  // Walks the tree without recursion: down to the first child where there is one, otherwise up
  // until a node has a next sibling. Children of a "BlockData" are visited too.
  pugi::xml_node n = main.first_child();
  while (n && n != main) {
    if (n.type() == pugi::node_element && std::string_view(n.name()) == "BlockData") out.push_back(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != main && !n.next_sibling()) n = n.parent();
    // Being back at `main` means its whole subtree is done. Taking the next sibling here would
    // walk out of the level element.
    if (n == main) break;
    n = n.next_sibling();
  }
}

Status ReadCell(pugi::xml_node e, const GameplayLevelData& gp, Piece& p) {
  const char* required[] = {"BlockId", "RowId", "ColId", "VisibleNo", "ColorGroup",
                            "InGroupPosition", "GroupSize", "OriginalPosition"};
  // Presence is all that is checked here. "VisibleNo" and "ColorGroup" may be empty, but an empty
  // pair fails later because it has no comma.
  for (const char* name : required) {
    if (!e.attribute(name)) return Fail(std::string("a cell lacks \"") + name + "\"");
  }
  auto id = ParseInt32(e.attribute("BlockId").value());
  auto rowId = ParseInt32(e.attribute("RowId").value());
  auto colId = ParseInt32(e.attribute("ColId").value());
  if (!id || !rowId || !colId) return Fail("a cell id, row or column is not a whole number");
  if (*id < 1 || *id > kMaxLevelPieceId) return Fail("cell id " + std::to_string(*id) + " is out of range");
  // ReadInto later indexes a table of row * column places with these two values, so nothing
  // outside the board may get past this point.
  if (*rowId < 0 || *rowId >= gp.row || *colId < 0 || *colId >= gp.column) {
    return Fail("cell " + std::to_string(*id) + " lies outside the board");
  }
  p.pieceId = *id;
  p.rowId = *rowId;
  p.colId = *colId;
  // ReadInto has already skipped the cells marked "false", so each cell that gets here is shown.
  p.isVisible = true;
  if (pugi::xml_attribute metal = e.attribute("isMetal")) {
    auto b = ParseBool(metal.value());
    if (!b) return Fail("cell " + std::to_string(*id) + " has an unreadable \"isMetal\"");
    p.isMetal = *b;
  }
  std::string_view visibleNo = e.attribute("VisibleNo").value();
  if (!(visibleNo.empty() || visibleNo == "0" || visibleNo == "1" || visibleNo == "2" || visibleNo == "3")) {
    return Fail("cell " + std::to_string(*id) + " has \"VisibleNo\" \"" + std::string(visibleNo) + "\"");
  }
  p.VisibleNo = std::string(visibleNo);
  if (pugi::xml_attribute sprite = e.attribute("spriteNo")) {
    auto s = ParseInt32(sprite.value());
    if (!s) return Fail("cell " + std::to_string(*id) + " has an unreadable \"spriteNo\"");
    p.spriteNo = *s;
  }
  p.ColorGroup = e.attribute("ColorGroup").value();
  auto inGroup = ParsePair(e.attribute("InGroupPosition").value());
  auto size = ParsePair(e.attribute("GroupSize").value());
  auto original = ParsePair(e.attribute("OriginalPosition").value());
  if (!inGroup || !size || !original) return Fail("cell " + std::to_string(*id) + " has an unreadable pair");
  p.inGroupPosition = *inGroup;
  p.groupSize = *size;
  p.originalPosition = *original;
  return Status::Ok();
}

Status CheckList(const std::vector<std::string>& list, bool positions, int groups, const char* what) {
  for (const std::string& entry : list) {
    if (entry.empty()) continue;  // an empty list or trailing ";" names no group
    auto parsed = positions ? ParsePositionEntry(entry) : ParseAngleEntry(entry);
    if (!parsed) return Fail(std::string("\"") + what + "\" has a malformed entry \"" + entry + "\"");
    // Groups count from 0: with three groups, "Group_2" passes and "Group_3" fails.
    if (parsed->group >= groups) {
      return Fail(std::string("\"") + what + "\" names a group that does not exist: \"" + entry + "\"");
    }
  }
  return Status::Ok();
}

Status ReadInto(const pugi::xml_document& doc, GameplayLevelData& gp) {
  pugi::xml_node main = doc.document_element().child("Level-Main");
  if (!main) return Fail("no \"Level-Main\" element");
  // Set before the remaining checks so that ReadLevel can hand the element back even when one of
  // them fails.
  gp.LevelElement = main;

  // Board size first: the cells are checked against it.
  pugi::xml_node rowNode = main.child("Row");
  pugi::xml_node colNode = main.child("Column");
  if (!rowNode || !colNode) return Fail("\"Row\" or \"Column\" is missing");
  auto rows = ParseInt32(rowNode.text().get());
  auto cols = ParseInt32(colNode.text().get());
  if (!rows || !cols) return Fail("\"Row\" or \"Column\" is not a whole number");
  if (*rows < 1 || *rows > kMaxLevelRows || *cols < 1 || *cols > kMaxLevelColumns) {
    return Fail("board size " + std::to_string(*rows) + " x " + std::to_string(*cols) + " is out of range");
  }
  gp.row = *rows;
  gp.column = *cols;

  // 1. Cells.
  std::vector<pugi::xml_node> blocks;
  CollectBlockData(main, blocks);
  if (pugi::xml_node name = main.child("LevelName")) gp.LevelName = name.text().get();
  const std::size_t maxCells = static_cast<std::size_t>(gp.row) * static_cast<std::size_t>(gp.column);
  std::unordered_set<int> ids;
  for (pugi::xml_node e : blocks) {
    pugi::xml_attribute visible = e.attribute("IsVisible");
    if (!visible) return Fail("a cell lacks \"IsVisible\"");
    // Only the exact text "false" hides a cell. A hidden cell is dropped before its other
    // attributes are looked at, and it does not count towards the board's capacity.
    if (std::string_view(visible.value()) == "false") continue;
    if (gp.listOfPieces.size() >= maxCells) return Fail("more cells than the board holds");
    auto p = std::make_unique<Piece>();
    if (Status s = ReadCell(e, gp, *p); !s) return s;
    // Ids must be unique, but two cells with different ids may still name the same place; the
    // neighbour table below settles which one is found there.
    if (!ids.insert(p->pieceId).second) return Fail("cell id " + std::to_string(p->pieceId) + " is used twice");
    gp.minRowBorder = std::min(gp.minRowBorder, p->rowId);
    gp.maxRowBorder = std::max(gp.maxRowBorder, p->rowId);
    gp.minColBorder = std::min(gp.minColBorder, p->colId);
    gp.maxColBorder = std::max(gp.maxColBorder, p->colId);
    gp.listOfPieces.push_back(std::move(p));
  }

  // 2. Tray layout.
  if (pugi::xml_node scale = main.child("GroupScale")) {
    auto v = ParseFloat(scale.text().get());
    if (!v) return Fail("\"GroupScale\" is not a number");
    pugi::xml_node posP = main.child("GroupPos_P");
    pugi::xml_node posL = main.child("GroupPos_L");
    if (!posP || !posL) return Fail("\"GroupScale\" without \"GroupPos_P\" and \"GroupPos_L\"");
    gp.scaleValue = *v;
    gp.GroupPos_P = posP.text().get();
    gp.GroupPos_L = posL.text().get();
    gp.GroupPos_P_List = SplitKeepEmpty(gp.GroupPos_P, ';');
    gp.GroupPos_L_List = SplitKeepEmpty(gp.GroupPos_L, ';');
  }

  // 3. Turning.
  if (pugi::xml_node rotate = main.child("Rotate")) {
    auto v = ParseInt32(rotate.text().get());
    if (!v) return Fail("\"Rotate\" is not a whole number");
    gp.isRotateMode = *v;
    gp.offsetyPos = 0.7f;
    if (*v == 90) {
      gp.RotateAngles = kAngles90;
    } else if (*v == 45) {
      gp.RotateAngles = kAngles45;
    } else {
      // Other values keep the default angle list and offset, yet isRotateMode holds the number as
      // read. "Rotate" 30 therefore gives mode 30, offset 1.1 and the 45-degree list, and still
      // reads the angle lists below because the mode is not 0.
      gp.offsetyPos = 1.1f;
    }
  }
  if (gp.isRotateMode != 0) {
    if (pugi::xml_node rotP = main.child("GroupRotate_P")) {
      pugi::xml_node rotL = main.child("GroupRotate_L");
      if (!rotL) return Fail("\"GroupRotate_P\" without \"GroupRotate_L\"");
      gp.GroupRotate_P = rotP.text().get();
      gp.GroupRotate_L = rotL.text().get();
      gp.GroupRotate_P_List = SplitKeepEmpty(gp.GroupRotate_P, ';');
      gp.GroupRotate_L_List = SplitKeepEmpty(gp.GroupRotate_L, ';');
    }
  }

  // 4 and 5. Neighbour links and colour groups, in one pass over the cells.
  const int R = gp.row;
  const int C = gp.column;
  std::vector<Piece*> firstAt(static_cast<std::size_t>(R) * static_cast<std::size_t>(C), nullptr);
  for (auto& p : gp.listOfPieces) {
    Piece*& slot = firstAt[static_cast<std::size_t>(p->rowId) * C + p->colId];
    // The first cell in document order keeps a shared place. A later one stays in listOfPieces and
    // gets links of its own, but no neighbour links to it.
    if (!slot) slot = p.get();
  }
  auto at = [&](int r, int c) -> Piece* {
    if (r < 0 || r >= R || c < 0 || c >= C) return nullptr;
    return firstAt[static_cast<std::size_t>(r) * C + c];
  };
  // Decides whether a setter is called at all, apart from what it receives. From row 0 an upward
  // step gives -1, so the setter is skipped. From the last row R - 1 a downward step gives R,
  // which passes, and the setter is called with null because `at` finds nothing there. Columns
  // behave the same way.
  auto lookedUp = [&](int r, int c, int dr, int dc) {
    return (dr == 0 || (r + dr >= 0 && r + dr <= R + 1)) && (dc == 0 || (c + dc >= 0 && c + dc <= C + 1));
  };
  using Setter = void (Piece::*)(Piece*);
  struct Link {
    int dr, dc;
    Setter set;
  };
  static const Link kLinks[] = {
      {1, -1, &Piece::initLeftDownAdjacentBlock},   {1, 1, &Piece::initRightDownAdjacentBlock},
      {-1, -1, &Piece::initLeftUpperAdjacentBlock}, {-1, 1, &Piece::initRightUpperAdjacentBlock},
      {0, -1, &Piece::initLeftAdjacentBlock},       {0, 1, &Piece::initRightAdjacentBlock},
      {-1, 0, &Piece::initUpAdjacentBlock},         {1, 0, &Piece::initDownAdjacentBlock},
  };
  // Groups in order of first appearance; the set answers "seen before?" without walking the list per cell.
  std::unordered_set<std::string_view> seenGroups;
  for (auto& p : gp.listOfPieces) {
    const int r = p->rowId;
    const int c = p->colId;
    for (const Link& link : kLinks) {
      if (lookedUp(r, c, link.dr, link.dc)) ((*p).*link.set)(at(r + link.dr, c + link.dc));
    }
    // The set holds views into the pieces' own strings, which stay put because the pieces are
    // owned through pointers and are not changed in this loop. Keys "5", "2", "5" give the list
    // "5", "2", with one accuracy entry of -1 for each.
    if (!p->ColorGroup.empty() && seenGroups.insert(p->ColorGroup).second) {
      gp.totalNoOfGroup.push_back(p->ColorGroup);
      gp.GroupAccuracyList.push_back(-1);
    }
  }
  gp.totalGeneratedGroup = static_cast<int>(gp.totalNoOfGroup.size());

  const int groups = gp.totalGeneratedGroup;
  // These checks come last because they need the final group count. Lists that were not read are
  // empty and pass.
  if (Status s = CheckList(gp.GroupPos_P_List, true, groups, "GroupPos_P"); !s) return s;
  if (Status s = CheckList(gp.GroupPos_L_List, true, groups, "GroupPos_L"); !s) return s;
  if (Status s = CheckList(gp.GroupRotate_P_List, false, groups, "GroupRotate_P"); !s) return s;
  if (Status s = CheckList(gp.GroupRotate_L_List, false, groups, "GroupRotate_L"); !s) return s;
  return Status::Ok();
}

}  // namespace

std::optional<TrayListEntry> ParsePositionEntry(std::string_view entry) {
  std::string_view rest;
  auto group = ParseGroupPrefix(entry, rest);
  if (!group) return std::nullopt;
  std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view ytext = rest.substr(comma + 1);
  // Exactly one comma is allowed, unlike ParsePair, which drops extra parts. "Group_3:-120.5,40"
  // gives group 3, x -120.5 and y 40.
  if (ytext.find(',') != std::string_view::npos) return std::nullopt;
  auto x = ParseFloat(rest.substr(0, comma));
  auto y = ParseFloat(ytext);
  if (!x || !y) return std::nullopt;
  return TrayListEntry{*group, *x, *y};
}

std::optional<TrayListEntry> ParseAngleEntry(std::string_view entry) {
  std::string_view rest;
  auto group = ParseGroupPrefix(entry, rest);
  if (!group) return std::nullopt;
  auto angle = ParseFloat(rest);
  if (!angle) return std::nullopt;
  return TrayListEntry{*group, *angle, 0.0f};
}

Status ReadLevel(const pugi::xml_document& doc, GameplayLevelData& gp) {
  Reset(gp);
  Status s = ReadInto(doc, gp);
  if (!s) {
    // The second reset would clear the element as well, so it is carried across. It is null when
    // the document has no "Level-Main".
    pugi::xml_node keep = gp.LevelElement;
    Reset(gp);
    gp.LevelElement = keep;
  }
  return s;
}

Status ReadLevelText(std::string_view text, pugi::xml_document& doc, GameplayLevelData& gp) {
  if (text.size() > kMaxLevelTextBytes) {
    Reset(gp);
    return Fail("the text is larger than a level can be");
  }
  // The parser works on its own copy of the buffer, so `text` need not outlive this call. Loading
  // discards the tree that `doc` held before.
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    // ReadLevel is not reached on this path, so the reset happens here. It also drops a
    // LevelElement that pointed into the tree just discarded.
    Reset(gp);
    return Fail(std::string("not a readable XML document (") + parsed.description() + ")");
  }
  if (!XmlDocument::DepthWithin(doc, XmlDocument::kMaxDepth)) {
    Reset(gp);
    return Fail("elements nested deeper than a level can be");
  }
  return ReadLevel(doc, gp);
}

}  // namespace pel
