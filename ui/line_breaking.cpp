/*
 * Breaks UTF-8 text into wrapped lines, each a view into the caller's text, measuring every code
 * point by its advance in the given font. wrap_lines makes one pass over the text, decoding one
 * code point at a time. It remembers the last position where may_break_between allows a break.
 * When the next glyph would overflow, it ends the line at that break, or at the overflowing glyph
 * if there is none, and starts the next line after any spaces. Because the returned views point
 * into `text`, they are valid only as long as that text is.
 */
#include "ui/line_breaking.hpp"

#include <imgui_internal.h>

#include <string_view>

namespace kavro {
namespace {

bool is_wide_script(unsigned int c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

bool contains(std::u32string_view set, unsigned int c) {
  return set.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}

// Punctuation that must not start a line (，。、；：！？）」』】》…·), and punctuation that must not end one
// (（「『【《); escaped, as they are not texts of the window.
bool closes(unsigned int c) {
  return contains(
      U"\uFF0C\u3002\u3001\uFF1B\uFF1A\uFF01\uFF1F\uFF09\u300D\u300F\u3011\u300B\u2026\u00B7,.;:!?)", c);
}
bool opens(unsigned int c) { return contains(U"\uFF08\u300C\u300E\u3010\u300A(", c); }

bool may_break_between(unsigned int before, unsigned int after) {
  // Since a break never comes before a space, a run of spaces stays at the end of its line, where
  // trimmed_right drops it.
  if (after == ' ') return false;
  if (before == ' ' || before == '/' || before == '\\') return true;
  // Around a code point in the four wide ranges, a break is allowed unless the next character
  // closes or the previous one opens.
  if (is_wide_script(before) || is_wide_script(after)) return !closes(after) && !opens(before);
  // Two characters outside those ranges, such as letters of one word, never break here.
  return false;
}

struct Decoded {
  unsigned int code;
  std::size_t next;
};

Decoded decode(std::string_view text, std::size_t at) {
  unsigned int code = 0;
  int length = ImTextCharFromUtf8(&code, text.data() + at, text.data() + text.size());
  // A sequence that yields no length still advances one byte, so the scan always moves forward.
  return {code, at + static_cast<std::size_t>(length > 0 ? length : 1)};
}

float advance_of(const ImFont& font, unsigned int code) {
  // Code points above 0xFFFF are not cast into ImWchar; they are measured with the font's fallback
  // advance.
  return code <= 0xFFFF ? font.GetCharAdvance(static_cast<ImWchar>(code)) : font.FallbackAdvanceX;
}

std::string_view trimmed_right(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

}  // namespace

std::vector<std::string_view> wrap_lines(const ImFont& font, std::string_view text, float width) {
  std::vector<std::string_view> lines;
  std::size_t line_start = 0;
  std::size_t at = 0;
  std::size_t last_break = std::string_view::npos;
  unsigned int previous = 0;
  float line_width = 0;
  auto start_line = [&](std::size_t from) {
    line_start = from;
    at = from;
    last_break = std::string_view::npos;
    previous = 0;
    line_width = 0;
  };

  while (at < text.size()) {
    Decoded decoded = decode(text, at);
    if (decoded.code == '\n') {
      lines.push_back(trimmed_right(text.substr(line_start, at - line_start)));
      start_line(decoded.next);
      continue;
    }
    // Requiring at > line_start keeps a break off the first position of a line, where it would
    // give an empty line.
    if (at > line_start && may_break_between(previous, decoded.code)) last_break = at;
    float advance = advance_of(font, decoded.code);
    // Spaces never cause an overflow. The at > line_start test keeps at least one glyph per line,
    // so a glyph wider than `width` still moves the scan on.
    if (decoded.code != ' ' && at > line_start && line_width + advance > width) {
      // With no allowed break yet, the word is cut before the overflowing glyph. Example: width
      // 30, glyphs 10 wide, "abcd" gives "abc", then "d".
      std::size_t end = last_break != std::string_view::npos ? last_break : at;
      lines.push_back(trimmed_right(text.substr(line_start, end - line_start)));
      // The glyph at `end` is decoded again as the first glyph of the next line.
      start_line(skip_spaces(text, end));
      continue;
    }
    line_width += advance;
    previous = decoded.code;
    at = decoded.next;
  }
  // This last line is pushed even when empty, so an empty text, or one ending in a line feed,
  // yields an empty final line.
  lines.push_back(trimmed_right(text.substr(line_start)));
  return lines;
}

}  // namespace kavro
