// [MS-NRBF] bytes of exactly one record shape: a class with a string member and a 32-bit integer member,
// in that order, from one named library. Hand-written writer and strict reader of that shape only: every
// other record type, member layout, library or class name, id pattern, length or trailing byte is rejected.
// This is deliberately not a general binary-format deserializer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace pel {

struct NrbfStringIntShape {
  std::string_view libraryName;
  std::string_view className;
  std::string_view stringMember;
  std::string_view intMember;
};

struct NrbfStringIntValue {
  std::optional<std::string> text;  // none: written as a null object
  std::int32_t number = 0;
};

// Limits of the reader.
constexpr size_t kNrbfMaxBytes = 4096;
constexpr size_t kNrbfMaxStringBytes = 1024;

std::string NrbfWriteStringInt(const NrbfStringIntShape& shape, const NrbfStringIntValue& value);
Result<NrbfStringIntValue> NrbfReadStringInt(const NrbfStringIntShape& shape, std::string_view bytes);

}  // namespace pel
