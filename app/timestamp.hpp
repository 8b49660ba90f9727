#pragma once

#include <chrono>
#include <string>

namespace kavro {

// "2026-03-05T07:08:09.123Z": UTC, milliseconds, every field zero-padded. A clock before 1970 prints the
// epoch itself.
std::string format_utc_timestamp(std::chrono::system_clock::time_point time);

}  // namespace kavro
