// Relay values: integer and number views, the en-US text form, and the ordered table's set and merge.
#include "platform/relay/relay_value.h"

#include <algorithm>

#include "platform/base/numtext.h"

namespace pel {

std::optional<std::int64_t> RelayValue::AsInteger() const {
  // kind() is the variant's index, so the order of Kind must match the order of the types in
  // Storage, or std::get throws here.
  switch (kind()) {
    case Kind::Byte: return std::get<std::uint8_t>(v_);
    case Kind::Int: return std::get<std::int32_t>(v_);
    case Kind::Long: return std::get<std::int64_t>(v_);
    default: return std::nullopt;
  }
}

std::optional<double> RelayValue::AsNumber() const {
  // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
  if (auto i = AsInteger()) return static_cast<double>(*i);
  if (kind() == Kind::Float) return std::get<float>(v_);
  if (kind() == Kind::Double) return std::get<double>(v_);
  return std::nullopt;
}

std::string RelayValue::ToText() const {
  switch (kind()) {
    case Kind::Null: return "";
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Byte:
    case Kind::Int:
    // AsInteger has a value for exactly these three kinds, so the dereference never meets an empty
    // optional.
    case Kind::Long: return FormatInt(*AsInteger());
    case Kind::Float: return FormatFloat(std::get<float>(v_));
    case Kind::Double: return FormatDouble(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Bytes: return "System.Byte[]";
  }
  return "";
}

std::size_t RelayValue::ApproxSize() const {
  if (const auto* t = AsText()) return t->size() + 5;
  if (const auto* b = AsBytes()) return b->size() + 5;
  return 9;
}

void RelayTable::Set(std::string_view key, RelayValue value) {
  for (Entry& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  // A null value is stored like any other here; only Merge treats null as removal.
  entries_.emplace_back(std::string(key), std::move(value));
}

const RelayValue* RelayTable::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

bool RelayTable::Remove(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  // Erasing shifts later entries down and keeps their order; a key set again afterwards goes to
  // the end.
  entries_.erase(it);
  return true;
}

void RelayTable::Merge(const RelayTable& changes) {
  // `changes` must be a different table, because Remove would erase from the vector being walked.
  for (const Entry& e : changes.entries_) {
    if (e.second.isNull())
      Remove(e.first);
    else
      Set(e.first, e.second);
  }
}

std::size_t RelayTable::ApproxSize() const {
  std::size_t n = 1;
  // A table holding only "hp" with an Int counts 1 + 2 + 1 + 9 = 13.
  for (const Entry& e : entries_) n += e.first.size() + 1 + e.second.ApproxSize();
  return n;
}

}  // namespace pel
