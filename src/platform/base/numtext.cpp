// Locale-free number parsing and printing built on from_chars / to_chars.
#include "platform/base/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

template <class Int>
std::optional<Int> ParseIntegral(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  // Only one sign is taken; the unsigned parse below accepts none, so "+-5" fails.
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Parse the magnitude as unsigned so the minimum value fits, then apply the sign.
  unsigned long long mag = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag);
  // The whole text must be consumed: "12a" and "1,000" stop early and fail.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  using Lim = std::numeric_limits<Int>;
  if (neg) {
    // The negative range reaches one further than the positive: for 32 bits, 2147483648 passes
    // here but fails without the minus.
    if (mag > static_cast<unsigned long long>(Lim::max()) + 1ull) return std::nullopt;
    // Negating mag - 1 and then subtracting 1 avoids the magnitude 2^63, which a long long can't
    // hold. For "-0", mag - 1 wraps around, converts to -1, and the result is 0.
    return static_cast<Int>(-static_cast<long long>(mag - 1) - 1);
  }
  if (mag > static_cast<unsigned long long>(Lim::max())) return std::nullopt;
  return static_cast<Int>(mag);
}

// Normalises decimal text to what from_chars accepts: no sign prefix "+", no thousands separators.
std::optional<std::string> NormaliseDecimal(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.empty()) return std::nullopt;
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    if (s[0] == '-') out.push_back('-');
    i = 1;
  }
  // These flags fix the order of the parts: one point, before any exponent, and an exponent only
  // after a digit. "1,234.5E+2" becomes "1234.5e2".
  bool digits = false, point = false, exp = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      out.push_back(c);
    } else if (c == ',' && !point && !exp && digits) {
      // A comma needs a digit somewhere before it, but group sizes are not checked: "12,34" reads
      // as 1234.
      continue;  // thousands separator in the integer part
    } else if (c == '.' && !point && !exp) {
      point = true;
      out.push_back(c);
    } else if ((c == 'e' || c == 'E') && digits && !exp) {
      exp = true;
      out.push_back('e');
      // The exponent's sign is consumed here because the loop itself accepts no signs. Text ending
      // in "e" or "e-" fails just below.
      if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
        if (s[i + 1] == '-') out.push_back('-');
        ++i;
      }
      if (i + 1 >= s.size()) return std::nullopt;
    } else {
      // Letters end here, so "inf" and "nan", which from_chars would accept, never reach it.
      return std::nullopt;
    }
  }
  // Refuses "." and a lone sign, while ".5" and "5." pass.
  if (!digits) return std::nullopt;
  return out;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  auto norm = NormaliseDecimal(text);
  if (!norm) return std::nullopt;
  F v{};
  auto [p, ec] = std::from_chars(norm->data(), norm->data() + norm->size(), v, std::chars_format::general);
  if (ec != std::errc() || p != norm->data() + norm->size()) return std::nullopt;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Splits to_chars scientific output "d.ddde±xx" into significant digits (no trailing zeros) and
// the decimal exponent of the first digit.
void SplitScientific(const char* b, const char* e, bool& neg, std::string& digits, int& exponent) {
  neg = false;
  digits.clear();
  if (b < e && *b == '-') {
    neg = true;
    ++b;
  }
  const char* p = b;
  for (; p < e && *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  exponent = 0;
  if (p < e) {
    const char* q = p + 1;
    // from_chars does not accept a leading plus sign.
    if (q < e && *q == '+') ++q;
    std::from_chars(q, e, exponent);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Places the point by the exponent of the first digit. Digits "125" give "12500" for exponent 4,
// "12.5" for 1 and "0.00125" for -3, as long as maxDigits is above the exponent.
std::string Compose(bool neg, const std::string& digits, int exponent, int maxDigits) {
  std::string out;
  if (digits == "0") return "0";
  if (neg) out.push_back('-');
  if (exponent >= maxDigits || exponent < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int a = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: "1E-05", but "1E+100".
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const auto intLen = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= intLen) {
    out += digits;
    out.append(intLen - digits.size(), '0');
  } else {
    out.append(digits, 0, intLen);
    out.push_back('.');
    out.append(digits, intLen, std::string::npos);
  }
  return out;
}

template <class F>
std::string FormatShortest(F value, int floorDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Zero is settled here because Compose would drop its sign; FormatGeneral prints a negative zero
  // as plain "0".
  if (value == 0) return (std::signbit(value) ? "-0" : "0");
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back to the same value.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  bool neg;
  std::string digits;
  int exponent;
  SplitScientific(buf, r.ptr, neg, digits, exponent);
  // A float of 1e7 has one digit, so the limit is 7 and it prints as "1E+07"; 16777216 needs eight
  // digits, which raises the limit to 8 and keeps it "16777216".
  const int maxDigits = std::max(static_cast<int>(digits.size()), floorDigits);
  return Compose(neg, digits, exponent, maxDigits);
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseIntegral<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseIntegral<std::int64_t>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::string FormatGeneral(double value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  if (precision < 1) precision = 1;
  char buf[128];
  // The precision counts digits after the point, hence the minus one. Rounding happens before the
  // exponent is read: 9.99 with two digits becomes 1.0e+01 and prints as "10".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  bool neg;
  std::string digits;
  int exponent;
  SplitScientific(buf, r.ptr, neg, digits, exponent);
  return Compose(neg, digits, exponent, precision);
}

std::string FormatFloat(float value) { return FormatShortest(value, 7); }
std::string FormatDouble(double value) { return FormatShortest(value, 15); }
std::string FormatInt(std::int64_t value) { return std::to_string(value); }

}  // namespace pel
