// The shop strings of remote configuration: comma-separated entries of two fields joined by an
// underscore. Entry 0 is the video offer ("Video" and the coins one video gives), the others are packs
// (a price in coins and a number of powers). Outside input: an entry whose fields are missing, not whole
// numbers or not positive is marked unusable (its row is hidden); nothing here throws.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pel {

struct ShopEntry {
  std::string first;   // the first field as written
  std::string second;  // the second field as written
  std::optional<int> price;  // packs: the first field, when a positive whole number
  std::optional<int> count;  // packs: the powers; the video offer: the coins; when a positive whole number
  bool usable = false;       // packs: price and count; the video offer: "Video" and its coins
};

std::vector<ShopEntry> ParseShopString(std::string_view text);

}  // namespace pel
