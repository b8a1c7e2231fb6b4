// The typed values and ordered tables the relay carries: room properties, player properties and call
// parameters. A table keeps its keys in the order they were first set, so readers that walk it see the
// same order on every device. Not responsible for any wire form (see colyseus_protocol.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pel {

struct RelayBytes {
  std::vector<std::uint8_t> data;
  friend bool operator==(const RelayBytes&, const RelayBytes&) = default;
};

// null | bool | byte | 32-bit int | 64-bit int | float | double | text | bytes.
class RelayValue {
 public:
  enum class Kind { Null, Bool, Byte, Int, Long, Float, Double, Text, Bytes };
  using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, std::int64_t, float, double,
                               std::string, RelayBytes>;

  RelayValue() = default;
  static RelayValue Bool(bool v) { return RelayValue(Storage(v)); }
  static RelayValue Byte(std::uint8_t v) { return RelayValue(Storage(v)); }
  static RelayValue Int(std::int32_t v) { return RelayValue(Storage(v)); }
  static RelayValue Long(std::int64_t v) { return RelayValue(Storage(v)); }
  static RelayValue Float(float v) { return RelayValue(Storage(v)); }
  static RelayValue Double(double v) { return RelayValue(Storage(v)); }
  static RelayValue Text(std::string v) { return RelayValue(Storage(std::move(v))); }
  static RelayValue Bytes(std::vector<std::uint8_t> v) { return RelayValue(Storage(RelayBytes{std::move(v)})); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  const Storage& storage() const { return v_; }

  // Any integer kind (bool excluded) as a 64-bit integer; none for other kinds.
  std::optional<std::int64_t> AsInteger() const;
  // Any number kind as a double; none for other kinds.
  std::optional<double> AsNumber() const;
  const std::string* AsText() const { return std::get_if<std::string>(&v_); }
  const std::vector<std::uint8_t>* AsBytes() const {
    const auto* b = std::get_if<RelayBytes>(&v_);
    return b ? &b->data : nullptr;
  }
  const bool* AsBool() const { return std::get_if<bool>(&v_); }

  // The en-US text form readers parse: "True"/"False", decimal integers, shortest round-trip floats,
  // the text itself, "System.Byte[]" for bytes and "" for null.
  std::string ToText() const;
  // Bytes this value takes on the wire, roughly (for the size caps).
  std::size_t ApproxSize() const;

  friend bool operator==(const RelayValue&, const RelayValue&) = default;

 private:
  explicit RelayValue(Storage v) : v_(std::move(v)) {}
  Storage v_;
};

// An ordered key-value table: keys in first-set order; setting a present key replaces its value in place.
class RelayTable {
 public:
  using Entry = std::pair<std::string, RelayValue>;

  void Set(std::string_view key, RelayValue value);
  const RelayValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  bool Remove(std::string_view key);
  // Sets every key of `changes` in its order; a null value removes the key.
  void Merge(const RelayTable& changes);
  void Clear() { entries_.clear(); }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t ApproxSize() const;

  friend bool operator==(const RelayTable&, const RelayTable&) = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace pel
