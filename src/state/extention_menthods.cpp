// Parsing with defaults on top of the en-US number and date text of platform/base.
#include "state/extention_menthods.h"

#include "platform/base/numtext.h"

namespace pel {

// Turns optional text into an int, double, float or date, with the caller's default standing in
// for absent text and for text that does not parse. Neither case is logged or reported, so a
// result equal to the default does not prove that the text held it.
int ExtentionMenthods::TryParseInt(std::optional<std::string_view> text, int defaultValue) {
  if (!text) return defaultValue;
  return ParseInt32(*text).value_or(defaultValue);
}

double ExtentionMenthods::TryParseDouble(std::optional<std::string_view> text, double defaultValue) {
  if (!text) return defaultValue;
  return ParseDouble(*text).value_or(defaultValue);
}

float ExtentionMenthods::TryParseFloat(std::optional<std::string_view> text, float defaultValue) {
  if (!text) return defaultValue;
  return ParseFloat(*text).value_or(defaultValue);
}

CivilTime ExtentionMenthods::TryParseDateTime(std::optional<std::string_view> text, CivilTime defaultValue) {
  if (!text) return defaultValue;
  return ParseGeneralDate(*text).value_or(defaultValue);
}

}  // namespace pel
