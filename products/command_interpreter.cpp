/*
 * Accepts an argument only when none of its bytes is a control character, DEL or one of cmd.exe's
 * special characters. Bytes from 0x80 up, as in UTF-8 text, pass, and so does an empty argument.
 */
#include "products/command_interpreter.hpp"

#include <algorithm>

namespace kavro {

bool cmd_reads_literally(std::string_view argument) {
  constexpr std::string_view kSpecial = "&|<>^%!\"";
  return std::none_of(argument.begin(), argument.end(), [&](char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    // The cast to unsigned char makes bytes above 0x7F compare as large values, so they do not
    // fall under the 0x20 test.
    return byte < 0x20 || byte == 0x7F || kSpecial.find(c) != std::string_view::npos;
  });
}

}  // namespace kavro
