// A read-only view of a dictionary: reads pass through to the dictionary it was built over, and every
// changing operation fails with "This dictionary is read-only". It owns nothing and copies nothing, so
// the dictionary must outlive the view.
#pragma once
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace pel {

template <class TKey, class TValue, class Dictionary = std::map<TKey, TValue>>
class ReadOnlyDictionary {
 public:
  using value_type = std::pair<TKey, TValue>;
  using const_iterator = typename Dictionary::const_iterator;

  explicit ReadOnlyDictionary(const Dictionary& dictionary) : _dictionary(&dictionary) {}

  bool ContainsKey(const TKey& key) const { return _dictionary->find(key) != _dictionary->end(); }
  // True with the value copied to `value` when the key is present; false (value untouched) otherwise.
  bool TryGetValue(const TKey& key, TValue& value) const {
    auto it = _dictionary->find(key);
    if (it == _dictionary->end()) return false;
    value = it->second;
    return true;
  }
  // The value of a present key (std::out_of_range for a missing one, as the dictionary's own at()).
  const TValue& operator[](const TKey& key) const { return _dictionary->at(key); }
  std::vector<TKey> Keys() const {
    std::vector<TKey> out;
    for (const auto& kv : *_dictionary) out.push_back(kv.first);
    return out;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> out;
    for (const auto& kv : *_dictionary) out.push_back(kv.second);
    return out;
  }
  std::size_t Count() const { return _dictionary->size(); }
  // The pair is present: its key is there with an equal value.
  bool Contains(const value_type& item) const {
    auto it = _dictionary->find(item.first);
    return it != _dictionary->end() && it->second == item.second;
  }
  // Copies every pair, in the dictionary's order, into `array` from `arrayIndex` on; fails (copying
  // nothing) when they do not fit.
  Status CopyTo(std::vector<value_type>& array, std::size_t arrayIndex) const {
    if (arrayIndex > array.size() || array.size() - arrayIndex < Count()) {
      return Status::Fail("The destination array is too small");
    }
    for (const auto& kv : *_dictionary) array[arrayIndex++] = value_type(kv.first, kv.second);
    return Status::Ok();
  }
  const_iterator begin() const { return _dictionary->begin(); }
  const_iterator end() const { return _dictionary->end(); }
  bool IsReadOnly() const { return true; }

  // Changing operations: all fail, the dictionary is left as it is.
  Status Add(const TKey&, const TValue&) { return ReadOnly(); }
  Status Add(const value_type&) { return ReadOnly(); }
  Status Remove(const TKey&) { return ReadOnly(); }
  Status Remove(const value_type&) { return ReadOnly(); }
  Status Set(const TKey&, const TValue&) { return ReadOnly(); }
  Status Clear() { return ReadOnly(); }

 private:
  static Status ReadOnly() { return Status::Fail("This dictionary is read-only"); }

  const Dictionary* _dictionary;
};

}  // namespace pel
