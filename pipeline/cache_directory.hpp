#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/error.hpp"
#include "products/catalog.hpp"
#include "products/version.hpp"

namespace kavro {

// "{root}/kavro_manager/{id}-{version}", created with its parents. Fails with
// "failed to create cache directory {dir}".
Result<std::filesystem::path> prepare_cache_directory(const std::filesystem::path& root, ProductKind kind,
                                                      const VersionNumber& version);

// Twice the download, saturating at the largest 64-bit value.
std::uint64_t required_free_space(std::uint64_t total_download_size);

// The refusal in the display language, both figures in GiB with two decimals.
std::string insufficient_space_message(const std::string& drive_root, std::uint64_t free_bytes,
                                       std::uint64_t required_bytes);

// Succeeds when the drive of `dir` has `required` bytes free for the user; a requirement of 0 is never
// checked.
Status ensure_free_space(const std::filesystem::path& dir, std::uint64_t required);

}  // namespace kavro
