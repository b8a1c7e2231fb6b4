// The object-to-XML record form of the game's saved records: an XML declaration, one root element (by
// default with the two schema-instance namespace declarations), one child element per field in the order
// written, list items as repeated elements without a wrapper. Reader and writer of that form only; which
// fields a record has is the record's own business.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/formats/xml_document.h"

namespace pel {

class XmlRecordWriter {
 public:
  explicit XmlRecordWriter(std::string_view rootName, bool namespaceDeclarations = true);

  void Int(std::string_view name, std::int64_t value);
  void Bool(std::string_view name, bool value);  // "true" / "false"
  // An absent text writes no element.
  void Text(std::string_view name, const std::optional<std::string>& value);
  void Text(std::string_view name, std::string_view value);
  void TextList(std::string_view name, const std::vector<std::string>& items);

  // The whole text, declaration first, indented by two spaces, no trailing line end.
  std::string Finish() const;

 private:
  XmlDocument doc_;
  pugi::xml_node root_;
};

class XmlRecordReader {
 public:
  // Largest number of child elements accepted.
  static constexpr size_t kMaxElements = 100'000;

  // Fails when the text does not parse or its root element is not `rootName`. Namespace declarations on the
  // root are accepted and ignored; unknown elements are ignored.
  static Result<XmlRecordReader> Parse(std::string_view text, std::string_view rootName);

  bool Has(std::string_view name) const;
  // Each reader leaves `value` unchanged when the element is missing and fails when it is present but
  // malformed (integers: optional white space and sign, decimal digits, in range; booleans: "true",
  // "false", "1", "0").
  Status ReadInt(std::string_view name, std::int32_t& value) const;
  Status ReadBool(std::string_view name, bool& value) const;
  void ReadText(std::string_view name, std::string& value) const;
  // The list becomes the texts of every element of that name, in order (unchanged when there is none).
  void ReadTextList(std::string_view name, std::vector<std::string>& items) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> fields_;
};

}  // namespace pel
