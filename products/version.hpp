#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/error.hpp"

namespace kavro {

// A version as its numeric components. Parsed values never end in a 0 component unless the whole
// version is 0, so 1.2 and 1.2.0 are the same value.
struct VersionNumber {
  std::vector<std::uint64_t> components;

  bool operator==(const VersionNumber&) const = default;
};

// Accepts surrounding white space and leading "v"/"V" letters; strict about the numbers.
Result<VersionNumber> parse_version(std::string_view text);

// Orders two versions, treating missing components as 0.
std::strong_ordering compare_versions(const VersionNumber& a, const VersionNumber& b);

// At least three components: [1, 2] is written "1.2.0".
std::string format_version(const VersionNumber& version);

}  // namespace kavro
