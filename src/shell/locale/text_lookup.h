// Texts of window templates by text id. Until the language tables arrive, ids resolve through a
// small built-in English table; the localisation layer replaces the lookup with its own.
// Not responsible for re-applying texts when the language changes.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace pel {

using TextLookup = std::function<std::string(std::string_view id)>;

// The text shown for an id; "" for an unknown id.
std::string TextForId(std::string_view id);
// Replaces the lookup (nullptr restores the built-in English table).
void SetTextLookup(TextLookup lookup);
// The built-in English text of an id, "" when the table has none.
std::string BuiltInEnglishText(std::string_view id);

}  // namespace pel
