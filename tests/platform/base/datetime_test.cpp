// Dates, ticks and the en-US date texts.
#include <gtest/gtest.h>

#include "platform/base/datetime.h"

namespace pel {
namespace {

TEST(DateTime, GeneralDateRoundTrip) {
  const CivilTime t{2024, 1, 5, 15, 7, 9};
  EXPECT_EQ(FormatGeneralDate(t), "1/5/2024 3:07:09 PM");
  EXPECT_EQ(ParseGeneralDate("1/5/2024 3:07:09 PM"), std::optional<CivilTime>(t));
  EXPECT_EQ(FormatGeneralDate(CivilTime{2023, 12, 31, 0, 0, 0}), "12/31/2023 12:00:00 AM");
  EXPECT_EQ(FormatGeneralDate(CivilTime{2023, 12, 31, 12, 30, 0}), "12/31/2023 12:30:00 PM");
}

TEST(DateTime, GeneralParseTable) {
  struct Case {
    const char* text;
    std::optional<CivilTime> want;
  } cases[] = {
      {"2024/05/03 23:59:00 PM", CivilTime{2024, 5, 3, 23, 59, 0}},
      {"12/31/2023 12:00:00 AM", CivilTime{2023, 12, 31, 0, 0, 0}},
      {"12/31/2023 12:15:00 pm", CivilTime{2023, 12, 31, 12, 15, 0}},
      {"5/10/2024", CivilTime{2024, 5, 10}},
      {"2024-05-10", CivilTime{2024, 5, 10}},
      {"2024-05-10 23:59:00", CivilTime{2024, 5, 10, 23, 59, 0}},
      {" 2/29/2024 1:02 AM ", CivilTime{2024, 2, 29, 1, 2, 0}},
      {"1/1/2024 13:00:00 AM", std::nullopt},
      {"2/29/2023 1:00:00 PM", std::nullopt},
      {"13/1/2024", std::nullopt},
      {"1/1/24", std::nullopt},
      {"", std::nullopt},
      {"1/1/2024 10:00:00 XM", std::nullopt},
      {"1/1/2024 25:00", std::nullopt},
      {"not a date", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseGeneralDate(c.text), c.want) << c.text;
}

TEST(DateTime, OtherForms) {
  const CivilTime t{2024, 5, 10, 23, 59, 0};
  EXPECT_EQ(FormatIsoDate(t), "2024-05-10");
  EXPECT_EQ(FormatIsoDateTime24(t), "2024-05-10 23:59:00");
  EXPECT_EQ(FormatIsoDateTime12(t), "2024-05-10 11:59:00");
  EXPECT_EQ(FormatLongDateTime(t), "May 10, 2024 11:59 PM");
}

TEST(DateTime, TicksAndBinaryForm) {
  EXPECT_EQ(TicksFromCivil(CivilTime{1, 1, 1}), 0);
  EXPECT_EQ(TicksFromCivil(CivilTime{1970, 1, 1}), kUnixEpochTicks);
  const std::int64_t ticks = TicksFromCivil(CivilTime{2024, 1, 1});
  EXPECT_EQ(ticks, 638396640000000000);
  EXPECT_EQ(ToBinary(ticks, TimeKind::Local), -8584975396854775808LL);
  auto back = FromBinary(-8584975396854775808LL);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ticks, ticks);
  EXPECT_EQ(back->kind, TimeKind::Local);
  EXPECT_EQ(CivilFromTicks(kMaxTicks).year, 9999);
  EXPECT_EQ(CivilFromTicks(TicksFromCivil(CivilTime{2000, 2, 29, 23, 59, 59, 1234567})),
            (CivilTime{2000, 2, 29, 23, 59, 59, 1234567}));
  EXPECT_FALSE(FromBinary(0x3FFFFFFFFFFFFFFFLL));
}

TEST(DateTime, UnixSecondsAndDifferences) {
  EXPECT_EQ(UnixSecondsFromCivil(CivilTime{2024, 1, 1}), 1704067200);
  EXPECT_EQ(CivilFromUnixSeconds(1704067200), (CivilTime{2024, 1, 1}));
  EXPECT_EQ(CivilFromUnixMicros(1'500'000), (CivilTime{1970, 1, 1, 0, 0, 1, 5'000'000}));
  EXPECT_EQ(SecondsBetween(CivilTime{2024, 1, 1}, CivilTime{2024, 1, 2}), 86400);
  EXPECT_EQ(AddSeconds(CivilTime{2023, 12, 31, 23, 59, 59}, 1), (CivilTime{2024, 1, 1}));
  EXPECT_EQ(DayOfYear(CivilTime{2024, 12, 31}), 366);
}

TEST(DateTime, HalvesToEven) {
  EXPECT_EQ(RoundHalfToEven(2.5), 2);
  EXPECT_EQ(RoundHalfToEven(3.5), 4);
  EXPECT_EQ(RoundHalfToEven(-2.5), -2);
  EXPECT_EQ(RoundHalfToEven(2.6), 3);
}

}  // namespace
}  // namespace pel
