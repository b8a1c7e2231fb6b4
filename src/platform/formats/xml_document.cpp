// pugixml set-up shared by every document: parse flags and the writer.
#include "platform/formats/xml_document.h"

#include <sstream>

namespace pel {
namespace {

// Loads XML text into a pugixml tree and prints it back as indented UTF-8. Parse checks the size
// before loading and the depth after it, then strips declaration nodes. Both print methods go
// through Print, which collects the output in this writer and puts a fixed declaration in front
// when asked.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string Print(const pugi::xml_document& doc, bool declaration) {
  StringWriter w;
  // Keeps pugixml from adding a declaration of its own beside the fixed line below.
  unsigned flags = pugi::format_indent | pugi::format_no_declaration;
  if (declaration) w.out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  doc.save(w, "  ", flags, pugi::encoding_utf8);
  // pugixml ends the last element with a line end; the files end right after the root's end tag.
  while (!w.out.empty() && w.out.back() == '\n') w.out.pop_back();
  return std::move(w.out);
}

}  // namespace

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// The tree stays at its heap address in a move, so node handles into it remain valid. The
// moved-from object holds no tree and must not be asked for its root or text.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

Result<XmlDocument> XmlDocument::Parse(std::string_view text) {
  if (text.size() > kMaxTextSize) return Result<XmlDocument>::Fail("xml text too large");
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  XmlDocument d;
  const unsigned flags = pugi::parse_default | pugi::parse_declaration;
  pugi::xml_parse_result r = d.doc_->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!r) return Result<XmlDocument>::Fail(std::string("xml: ") + r.description() + " at " + std::to_string(r.offset));
  if (!d.doc_->document_element()) return Result<XmlDocument>::Fail("xml: no root element");
  if (!DepthWithin(*d.doc_, kMaxDepth))
    return Result<XmlDocument>::Fail("xml: elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
  // A parsed declaration is dropped: the document is printed with or without one on request.
  for (pugi::xml_node n = d.doc_->first_child(); n;) {
    // Taken before the removal, because a removed node can no longer lead to its sibling.
    pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_declaration) d.doc_->remove_child(n);
    n = next;
  }
  return d;
}

// Goes down to a first child where there is one, otherwise climbs until a node has a next sibling,
// adjusting depth on the way. Text nodes are not held to the limit: with maxDepth 1, a root
// holding text passes and a root holding a child element fails.
bool XmlDocument::DepthWithin(const pugi::xml_node& node, size_t maxDepth) {
  size_t depth = 0;
  pugi::xml_node n = node.first_child();
  if (n) depth = 1;
  while (n && n != node) {
    if (n.type() == pugi::node_element && depth > maxDepth) return false;
    if (n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    while (n != node && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == node) break;
    n = n.next_sibling();
  }
  return true;
}

pugi::xml_node XmlDocument::Root() const { return doc_->document_element(); }

std::string XmlDocument::ToText() const { return Print(*doc_, false); }
std::string XmlDocument::ToTextWithDeclaration() const { return Print(*doc_, true); }

}  // namespace pel
