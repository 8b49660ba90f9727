#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// Text from outside (files, tool output, environment) arrives as bytes; these helpers treat it as UTF-8.

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Unicode's White_Space property.
bool is_unicode_whitespace(char32_t code_point);

// The text without Unicode white space at either end. The text must be valid UTF-8.
std::string_view trim_whitespace(std::string_view text);
std::string_view trim_leading_whitespace(std::string_view text);

// Decodes the code point at `position` and advances past it; nothing on an invalid sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& position);

// The lines of the text, split at each line feed; a carriage return before a line feed belongs to the break.
std::vector<std::string_view> split_lines(std::string_view text);

std::string ascii_lower(std::string_view text);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kavro
