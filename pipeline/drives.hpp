#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/error.hpp"

namespace kavro {

// Turns outside text into one path component that Windows accepts; never empty ("download" at worst).
std::string sanitize_file_name(std::string_view name);

// The root of the drive that holds the path, "D:\" style for paths with a drive letter. A path without one
// is measured on the volume of the current directory (Windows) or the mount point holding it (POSIX).
Result<std::string> drive_root_of(const std::filesystem::path& path);

// Bytes available to the current user on the drive of the path.
Result<std::uint64_t> free_disk_space(const std::filesystem::path& path);

// True when "{letter}:\" can be queried as a file-system entry.
bool drive_exists(char letter);

// "D:\" or "C:\" (D preferred) followed by the sanitized name.
Result<std::string> default_drive_path(const std::vector<char>& available_letters, std::string_view name);

}  // namespace kavro
