#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// Free space for display: gibibytes with one decimal and " GB" (40 157 000 000 bytes are "37.4 GB").
std::string format_free_space(std::uint64_t bytes);

// A byte count in mebibytes with one decimal and no unit ("30.0").
std::string format_mebibytes(std::uint64_t bytes);

// downloaded ÷ total, at most 1; 0 while the total is unknown.
float progress_fraction(std::uint64_t downloaded, std::uint64_t total);

}  // namespace kavro
