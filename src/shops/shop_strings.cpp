// The shop strings (see shop_strings.h).
#include "shops/shop_strings.h"

#include "platform/base/numtext.h"

namespace pel {

namespace {
// Splits a shop string at its commas, each entry at its first underscore, and marks which entries
// can be used. Bad entries are kept in place rather than dropped, because callers match entries to
// rows by index.
std::optional<int> PositiveWhole(std::string_view text) {
  const std::optional<std::int32_t> v = ParseInt32(text);
  if (!v || *v <= 0) return std::nullopt;
  return *v;
}
}  // namespace

std::vector<ShopEntry> ParseShopString(std::string_view text) {
  std::vector<ShopEntry> out;
  std::size_t at = 0;
  // The <= lets an empty text or a trailing comma yield one last, unusable entry. "Video_50,100_3"
  // gives entries starting at 0 and 9, then at becomes 15, past the length of 14.
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view entry = text.substr(at, comma - at);
    ShopEntry e;
    const std::size_t bar = entry.find('_');
    e.first = std::string(entry.substr(0, bar));
    if (bar != std::string_view::npos) e.second = std::string(entry.substr(bar + 1));
    e.count = PositiveWhole(e.second);
    if (out.empty()) {
      e.usable = e.first == "Video" && e.count.has_value();
    } else {
      e.price = PositiveWhole(e.first);
      e.usable = e.price && e.count && bar != std::string_view::npos;
    }
    out.push_back(std::move(e));
    at = comma + 1;
  }
  return out;
}

}  // namespace pel
