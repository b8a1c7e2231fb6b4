// The lobby filter of a random join: a small SQL condition over a room's lobby-listed properties, such
// as "C0=0 AND C1=2". Identifiers, = <> != < > <= >=, AND OR NOT, parentheses, integer and quoted-text
// literals. Numbers compare numerically whatever their width (a byte 2 equals the literal 2); a missing
// property makes its comparison false. Not responsible for anything but evaluation.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/result.h"
#include "platform/relay/relay_value.h"

namespace pel {

class SqlFilter {
 public:
  // A filter that does not parse is an error; "" matches every room.
  static Result<SqlFilter> Parse(std::string_view text);
  bool Matches(const RelayTable& properties) const;
  // The filter as key = integer pairs when it is nothing but a conjunction of such equalities (the form
  // the room service's filter takes); none otherwise.
  std::optional<std::vector<std::pair<std::string, std::int64_t>>> AsEqualities() const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

}  // namespace pel
