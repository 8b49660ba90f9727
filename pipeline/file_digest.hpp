#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/error.hpp"

namespace kavro {

// SHA-256 of a file's bytes as 64 lower-case hexadecimal characters, read in 64 KiB pieces.
// Fails with "failed to open {path}" or "failed to read {path}".
Result<std::string> file_digest_hex(const std::filesystem::path& path);

// Equal when both texts have the same length and match after lowering ASCII letters; nothing is trimmed.
bool hashes_match(std::string_view computed, std::string_view expected);

}  // namespace kavro
