// The editor's level files: see editor_level_file.h.
#include "editor/files/editor_level_file.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "editor/board/board_groups.h"
#include "platform/base/numtext.h"
#include "platform/storage/files.h"
#include "play/level_file_reader.h"
#include "play/level_validator.h"

namespace pel::editor {
namespace {

// Converts between the editor's board and level XML files, and trims a board to its occupied part.
// A save refreshes metal and groups, gathers the board into a LevelFileContent, writes that as
// text, validates the text and only then touches the disk. A load parses the whole file into a
// ReadLevel first, so a malformed file cannot leave half-replaced cells on the board. Saving under
// "save as" works on a trimmed copy and reloads the result. The tray layout can also be put into
// an existing file without going through the board's cells. Refusals are reported through the
// board's message or a failed Status.
LevelValidationOptions EditorChecks() {
  LevelValidationOptions o;
  o.cellPad = kEditorCellPad;
  return o;
}

// Takes the first two numbers and ignores whatever follows a second comma: "3,4,5" gives (3, 4).
// Text without a comma, or with either number unreadable, gives none.
std::optional<Vector2> ParsePairFloat(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  rest = rest.substr(0, rest.find(','));
  auto x = ParseFloat(text.substr(0, comma));
  auto y = ParseFloat(rest);
  if (!x || !y) return std::nullopt;
  return Vector2{*x, *y};
}

std::optional<bool> ParseBoolText(std::string_view t) {
  std::string lower(t);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// Walks depth first in document order and also looks inside each match, so cells are found at
// whatever depth they are nested under the given node.
void CollectBlockData(pugi::xml_node n, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    if (std::string_view(c.name()) == "BlockData") out.push_back(c);
    CollectBlockData(c, out);
  }
}

// Everything a load takes from a file, read whole before the board is touched.
struct ReadLevel {
  int row = 0, column = 0, rotate = 0;
  // Either empty, when the file has no cells, or exactly row * column entries with the half-cell
  // of id n at index n - 1.
  std::vector<EditorHalf> halves;
  // These tell a value found in the file from a default, so that the load overwrites only what the
  // file really gives.
  bool hasScale = false, hasPos = false, hasRotate = false;
  float scale = 0.7f;
  std::string posP, posL, rotP, rotL;
  std::vector<BlockPriority> priorities;
};

// Stops at the first problem and returns a message for it. It works on its own ReadLevel alone, so
// the caller can drop a failed result without undoing anything.
Result<ReadLevel> ReadEditorLevel(const std::string& text) {
  using R = Result<ReadLevel>;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return R::Fail("the file is no XML document");
  // The root element's name is not checked, only that it has this child. pugixml returns null
  // nodes for missing children, so the chain also works on a document without a root.
  pugi::xml_node main = doc.document_element().child("Level-Main");
  if (!main) return R::Fail("the file has no \"Level-Main\"");
  ReadLevel out;
  auto rows = ParseInt32(main.child("Row").text().get());
  auto cols = ParseInt32(main.child("Column").text().get());
  if (!main.child("Row") || !main.child("Column") || !rows || !cols) return R::Fail("\"Row\" or \"Column\" is missing or no number");
  // Columns count half-cells, two to a square, hence the even number and the limit of twice
  // kMaxSquares.
  if (*rows < 1 || *rows > kMaxRows || *cols < 2 || *cols > 2 * kMaxSquares || *cols % 2 != 0) {
    return R::Fail("the board size " + std::to_string(*rows) + " x " + std::to_string(*cols) + " is not one the editor makes");
  }
  out.row = *rows;
  out.column = *cols;
  if (pugi::xml_node rot = main.child("Rotate")) {
    auto v = ParseInt32(rot.text().get());
    // An unreadable angle, or one other than 45 and 90, does not fail the load; the level is then
    // read as one without rotation.
    out.rotate = v && (*v == 45 || *v == 90) ? *v : 0;
  }
  std::vector<pugi::xml_node> blocks;
  CollectBlockData(main, blocks);
  // One slot per place, indexed by id - 1. An occupied slot reveals a cell given twice, and an
  // empty one a place the file leaves out.
  std::vector<std::optional<EditorHalf>> places(static_cast<std::size_t>(out.row * out.column));
  for (pugi::xml_node e : blocks) {
    for (const char* a : {"BlockId", "RowId", "ColId", "IsVisible", "VisibleNo", "OriginalPosition"}) {
      if (!e.attribute(a)) return R::Fail(std::string("a cell lacks \"") + a + "\"");
    }
    EditorHalf h;
    Piece& p = h.piece;
    auto id = ParseInt32(e.attribute("BlockId").value());
    auto r = ParseInt32(e.attribute("RowId").value());
    auto c = ParseInt32(e.attribute("ColId").value());
    auto vis = ParseBoolText(e.attribute("IsVisible").value());
    if (!id || !r || !c || !vis) return R::Fail("a cell has an unreadable id, row, column or visibility");
    // The id must follow from the place. With 8 columns, row 2 and column 3 need 2 * 8 + 3 + 1 =
    // 20. Row and column are range-checked first, which also keeps the slot index id - 1 within
    // the list.
    if (*r < 0 || *r >= out.row || *c < 0 || *c >= out.column || *id != *r * out.column + *c + 1) {
      return R::Fail("cell " + std::to_string(*id) + " does not carry the id of a place on the board");
    }
    p.pieceId = *id;
    p.rowId = *r;
    p.colId = *c;
    p.isVisible = *vis;
    p.VisibleNo = e.attribute("VisibleNo").value();
    if (!(p.VisibleNo.empty() || p.VisibleNo == "0" || p.VisibleNo == "1" || p.VisibleNo == "2" || p.VisibleNo == "3")) {
      return R::Fail("cell " + std::to_string(*id) + " shows no known triangle");
    }
    p.ColorGroup = e.attribute("ColorGroup").value();
    if (pugi::xml_attribute m = e.attribute("isMetal")) {
      auto v = ParseBoolText(m.value());
      if (!v) return R::Fail("cell " + std::to_string(*id) + " has an unreadable \"isMetal\"");
      // In the file metal is a flag, while on the board it is a group key, so the key replaces
      // whatever ColorGroup the cell carried. ContentOf makes the reverse change on saving.
      if (*v) {
        p.isMetal = true;
        p.ColorGroup = kMetalGroupKey;
      }
    }
    if (pugi::xml_attribute sp = e.attribute("spriteNo")) {
      auto v = ParseInt32(sp.value());
      if (!v) return R::Fail("cell " + std::to_string(*id) + " has an unreadable \"spriteNo\"");
      p.spriteNo = *v;
    }
    // The group position is optional, but once present it needs a readable GroupSize as well; the
    // two are taken together or the load fails.
    if (pugi::xml_attribute ig = e.attribute("InGroupPosition")) {
      auto a = ParsePairFloat(ig.value());
      auto s = ParsePairFloat(e.attribute("GroupSize").value());
      if (!a || !s) return R::Fail("cell " + std::to_string(*id) + " has an unreadable group position or size");
      p.inGroupPosition = *a;
      p.groupSize = *s;
    }
    auto pos = ParsePairFloat(e.attribute("OriginalPosition").value());
    if (!pos) return R::Fail("cell " + std::to_string(*id) + " has an unreadable position");
    p.originalPosition = *pos;
    auto& slot = places[static_cast<std::size_t>(*id - 1)];
    if (slot) return R::Fail("cell " + std::to_string(*id) + " is given twice");
    slot = std::move(h);
  }
  // A file without cells leaves halves empty, and its tray and rotation texts are not read; its
  // block priorities still are.
  if (!blocks.empty()) {
    // Places the file leaves out (levels made by the generator hold only their shown cells) are
    // hidden half-cells, so that every place has its half-cell and a half-cell's list position is
    // its id - 1.
    for (int i = 0; i < out.row * out.column; ++i) {
      auto& slot = places[static_cast<std::size_t>(i)];
      if (!slot) {
        EditorHalf h;
        h.piece.pieceId = i + 1;
        // The inverse of the id rule above: with 8 columns, i = 19 gives row 2, column 3 and id
        // 20.
        h.piece.rowId = i / out.column;
        h.piece.colId = i % out.column;
        h.piece.isVisible = false;
        h.piece.originalPosition = HalfPosition(out.row, out.column, h.piece.rowId, h.piece.colId);
        slot = std::move(h);
      }
      out.halves.push_back(std::move(*slot));
    }
    if (pugi::xml_node sc = main.child("GroupScale")) {
      auto v = ParseFloat(sc.text().get());
      // A scale outside the range above 0 up to 10 is ignored, not refused, and the position texts
      // below are still read.
      if (v && *v > 0.0f && *v <= 10.0f) {
        out.hasScale = true;
        out.scale = *v;
      }
      // Positions are looked for only when the file has a GroupScale element, and the portrait
      // text decides whether both are taken.
      if (main.child("GroupPos_P")) {
        out.hasPos = true;
        out.posP = main.child("GroupPos_P").text().get();
        out.posL = main.child("GroupPos_L").text().get();
      }
    }
    if (main.child("GroupRotate_P")) {
      out.hasRotate = true;
      out.rotP = main.child("GroupRotate_P").text().get();
      out.rotL = main.child("GroupRotate_L").text().get();
    }
  }
  if (pugi::xml_node pri = main.child("BlockPriority")) {
    for (pugi::xml_node blk : pri.children("Block")) {
      auto id = ParseInt32(blk.attribute("BlockId").value());
      auto pc = ParseInt32(blk.attribute("Percentage").value());
      if (!id || !pc || *pc < 0 || *pc > 100) return R::Fail("a block priority is unreadable or out of range");
      out.priorities.push_back({*id, *pc});
    }
  }
  return out;
}

// Puts the reason in the board's message and returns an outcome that says nothing was written, so
// each check in the save can end in one return.
SaveOutcome Stop(EditorBoard& b, std::string why) {
  b.message = "Not saved: " + std::move(why);
  return {};
}

}  // namespace

// The type's folder text already ends in its slash: base "data", folder "Levels/", number 12 and
// file type "_h" give "data/Levels/12_h.xml".
std::string LevelFilePath(std::string_view base, LevelType type, int levelNo, std::string_view fileType) {
  return std::string(base) + "/" + std::string(LevelTypeFolder(type)) + std::to_string(levelNo) + std::string(fileType) + ".xml";
}

// Checks both directions: an entry for a group outside 0 to groups - 1 fails at once, and a group
// without an entry fails at the end. With three groups, entries for 0 and 2 leave named[1] false.
// A group named twice is accepted.
bool LayoutNamesEveryGroup(std::string_view text, bool positions, int groups) {
  std::vector<bool> named(static_cast<std::size_t>(std::max(groups, 0)), false);
  std::size_t start = 0;
  // The bound includes text.size(), so a text ending in ";" has one more, empty entry that is
  // parsed like the others.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    auto e = positions ? ParsePositionEntry(entry) : ParseAngleEntry(entry);
    if (!e || e->group < 0 || e->group >= groups) return false;
    named[static_cast<std::size_t>(e->group)] = true;
    start = end + 1;
  }
  return std::all_of(named.begin(), named.end(), [](bool v) { return v; });
}

// Works on copies of the pieces, so turning the metal key back into the isMetal flag and an empty
// group leaves the board itself unchanged.
LevelFileContent ContentOf(const EditorBoard& b) {
  LevelFileContent c;
  c.Row = b.profile.row;
  c.Column = b.profile.column;
  c.Rotate = b.profile.isRotateMode;
  c.cells.reserve(b.listOfPieces.size());
  for (const EditorHalf& h : b.listOfPieces) {
    Piece p = h.piece;
    const bool metal = p.ColorGroup == kMetalGroupKey;
    p.isMetal = metal;
    if (metal) p.ColorGroup.clear();
    c.cells.push_back(std::move(p));
  }
  const int groups = static_cast<int>(b.totalNoOfGroup.size());
  // Layout texts that do not name every current group (the groups changed since the tray was laid
  // out) would place pieces the game cannot find: they are left out.
  if (!b.GroupPos_P.empty() && LayoutNamesEveryGroup(b.GroupPos_P, true, groups) &&
      LayoutNamesEveryGroup(b.GroupPos_L, true, groups)) {
    c.hasTrayLayout = true;
    c.GroupScale = b.groupHolderScale;
    c.GroupPos_P = b.GroupPos_P;
    c.GroupPos_L = b.GroupPos_L;
  }
  // Judged apart from the tray positions, so a file can carry either layout without the other.
  // Portrait and landscape must both be complete.
  if (!b.GroupRotate_P.empty() && LayoutNamesEveryGroup(b.GroupRotate_P, false, groups) &&
      LayoutNamesEveryGroup(b.GroupRotate_L, false, groups)) {
    c.hasRotateLists = true;
    c.GroupRotate_P = b.GroupRotate_P;
    c.GroupRotate_L = b.GroupRotate_L;
  }
  c.blockPriority = b.priorityBlocks;
  return c;
}

SaveOutcome OnSaveButtonPressed(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder) {
  // Metal and groups are brought up to date before ContentOf, which compares the layout texts with
  // the current number of groups. Both calls change the board even when a later check refuses the
  // save.
  NormaliseMetal(b);
  OnGroupGenerate(b);
  auto n = ParseInt32(levelNumberText);
  if (!n || *n <= 0) return Stop(b, "the level number is not above 0");
  if (!Files::DirectoryExists(std::string(baseFolder))) return Stop(b, "the folder " + std::string(baseFolder) + " does not exist");
  if (b.listOfPieces.empty()) return Stop(b, "the board is empty");
  const LevelFileContent content = ContentOf(b);
  const std::string text = WriteLevelFile(content);
  if (text.empty()) return Stop(b, "the level template is missing");
  // The finished text is validated before a folder or file is made, so a level that fails the
  // checks leaves an existing file as it was.
  if (Status s = ValidateLevelText(text, EditorChecks()); !s) return Stop(b, s.error());
  const std::string path = LevelFilePath(baseFolder, b.levelType, *n, b.fileType);
  // Everything before the last slash, which includes the level type's folder; only the base folder
  // has to exist beforehand.
  const std::string folder = path.substr(0, path.rfind('/'));
  if (Status s = Files::CreateDirectory(folder); !s) return Stop(b, s.error());
  if (Status s = Files::WriteAtomic(path, text, false); !s) return Stop(b, s.error());
  std::string note;
  if (!b.GroupPos_P.empty() && !content.hasTrayLayout) note = " (tray layout left out: it does not name every group)";
  b.message = path + "  file saved" + note;
  return {true, path};
}

LoadOutcome OnLoadButtonPressed(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder) {
  // Emptied first, so that texts of the former board cannot remain beside a loaded level that has
  // none.
  b.GroupPos_P.clear();
  b.GroupPos_L.clear();
  b.GroupRotate_P.clear();
  b.GroupRotate_L.clear();
  auto n = ParseInt32(levelNumberText);
  if (!n || *n < 1) {
    b.message = "Please enter valid level no.";
    return {};
  }
  const std::string p = std::string(LevelTypeFolder(b.levelType)) + std::to_string(*n);
  // When both files exist the "_h" one is taken. The suffix found is stored in b.fileType, so a
  // later save goes back to the same file.
  std::string path = std::string(baseFolder) + "/" + p + "_h.xml";
  std::string fileType = "_h";
  if (!Files::FileExists(path)) {
    path = std::string(baseFolder) + "/" + p + ".xml";
    fileType.clear();
  }
  std::optional<std::string> text = Files::ReadText(path);
  if (!text) {
    b.message = p + ".xml File doesn't exist";
    return {};
  }
  Result<ReadLevel> read = ReadEditorLevel(*text);
  if (!read) {
    b.message = "Not loaded: " + path + ": " + read.error();
    return {};
  }
  // From here on nothing can refuse the load; the file has been read whole and the board is now
  // replaced.
  ReadLevel& r = *read;
  b.fileType = fileType;
  b.currentLevelNo = *n;
  ResetGrid(b, false);
  b.message = "Reading " + p + " Level";
  b.profile.row = r.row;
  b.profile.column = r.column;
  b.profile.isRotateMode = r.rotate;
  // Both toggles come from the one angle, so at most one is on, and neither for 0.
  b.tgl_isRotateMode = r.rotate == 45;
  b.tgl_isRotateMode90 = r.rotate == 90;
  b.listOfPieces = std::move(r.halves);
  // Without a usable scale in the file the board keeps the one it has.
  if (r.hasScale) b.groupHolderScale = r.scale;
  if (r.hasPos) {
    b.GroupPos_P = r.posP;
    b.GroupPos_L = r.posL;
  }
  if (r.hasRotate) {
    b.GroupRotate_P = r.rotP;
    b.GroupRotate_L = r.rotL;
  }
  for (const BlockPriority& bp : r.priorities) {
    b.priorityBlocks.push_back(bp);
    // The total is a running sum that must grow with the list: priorities of 30 and 45 add 75.
    b.totalPercentage += bp.blockPercentage;
  }
  if (b.listOfPieces.empty()) return {true, path};
  LoadGridFromXML(b);
  SetScalePropertyOfBoard(b);
  return {true, path};
}

// Works in two stages: the contents are shifted up and left within the old grid, then the empty
// rows and columns at the far ends are counted and cut off. In a grid of 6 rows with pieces in
// rows 2 and 3, r0 is 2, the pieces move to rows 0 and 1, rb becomes 4 and 2 rows remain.
void TrimBoard(EditorBoard& b) {
  LevelProfile& pr = b.profile;
  auto occupied = [&](int r, int c) {
    EditorHalf* h = b.At(r, c);
    return h && h->piece.isVisible;
  };
  // Moves only what a place shows. Id, row, column and position belong to the place and stay. The
  // source is emptied, since it would otherwise show the same content a second time.
  auto move = [&](EditorHalf& to, EditorHalf& from) {
    to.piece.isVisible = from.piece.isVisible;
    to.piece.VisibleNo = from.piece.VisibleNo;
    to.piece.spriteNo = from.piece.spriteNo;
    to.piece.ColorGroup = from.piece.ColorGroup;
    to.piece.inGroupPosition = from.piece.inGroupPosition;
    to.piece.groupSize = from.piece.groupSize;
    from.piece.isVisible = false;
    from.piece.isMetal = false;
    from.piece.VisibleNo.clear();
    from.piece.spriteNo = 0;
    from.piece.ColorGroup.clear();
    from.piece.inGroupPosition = {};
    from.piece.groupSize = {};
  };
  int r0 = 0, c0 = 0;
  bool found = false;
  for (int r = 0; r < pr.row && !found; ++r) {
    for (int c = 0; c < pr.column; ++c) found = found || occupied(r, c);
    if (!found) ++r0;
  }
  // On a board without visible cells the loop counts every row; 0 skips the pointless shift.
  if (!found) r0 = 0;
  found = false;
  for (int c = 0; c < pr.column && !found; ++c) {
    for (int r = 0; r < pr.row; ++r) found = found || occupied(r, c);
    if (!found) ++c0;
  }
  if (!found) c0 = 0;
  // The guard matters: with r0 at 0 source and target would be the same half-cell, and move would
  // erase it. Going upwards through the rows means that each target has already been moved out or
  // lay in an empty leading row.
  if (r0 > 0) {
    for (int i = r0; i < pr.row; ++i) {
      for (int j = 0; j < pr.column; ++j) {
        EditorHalf* to = b.At(i - r0, j);
        EditorHalf* from = b.At(i, j);
        if (to && from) move(*to, *from);
      }
    }
  }
  // Columns are dropped in pairs so that a square's two halves stay together: three empty leading
  // columns shift the board by only two, and even columns stay even.
  if (c0 % 2 == 1) --c0;
  if (c0 > 0) {
    for (int i = 0; i < pr.row; ++i) {
      for (int j = c0; j < pr.column; ++j) {
        EditorHalf* to = b.At(i, j - c0);
        EditorHalf* from = b.At(i, j);
        if (to && from) move(*to, *from);
      }
    }
  }
  // Counted after the shifts, so the places they vacated are included. A shift therefore always
  // leads to the cut below.
  int rb = 0, cb = 0;
  for (int r = pr.row - 1; r >= 0; --r) {
    bool any = false;
    for (int c = 0; c < pr.column; ++c) any = any || occupied(r, c);
    if (any) break;
    ++rb;
  }
  for (int c = pr.column - 1; c >= 0; --c) {
    bool any = false;
    for (int r = 0; r < pr.row; ++r) any = any || occupied(r, c);
    if (any) break;
    ++cb;
  }
  // Rounded down to a pair as well, which keeps the column count even, as ReadEditorLevel demands.
  if (cb % 2 == 1) --cb;
  if (rb > 0 || cb > 0) {
    // The new size is stored before the grid is reset and rebuilt, because those calls receive it
    // through the board's profile.
    pr.row -= rb;
    pr.column -= cb;
    ResetGrid(b, true);
    SetScalePropertyOfBoard(b);
    CreateSquareGrid(b, true);
  }
}

SaveOutcome OnSaveAS(EditorBoard& b, std::string_view levelNumberText, std::string_view baseFolder) {
  // Trimming and saving are tried on a copy; if the save is refused, the caller's board gets the
  // message and is otherwise untouched.
  EditorBoard trimmed = b;
  TrimBoard(trimmed);
  SaveOutcome saved = OnSaveButtonPressed(trimmed, levelNumberText, baseFolder);
  if (!saved.written) {
    b.message = trimmed.message;
    return saved;
  }
  b = std::move(trimmed);
  // The reload sets a message of its own, so the save's message is kept here and put back
  // afterwards.
  const std::string message = b.message;
  OnLoadButtonPressed(b, levelNumberText, baseFolder);
  b.message = message;
  return saved;
}

// Edits the parsed file in place: the five layout elements are set and the other elements are kept
// as they were read. The scale comes from the argument, not from the board. XML comments are lost,
// as pugixml's default parsing drops them.
Status SaveTrayLayoutToFile(const std::string& path, float groupHolderScale, const EditorBoard& b) {
  std::optional<std::string> text = Files::ReadText(path);
  if (!text) return Status::Fail("no level file at " + path);
  pugi::xml_document doc;
  if (!doc.load_buffer(text->data(), text->size())) return Status::Fail("the level file is no XML document");
  pugi::xml_node main = doc.document_element().child("Level-Main");
  if (!main) return Status::Fail("the level file has no \"Level-Main\"");
  auto set = [&](const char* name, const std::string& value) {
    // An existing element gets new text, and a missing one is added at the end of "Level-Main", so
    // repeated saves do not pile up duplicates.
    pugi::xml_node n = main.child(name);
    if (!n) n = main.append_child(name);
    n.text().set(value.c_str());
  };
  set("GroupScale", FormatFloat(groupHolderScale));
  set("GroupPos_P", b.GroupPos_P);
  set("GroupPos_L", b.GroupPos_L);
  set("GroupRotate_P", b.GroupRotate_P);
  set("GroupRotate_L", b.GroupRotate_L);
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string edited = out.str();
  // The whole edited text must pass the same checks as a normal save; on failure the file on disk
  // stays as it was.
  if (Status s = ValidateLevelText(edited, EditorChecks()); !s) return s;
  return Files::WriteAtomic(path, edited, false);
}

}  // namespace pel::editor
