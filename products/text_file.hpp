#pragma once

#include <filesystem>
#include <string>

#include "app/error.hpp"

namespace kavro {

// A small file read whole as UTF-8 text; fails with "failed to read {path}" when it is missing,
// unreadable or not valid UTF-8.
Result<std::string> read_utf8_text_file(const std::filesystem::path& path);

}  // namespace kavro
