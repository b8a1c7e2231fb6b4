// Base64 text of bytes, standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/") with "=" padding and no
// line breaks. Decoding is strict about the alphabet and padding; it skips ASCII white space as readers
// of hand-edited files expect. Not responsible for any other Base64 variant.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pel {

std::string Base64Encode(std::string_view bytes);
// None for a character outside the alphabet, a length that is not a multiple of 4 (after white space is
// skipped), padding anywhere but at the end, or non-zero bits in the padding.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace pel
