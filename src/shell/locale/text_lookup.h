// The English texts the shell's window templates are written with, by text id: what a template text
// shows before a string table is in place, and while the table has no entry for its id.
// Not responsible for looking texts up in the string tables (LocaleManager) or applying them.
#pragma once
#include <string>
#include <string_view>

namespace pel {

// The written English text of an id, "" when there is none.
std::string BuiltInEnglishText(std::string_view id);

}  // namespace pel
