// Calendar dates and times as the game's saved texts carry them: the en-US general date form
// ("M/d/yyyy h:mm:ss tt"), the "yyyy-MM-dd" forms, .NET-style ticks and their binary form, Unix seconds.
// Pure conversions: nothing here reads a clock or a time zone; callers pass the moments in.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pel {

// A date and time of day without a zone (local or UTC is the caller's knowledge).
struct CivilTime {
  int year = 1;
  int month = 1;   // 1..12
  int day = 1;     // 1..days in month
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
  int subTicks = 0;  // 0..9'999'999, in 100 ns units below the second

  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Ticks of 1970-01-01 00:00:00.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// Largest tick value (9999-12-31 23:59:59.9999999).
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True for a date from 0001-01-01 to 9999-12-31 with a valid time of day.
bool IsValid(const CivilTime& t);
// 1..366.
int DayOfYear(const CivilTime& t);

// Ticks: 100 ns units since 0001-01-01 00:00:00. The time must be valid.
std::int64_t TicksFromCivil(const CivilTime& t);
// ticks is clamped to [0, kMaxTicks].
CivilTime CivilFromTicks(std::int64_t ticks);
// Adds whole seconds (clamped to the valid range).
CivilTime AddSeconds(const CivilTime& t, std::int64_t seconds);
// b - a in whole seconds (toward zero).
std::int64_t SecondsBetween(const CivilTime& a, const CivilTime& b);

// Unix seconds (the civil time read as UTC).
std::int64_t UnixSecondsFromCivil(const CivilTime& t);
CivilTime CivilFromUnixSeconds(std::int64_t seconds);
// Microseconds since the Unix epoch, the unit the front end's clocks hand in.
CivilTime CivilFromUnixMicros(std::int64_t micros);
std::int64_t UnixMicrosFromCivil(const CivilTime& t);

// The binary form of a moment (.NET DateTime.ToBinary): a local moment is its UTC ticks with bit 63 set,
// a UTC moment its ticks with bit 62 set, an unspecified one its bare ticks. Written as signed decimal.
enum class TimeKind { Unspecified, Utc, Local };
std::int64_t ToBinary(std::int64_t ticks, TimeKind kind);
struct BinaryTime {
  std::int64_t ticks;  // for Local: the UTC ticks; the caller applies its zone offset
  TimeKind kind;
};
// Fails for values whose ticks are out of range.
std::optional<BinaryTime> FromBinary(std::int64_t value);

// "M/d/yyyy h:mm:ss tt" of the en-US culture, e.g. "1/5/2024 3:07:09 PM".
std::string FormatGeneralDate(const CivilTime& t);
// The en-US general parse: "M/d/yyyy" or "yyyy/M/d" or "yyyy-M-d", optionally followed by a time
// "h:mm" or "h:mm:ss" (fraction allowed) and an optional "AM"/"PM" (case-insensitive). A 24-hour hour
// (13..23) with "PM" keeps its value; an hour above 12 with "AM" fails. Surrounding white space is allowed.
std::optional<CivilTime> ParseGeneralDate(std::string_view text);

// "yyyy-MM-dd".
std::string FormatIsoDate(const CivilTime& t);
// "yyyy-MM-dd HH:mm:ss" (24-hour clock).
std::string FormatIsoDateTime24(const CivilTime& t);
// "yyyy-MM-dd hh:mm:ss" (12-hour clock, no AM/PM mark).
std::string FormatIsoDateTime12(const CivilTime& t);
// "MMMM d, yyyy hh:mm tt", e.g. "May 10, 2024 11:59 PM".
std::string FormatLongDateTime(const CivilTime& t);

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Saturates outside the int64 range.
std::int64_t RoundHalfToEven(double value);

}  // namespace pel
