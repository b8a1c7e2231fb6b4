// The sane range of every number the game takes from outside: the remote values (from the service and
// from their cache file) and the fields of the saved player record. Readers check a value here where they
// read it: a remote value out of range keeps its default (the value in use before), a record field out of
// range is clamped into it; either is logged once per name and value in a run. The star thresholds are one row of
// their own: each within 0-100, the three-star value not below the two-star one.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pel {

class RemoteConfigData;
struct StarAccuracyThresholds;

struct ValueRange {
  std::string_view name;  // the remote key (a list: the key of its text) or the record element
  double min = 0;
  double max = 0;
  bool contains(double v) const { return v >= min && v <= max; }  // NaN is outside
};

// Numeric remote values: the int and float keys, and the number lists by the key of their text.
std::span<const ValueRange> RemoteValueRanges();
// Integer fields of the player record, by element name.
std::span<const ValueRange> RecordFieldRanges();
const ValueRange* FindRange(std::span<const ValueRange> table, std::string_view name);

// A number list is in range when it has 1 to kMaxListLength entries, each within the row.
inline constexpr std::size_t kMaxListLength = 100;
template <class T>
bool ListInRange(const ValueRange& r, const std::vector<T>& list) {
  if (list.empty() || list.size() > kMaxListLength) return false;
  for (const T& v : list)
    if (!r.contains(static_cast<double>(v))) return false;
  return true;
}

// "StarCalculator_Accuracy": each threshold within 0-100 and the three-star one (when given) not below
// the two-star one.
inline constexpr ValueRange kStarThresholdRange{"StarCalculator_Accuracy", 0, 100};
bool StarThresholdsInRange(const StarAccuracyThresholds& t);

// Logs, the first time in this run for `name` and `value`, that `value` from `source` is outside its range
// and what happens instead (a value that keeps coming back is not logged again).
void LogOutOfRange(std::string_view source, std::string_view name, double value, const ValueRange& r,
                   std::string_view instead);

// Checks every ranged value of a record read from the cache: each one out of range takes its built-in
// default (a list together with its text). Returns the names that were replaced.
std::vector<std::string_view> KeepRemoteValuesInRange(RemoteConfigData& d);

}  // namespace pel
