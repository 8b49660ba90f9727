#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/utf8.hpp"

namespace kavro {

// Paths meet text (environment values, registry data, messages) as UTF-8. Going through char8_t keeps
// Windows from reading the bytes in the ANSI code page.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_to_utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return utf8_lossy(std::string(text.begin(), text.end()));
}

}  // namespace kavro
