// Date arithmetic (days from civil, after the proleptic Gregorian calendar) and the en-US date texts.
#include "platform/base/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pel {
namespace {

// Days since 0001-01-01 of a valid date.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Shift so the year starts in March; era arithmetic from the well-known algorithm.
  y -= m <= 2;
  // The y - 399 makes the truncating division round down for a negative year: -1 gives -400 / 400
  // = -1. Valid dates don't reach that branch, since January of year 1 shifts to year 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Counting from March puts the leap day last, so (153 * month + 2) / 5 gives the days before a
  // month in any year. May 10 has month index 2: 308 / 5 = 61 (March and April), plus 10 - 1,
  // gives 70.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years, after which the pattern of leap years
  // repeats.
  const std::int64_t daysSince0000Mar1 = era * 146097 + static_cast<std::int64_t>(doe);
  // 0001-01-01 is 306 days after 0000-03-01.
  return daysSince0000Mar1 - 306;
}

// Undoes DaysFromCivil step by step: 400-year era, day in the era, year in the era, day in the
// March-based year, then month and day.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
  std::int64_t z = days + 306;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // 146096 - 100 + 4 - 1 = 145999, so year 399; without the corrections the result would be year
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next civil year.
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Midnight and noon both give 12; 13 gives 1.
int Hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }
const char* AmPm(int h) { return h < 12 ? "AM" : "PM"; }

// A small cursor over the text for the hand-written parse.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool End() const { return i >= s.size(); }
  char Peek() const { return End() ? '\0' : s[i]; }
  void SkipSpaces() {
    while (!End() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // 1..maxDigits decimal digits.
  std::optional<int> Number(int maxDigits, int* digits = nullptr) {
    int v = 0, n = 0;
    while (!End() && s[i] >= '0' && s[i] <= '9' && n < maxDigits) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    // A digit left over means the number is longer than allowed. Failing here stops "12345" from
    // being read as 1234 followed by a stray 5.
    if (!End() && s[i] >= '0' && s[i] <= '9') return std::nullopt;  // too many digits
    // Reports the count of digits, leading zeros included, because the value alone can't tell
    // "0005" from "5".
    if (digits) *digits = n;
    if (n == 0) return std::nullopt;
    return v;
  }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Also keeps the table index below within 0..11.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const CivilTime& t) {
  // The month is tested before DaysInMonth is asked, and the day limit follows the leap year. A
  // second of 60 is refused.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
         t.second >= 0 && t.second < 60 && t.subTicks >= 0 && t.subTicks < kTicksPerSecond;
}

int DayOfYear(const CivilTime& t) {
  return static_cast<int>(DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(t.year, 1, 1)) + 1;
}

std::int64_t TicksFromCivil(const CivilTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
  // days is 64-bit, so the large product is computed in 64 bits; the time-of-day terms stay under
  // 86400 and fit an int.
  const std::int64_t secs = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return secs * kTicksPerSecond + t.subTicks;
}

CivilTime CivilFromTicks(std::int64_t ticks) {
  // With ticks never negative, the divisions and remainders below all give values inside the
  // fields' ranges.
  ticks = std::clamp<std::int64_t>(ticks, 0, kMaxTicks);
  CivilTime t;
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  CivilFromDays(days, t.year, t.month, t.day);
  t.subTicks = static_cast<int>(rest % kTicksPerSecond);
  // From here rest is the second of the day: 54429 gives 54429 / 3600 = 15, 907 % 60 = 7 and 54429
  // % 60 = 9, so 15:07:09.
  rest /= kTicksPerSecond;
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

CivilTime AddSeconds(const CivilTime& t, std::int64_t seconds) {
  // This spans the whole calendar, so the clamp loses no reachable result. It keeps the product
  // near 3.16e18, and adding the ticks of a valid time still fits in 64 bits; CivilFromTicks then
  // clamps the sum.
  const std::int64_t limit = kMaxTicks / kTicksPerSecond + 1;
  seconds = std::clamp(seconds, -limit, limit);
  return CivilFromTicks(TicksFromCivil(t) + seconds * kTicksPerSecond);
}

std::int64_t SecondsBetween(const CivilTime& a, const CivilTime& b) {
  return (TicksFromCivil(b) - TicksFromCivil(a)) / kTicksPerSecond;
}

std::int64_t UnixSecondsFromCivil(const CivilTime& t) {
  // The division cuts toward zero, so a moment half a second before the epoch gives 0, not -1.
  return (TicksFromCivil(t) - kUnixEpochTicks) / kTicksPerSecond;
}

CivilTime CivilFromUnixSeconds(std::int64_t seconds) {
  // The bounds are the first and last whole seconds of the calendar. Clamping must come before the
  // multiplication, which could overflow for a large input.
  const std::int64_t lo = -kUnixEpochTicks / kTicksPerSecond;
  const std::int64_t hi = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  seconds = std::clamp(seconds, lo, hi);
  return CivilFromTicks(kUnixEpochTicks + seconds * kTicksPerSecond);
}

CivilTime CivilFromUnixMicros(std::int64_t micros) {
  // One microsecond is 10 ticks; the clamp again comes before the multiplication.
  const std::int64_t lo = -kUnixEpochTicks / 10;
  const std::int64_t hi = (kMaxTicks - kUnixEpochTicks) / 10;
  micros = std::clamp(micros, lo, hi);
  return CivilFromTicks(kUnixEpochTicks + micros * 10);
}

std::int64_t UnixMicrosFromCivil(const CivilTime& t) { return (TicksFromCivil(t) - kUnixEpochTicks) / 10; }

std::int64_t ToBinary(std::int64_t ticks, TimeKind kind) {
  // kMaxTicks is below 2^62, so clamped ticks leave the top two bits free for the kind.
  const std::uint64_t bare = static_cast<std::uint64_t>(std::clamp<std::int64_t>(ticks, 0, kMaxTicks));
  std::uint64_t v = bare;
  // Bit 63 is the sign bit, so the binary form of a local moment is a negative number.
  if (kind == TimeKind::Local) v |= 1ull << 63;
  if (kind == TimeKind::Utc) v |= 1ull << 62;
  return static_cast<std::int64_t>(v);
}

std::optional<BinaryTime> FromBinary(std::int64_t value) {
  const std::uint64_t v = static_cast<std::uint64_t>(value);
  const std::uint64_t kindBits = v >> 62;
  // The mask drops both kind bits, so ticks can't be negative and only the upper limit needs a
  // test.
  const std::int64_t ticks = static_cast<std::int64_t>(v & ((1ull << 62) - 1));
  if (ticks > kMaxTicks) return std::nullopt;
  // Bit 63 alone decides for Local: the values 2 and 3 are both read as local, whatever bit 62
  // holds.
  if (kindBits >= 2) return BinaryTime{ticks, TimeKind::Local};
  return BinaryTime{ticks, kindBits == 1 ? TimeKind::Utc : TimeKind::Unspecified};
}

std::string FormatGeneralDate(const CivilTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, Hour12(t.hour), t.minute,
                t.second, AmPm(t.hour));
  return buf;
}

// The digit count of the first number picks the field order. Fields are only gathered on the way,
// and IsValid judges their ranges at the end.
std::optional<CivilTime> ParseGeneralDate(std::string_view text) {
  Cursor c{text};
  c.SkipSpaces();
  int firstDigits = 0;
  auto a = c.Number(4, &firstDigits);
  if (!a) return std::nullopt;
  const char sep = c.Peek();
  if (sep != '/' && sep != '-') return std::nullopt;
  ++c.i;
  auto b = c.Number(2);
  // The second separator must equal the first, so "2024-1/5" fails.
  if (!b || !c.Eat(sep)) return std::nullopt;
  int yearDigits = 0;
  auto d = c.Number(4, &yearDigits);
  if (!d) return std::nullopt;
  CivilTime t;
  // Three digits are enough to mean a year: "999/1/5" is January 5 of year 999.
  if (firstDigits >= 3) {  // year first: yyyy/M/d or yyyy-M-d
    if (yearDigits > 2) return std::nullopt;
    t.year = *a;
    t.month = *b;
    t.day = *d;
  } else {  // en-US month first: M/d/yyyy
    // Month first needs slashes and a four-digit year, so both "1-5-2024" and "1/5/24" fail.
    if (sep != '/' || yearDigits != 4) return std::nullopt;
    t.month = *a;
    t.day = *b;
    t.year = *d;
  }
  c.SkipSpaces();
  if (!c.End()) {
    auto h = c.Number(2);
    if (!h || !c.Eat(':')) return std::nullopt;
    auto mi = c.Number(2);
    if (!mi) return std::nullopt;
    int sec = 0, sub = 0;
    if (c.Eat(':')) {
      auto s = c.Number(2);
      if (!s) return std::nullopt;
      sec = *s;
      if (c.Eat('.')) {
        int n = 0;
        while (!c.End() && c.Peek() >= '0' && c.Peek() <= '9') {
          // Seven digits fill the 100 ns unit; further digits are consumed but cut, not rounded.
          if (n < 7) sub = sub * 10 + (c.Peek() - '0');
          ++n;
          ++c.i;
        }
        if (n == 0) return std::nullopt;
        // Scales a short fraction up to ticks: ".5" has n = 1, so 5 is multiplied by ten six
        // times, giving 5'000'000.
        for (int k = n; k < 7; ++k) sub *= 10;
      }
    }
    c.SkipSpaces();
    int hour = *h;
    if (!c.End()) {
      // Whatever follows the time must be an AM/PM mark, so a single leftover character fails.
      if (c.s.size() - c.i < 2) return std::nullopt;
      const char m0 = Lower(c.s[c.i]), m1 = Lower(c.s[c.i + 1]);
      if (m1 != 'm' || (m0 != 'a' && m0 != 'p')) return std::nullopt;
      c.i += 2;
      if (hour > 23) return std::nullopt;
      if (m0 == 'a') {
        if (hour > 12) return std::nullopt;
        // 12 AM is midnight, hour 0.
        if (hour == 12) hour = 0;
      } else if (hour < 12) {
        hour += 12;  // 12 PM stays 12; a 24-hour hour with PM keeps its value
      }
      c.SkipSpaces();
      if (!c.End()) return std::nullopt;
    }
    t.hour = hour;
    t.minute = *mi;
    t.second = sec;
    t.subTicks = sub;
  }
  // Catches what the digit limits let through, such as February 30, minute 75 or hour 24 without a
  // mark.
  if (!IsValid(t)) return std::nullopt;
  return t;
}

std::string FormatIsoDate(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

std::string FormatIsoDateTime24(const CivilTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string FormatIsoDateTime12(const CivilTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, Hour12(t.hour), t.minute,
                t.second);
  return buf;
}

std::string FormatLongDateTime(const CivilTime& t) {
  char buf[64];
  // Keeps the table index in range even for a time that was not validated.
  const int m = std::clamp(t.month, 1, 12);
  std::snprintf(buf, sizeof buf, "%s %d, %04d %02d:%02d %s", kMonthNames[m - 1], t.day, t.year, Hour12(t.hour),
                t.minute, AmPm(t.hour));
  return buf;
}

std::int64_t RoundHalfToEven(double value) {
  if (std::isnan(value)) return 0;
  // The constant is 2^63 as a double. Converting a value that large to int64 is undefined, so both
  // ends are handled before the cast.
  if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
  const double r = std::nearbyint(value);
  return static_cast<std::int64_t>(r);
}

}  // namespace pel
