// An XML document over pugixml: parse from text (order of elements and attributes kept, as pugixml keeps
// it), print indented UTF-8 without a declaration or with one. Input limits guard against huge inputs.
// Not responsible for schemas, DTDs or entities beyond the five predefined ones (pugixml never expands others).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/base/result.h"

namespace pel {

class XmlDocument {
 public:
  // Largest text accepted by Parse (bytes).
  static constexpr size_t kMaxTextSize = 16 * 1024 * 1024;
  // Deepest element nesting accepted by Parse (the root element is depth 1). The game's own files nest a
  // few levels; a deeper document is refused so that no walk over it (recursive or not) can exhaust the
  // stack.
  static constexpr size_t kMaxDepth = 128;

  // True when no element below `node` lies more than `maxDepth` levels below it (`node` itself is level
  // 0). Walks iteratively, so any depth is measured without recursion. For readers that parse with
  // pugixml directly.
  static bool DepthWithin(const pugi::xml_node& node, size_t maxDepth);

  XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  // Parses UTF-8 text (a UTF-8 byte-order mark is skipped). Fails on malformed XML, on a text without a root
  // element, on text above kMaxTextSize and on elements nested deeper than kMaxDepth.
  static Result<XmlDocument> Parse(std::string_view text);

  // The document element (empty node when none).
  pugi::xml_node Root() const;
  pugi::xml_document& Doc() { return *doc_; }
  const pugi::xml_document& Doc() const { return *doc_; }

  // Indented by two spaces, "\n" line ends, no XML declaration, no byte-order mark.
  std::string ToText() const;
  // The same, opened by `<?xml version="1.0" encoding="utf-8"?>`.
  std::string ToTextWithDeclaration() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace pel
