// JSON text through nlohmann::json without exceptions: parsing reports failure as a Result, with a
// nesting-depth and size limit for text from outside. Printing is nlohmann's compact form.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/result.h"

namespace pel {

using Json = nlohmann::json;

constexpr size_t kMaxJsonDepth = 64;
constexpr size_t kMaxJsonTextSize = 16 * 1024 * 1024;

Result<Json> ParseJson(std::string_view text);
// Compact text; invalid UTF-8 in strings is replaced rather than thrown.
std::string DumpJson(const Json& value);

}  // namespace pel
