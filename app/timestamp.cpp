/*
 * Splits the millisecond count into a calendar day and the time within that day, using chrono's
 * civil calendar, then prints with snprintf.
 */
#include "app/timestamp.hpp"

#include <cstdio>

namespace kavro {

std::string format_utc_timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  auto since_epoch = duration_cast<milliseconds>(time.time_since_epoch());
  if (since_epoch.count() < 0) since_epoch = milliseconds(0);

  sys_days day = floor<days>(sys_time<milliseconds>(since_epoch));
  year_month_day date(day);
  // Example: 1500 ms past the epoch gives day 1970-01-01 with 1500 ms left, printed as
  // 1970-01-01T00:00:01.500Z.
  milliseconds within_day = since_epoch - duration_cast<milliseconds>(day.time_since_epoch());
  hh_mm_ss<milliseconds> clock(within_day);

  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()),
                static_cast<long long>(clock.subseconds().count()));
  return text;
}

}  // namespace kavro
