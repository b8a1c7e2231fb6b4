// Depth is checked by a scan before nlohmann sees the text, so deep input never reaches its recursion.
#include "platform/formats/json.h"

namespace pel {
namespace {

bool DepthWithin(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false, escape = false;
  for (char c : text) {
    if (inString) {
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

Result<Json> ParseJson(std::string_view text) {
  if (text.size() > kMaxJsonTextSize) return Result<Json>::Fail("json: text too large");
  if (!DepthWithin(text, kMaxJsonDepth)) return Result<Json>::Fail("json: nested too deeply");
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return Result<Json>::Fail("json: malformed text");
  return j;
}

std::string DumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace pel
