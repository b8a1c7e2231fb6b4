// Record form built and read through pugixml so escaping and entity handling stay in one place.
#include "platform/formats/xml_record.h"

#include "platform/base/numtext.h"

namespace pel {

// Builds and reads flat XML records, one child element per field under a named root. The writer
// appends elements to root_ as its methods are called, so call order is file order, and Finish
// prints the tree. The reader copies the element texts into a map by name during Parse, so the XML
// tree is not needed afterwards, and its read methods look values up there.
XmlRecordWriter::XmlRecordWriter(std::string_view rootName, bool namespaceDeclarations) {
  root_ = doc_.Doc().append_child(std::string(rootName).c_str());
  if (namespaceDeclarations) {
    root_.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root_.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  }
}

void XmlRecordWriter::Int(std::string_view name, std::int64_t value) { Text(name, std::string_view(FormatInt(value))); }

void XmlRecordWriter::Bool(std::string_view name, bool value) { Text(name, std::string_view(value ? "true" : "false")); }

void XmlRecordWriter::Text(std::string_view name, const std::optional<std::string>& value) {
  if (value) Text(name, std::string_view(*value));
}

void XmlRecordWriter::Text(std::string_view name, std::string_view value) {
  pugi::xml_node e = root_.append_child(std::string(name).c_str());
  // Empty text gets no text node, so a present but empty value becomes an empty element.
  if (!value.empty()) e.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
}

void XmlRecordWriter::TextList(std::string_view name, const std::vector<std::string>& items) {
  // The explicit string_view is needed: a std::string converts equally well to both Text
  // overloads, so a plain call would be ambiguous.
  for (const auto& item : items) Text(name, std::string_view(item));
}

std::string XmlRecordWriter::Finish() const { return doc_.ToTextWithDeclaration(); }

Result<XmlRecordReader> XmlRecordReader::Parse(std::string_view text, std::string_view rootName) {
  auto doc = XmlDocument::Parse(text);
  if (!doc) return Result<XmlRecordReader>::Fail(doc.error());
  pugi::xml_node root = doc->Root();
  if (rootName != root.name()) return Result<XmlRecordReader>::Fail("record: root element is not " + std::string(rootName));
  XmlRecordReader r;
  size_t count = 0;
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    if (++count > kMaxElements) return Result<XmlRecordReader>::Fail("record: too many elements");
    // Default parsing drops text that is only white space, so an indented nested element is still
    // the first child here.
    if (e.first_child() && e.first_child().type() == pugi::node_element)
      return Result<XmlRecordReader>::Fail(std::string("record: nested element in ") + e.name());
    // Repeats of a name collect in file order; ReadTextList takes them all, while the single-value
    // readers take the last.
    r.fields_[e.name()].push_back(e.text().get());
  }
  return r;
}

bool XmlRecordReader::Has(std::string_view name) const { return fields_.find(name) != fields_.end(); }

Status XmlRecordReader::ReadInt(std::string_view name, std::int32_t& value) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return Status::Ok();
  // A name enters the map together with a text, so back() has an element to return.
  auto v = ParseInt32(it->second.back());
  if (!v) return Status::Fail("record: " + std::string(name) + " is not an integer");
  value = *v;
  return Status::Ok();
}

Status XmlRecordReader::ReadBool(std::string_view name, bool& value) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return Status::Ok();
  // Trimming moves a view over the stored text and leaves the map unchanged.
  std::string_view s = it->second.back();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  if (s == "true" || s == "1") {
    value = true;
  } else if (s == "false" || s == "0") {
    value = false;
  } else {
    return Status::Fail("record: " + std::string(name) + " is not a boolean");
  }
  return Status::Ok();
}

void XmlRecordReader::ReadText(std::string_view name, std::string& value) const {
  auto it = fields_.find(name);
  if (it != fields_.end()) value = it->second.back();
}

void XmlRecordReader::ReadTextList(std::string_view name, std::vector<std::string>& items) const {
  auto it = fields_.find(name);
  // Replaces the caller's items rather than adding to them.
  if (it != fields_.end()) items = it->second;
}

}  // namespace pel
