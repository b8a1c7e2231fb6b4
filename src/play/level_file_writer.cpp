// Level file writing: see level_file_writer.h.
#include "play/level_file_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/resources.h"

namespace pel {
namespace {

// Builds level XML by appending lines to one string between the two halves of a template.
// WriteLevelFile loads the shipped template and passes it to WriteLevelFileOn, which finds the
// insertion point and writes board values, cells and optional blocks; both signal failure with an
// empty string. ComputeGroupGeometry is a separate step that the writer does not call. A caller
// who needs group sizes and positions runs it before writing, with originalPosition already set.
std::string Pair(Vector2 v) { return FormatGeneral(v.x, 7) + "," + FormatGeneral(v.y, 7); }

// Each source character is handled once, so the "&" of an added "&lt;" is not escaped again.
// Apostrophes can stay because Attr puts values in double quotes.
void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

void Element(std::string& out, const char* name, const std::string& value) {
  out += "    <";
  out += name;
  out += ">";
  AppendEscaped(out, value);
  out += "</";
  out += name;
  out += ">\n";
}

void Attr(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}

}  // namespace

std::string WriteLevelFileOn(std::string_view tpl, const LevelFileContent& c) {
  // The elements go in as whole lines just before the line that closes "Level-Main".
  const std::size_t open = tpl.find("<Level-Main>");
  const std::size_t close = tpl.find("</Level-Main>");
  // The tags are matched as exact text, so an opening tag with attributes is not found. A second
  // opening tag is refused because the place to insert would be ambiguous.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      tpl.find("<Level-Main>", open + 1) != std::string_view::npos) {
    return {};
  }
  std::size_t lineStart = tpl.rfind('\n', close);
  // When both tags share one line, the newline found lies before the opening tag or does not
  // exist, so the insertion point becomes the closing tag itself. The line break added below then
  // separates the two.
  lineStart = (lineStart == std::string_view::npos || lineStart < open) ? close : lineStart + 1;
  std::string out;
  out.reserve(tpl.size() + 256 + c.cells.size() * 260);
  out.append(tpl.substr(0, lineStart));
  if (out.back() != '\n') out += '\n';
  Element(out, "Row", FormatInt(c.Row));
  Element(out, "Column", FormatInt(c.Column));
  Element(out, "Rotate", FormatInt(c.Rotate));
  for (const Piece& p : c.cells) {
    out += "    <BlockData";
    Attr(out, "BlockId", FormatInt(p.pieceId));
    Attr(out, "RowId", FormatInt(p.rowId));
    Attr(out, "ColId", FormatInt(p.colId));
    Attr(out, "IsVisible", p.isVisible ? "true" : "false");
    Attr(out, "VisibleNo", p.VisibleNo);
    Attr(out, "spriteNo", FormatInt(p.spriteNo));
    Attr(out, "ColorGroup", p.ColorGroup);
    Attr(out, "isMetal", p.isMetal ? "true" : "false");
    Attr(out, "InGroupPosition", Pair(p.inGroupPosition));
    Attr(out, "GroupSize", Pair(p.groupSize));
    Attr(out, "OriginalPosition", Pair(p.originalPosition));
    out += " />\n";
  }
  if (c.hasTrayLayout) {
    // The reader rejects a scale without both position lists, so the three are written together.
    Element(out, "GroupScale", FormatFloat(c.GroupScale));
    Element(out, "GroupPos_P", c.GroupPos_P);
    Element(out, "GroupPos_L", c.GroupPos_L);
  }
  if (c.hasRotateLists) {
    Element(out, "GroupRotate_P", c.GroupRotate_P);
    Element(out, "GroupRotate_L", c.GroupRotate_L);
  }
  if (!c.blockPriority.empty()) {
    out += "    <BlockPriority>\n";
    for (const BlockPriority& b : c.blockPriority) {
      out += "      <Block";
      Attr(out, "BlockId", FormatInt(b.blockId));
      Attr(out, "Percentage", FormatInt(b.blockPercentage));
      out += " />\n";
    }
    out += "    </BlockPriority>\n";
  }
  out.append(tpl.substr(lineStart));
  return out;
}

std::string WriteLevelFile(const LevelFileContent& c) {
  std::optional<TextAsset> tpl = Resources::LoadText(kLevelTemplateResource);
  std::string out = tpl ? WriteLevelFileOn(tpl->text, c) : std::string();
  // A finished text holds at least the template's tags, so empty can only mean that no usable
  // template was found.
  if (out.empty()) {
    static bool logged = false;
    if (!logged) LogError("level file", "the shipped \"Level-Template\" is missing or has no \"Level-Main\"");
    logged = true;
  }
  return out;
}

Vector2 SquareCentre(int rows, int squaresPerRow, int row, int square) {
  // Rows run downward while y grows upward. With 3 rows of 4 squares, row 0, square 0 is at (-150,
  // 100) and row 2, square 3 at (150, -100).
  return Vector2{100.0f * square - 50.0f * (squaresPerRow - 1), 50.0f * (rows - 1) - 100.0f * row};
}

void ComputeGroupGeometry(std::vector<Piece>& cells, float width, float height) {
  struct Box {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  };
  auto member = [](const Piece& p) { return p.isVisible && !p.isMetal && !p.VisibleNo.empty() && !p.ColorGroup.empty(); };
  std::map<std::string, Box> boxes;
  for (const Piece& p : cells) {
    if (!member(p)) continue;
    Box& b = boxes[p.ColorGroup];
    b.minX = std::min(b.minX, p.originalPosition.x);
    b.minY = std::min(b.minY, p.originalPosition.y);
    b.maxX = std::max(b.maxX, p.originalPosition.x);
    b.maxY = std::max(b.maxY, p.originalPosition.y);
  }
  // Needs a second pass, because a group's box is complete only after all its members have been
  // seen.
  for (Piece& p : cells) {
    if (!member(p)) continue;
    const Box& b = boxes[p.ColorGroup];
    // The box spans square centres, so one square's width and height are added. Centres at x 50
    // and 150 with width 100 give a size of 200 and in-group positions of -50 and 50.
    p.groupSize = Vector2{std::fabs(b.maxX - b.minX) + width, std::fabs(b.maxY - b.minY) + height};
    p.inGroupPosition = Vector2{p.originalPosition.x - (b.minX + b.maxX) * 0.5f,
                                p.originalPosition.y - (b.minY + b.maxY) * 0.5f};
  }
}

}  // namespace pel
