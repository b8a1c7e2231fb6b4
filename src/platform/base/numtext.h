// en-US number text, independent of the process locale: parsing and printing as the game's files,
// string tables and remote values expect ("." decimal point, "," thousands only where allowed).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pel {

// Integer text: optional surrounding white space and one leading sign; no group separators,
// no decimal point; out of range fails.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// Decimal text: white space, sign, digits with optional "," thousands separators before the point,
// ".", fraction, exponent ("1e-3", "1E+07"). Non-finite results (overflow, "NaN") fail.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// "G<precision>" general format: at most `precision` significant digits, trailing zeros dropped,
// scientific ("1E+07", "1E-05") when the exponent is >= precision or below -4.
std::string FormatGeneral(double value, int precision);
// The shortest text that reads back to the same float (scientific from exponent max(digits, 7)).
std::string FormatFloat(float value);
// The shortest text that reads back to the same double (scientific from exponent max(digits, 15)).
std::string FormatDouble(double value);
std::string FormatInt(std::int64_t value);

}  // namespace pel
