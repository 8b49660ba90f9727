/*
 * Turns byte counts into display text and download progress into a 0-to-1 fraction, using binary
 * units.
 */
#include "ui/units.hpp"

#include <algorithm>
#include <cstdio>

namespace kavro {
namespace {

std::string one_decimal(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string format_free_space(std::uint64_t bytes) {
  return one_decimal(static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0)) + " GB";
}

std::string format_mebibytes(std::uint64_t bytes) {
  return one_decimal(static_cast<double>(bytes) / (1024.0 * 1024.0));
}

float progress_fraction(std::uint64_t downloaded, std::uint64_t total) {
  // Guarding against a zero total avoids the division while the total is unknown, and the min
  // keeps 120 of 100 bytes at 1.0.
  if (total == 0) return 0.0f;
  return static_cast<float>(std::min(1.0, static_cast<double>(downloaded) / static_cast<double>(total)));
}

}  // namespace kavro
