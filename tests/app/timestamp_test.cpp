/*
 * Checks that format_utc_timestamp prints UTC ISO-8601 with milliseconds, truncating rather than
 * rounding, and clamps times before the epoch to the epoch.
 */
#include "app/timestamp.hpp"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using namespace std::chrono;

TEST(FormatUtcTimestamp, DropsTheFractionBelowAMillisecond) {
  // 123900 µs is 123.9 ms, printed as .123.
  EXPECT_EQ(format_utc_timestamp(sys_days(2026y / 3 / 5) + 7h + 8min + 9s + 123900us),
            "2026-03-05T07:08:09.123Z");
  EXPECT_EQ(format_utc_timestamp(sys_days(2024y / 2 / 29) + 23h + 59min + 59s + 999ms),
            "2024-02-29T23:59:59.999Z");
  EXPECT_EQ(format_utc_timestamp(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(format_utc_timestamp(system_clock::time_point(-1ms)), "1970-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace kavro
