/*
 * Decodes UTF-8 strictly, one code point at a time, and builds validation, lossy repair,
 * white-space trimming, line splitting and ASCII case folding on that one decoder. is_valid_utf8
 * walks next_code_point to the end; utf8_lossy copies each sequence it accepts and replaces each
 * one it rejects. The trim functions test each decoded code point for white space. Trimming at the
 * end steps backwards with previous_code_point_start, then decodes forwards again to confirm that
 * the step landed on a whole code point.
 */
#include "app/utf8.hpp"

namespace kavro {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Only A–Z change; bytes of multibyte sequences are all 0x80 or above, so they pass through
// untouched.
char ascii_lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Decodes the code point that ends just before `end`; returns its start, or nothing.
std::optional<std::size_t> previous_code_point_start(std::string_view text, std::size_t end) {
  // Steps back over continuation bytes (10xxxxxx) to the first byte that is not one, at most four
  // bytes back; for "é" (C3 A9) with end 2 this gives 0, and four continuation bytes in a row give
  // nothing.
  std::size_t start = end;
  for (int back = 0; back < 4 && start > 0; ++back) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) return start;
  }
  return std::nullopt;
}

}  // namespace

// The position moves only on success, so after a failure it still points at the offending byte,
// which utf8_lossy relies on.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& position) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (position >= text.size()) return std::nullopt;
  unsigned char lead = byte(position);
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++position;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    // Keeps the lead byte's payload bits; the minimum rejects overlong forms, for example C0 80
    // decodes to 0, which is below 0x80.
    length = 2, code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text fails before any byte past the end is read.
  if (position + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char continuation = byte(position + i);
    if ((continuation & 0xC0) != 0x80) return std::nullopt;
    // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code_point = (code_point << 6) | (continuation & 0x3F);
  }
  // Rejects overlong encodings, values above U+10FFFF and the surrogate range D800–DFFF.
  if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  position += length;
  return code_point;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size()) {
    if (!next_code_point(bytes, position)) return false;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    std::size_t start = position;
    if (next_code_point(bytes, position)) {
      text.append(bytes.substr(start, position - start));
    } else {
      // A truncated sequence (a lead byte and some of its continuation bytes) is one fault.
      text.append(kReplacementCharacter);
      unsigned char lead = static_cast<unsigned char>(bytes[start]);
      // Skips the bad lead byte and at most the continuation bytes its lead promised: "A\xE2\x82B"
      // becomes A, one replacement, then B, while a stray continuation byte on its own counts as
      // one fault.
      std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      position = start + 1;
      while (position < bytes.size() && position - start < expected &&
             (static_cast<unsigned char>(bytes[position]) & 0xC0) == 0x80) {
        ++position;
      }
    }
  }
  return text;
}

bool is_unicode_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_leading_whitespace(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t next = position;
    std::optional<char32_t> c = next_code_point(text, next);
    // Stops at the first code point that is not white space or does not decode.
    if (!c || !is_unicode_whitespace(*c)) break;
    position = next;
  }
  return text.substr(position);
}

std::string_view trim_whitespace(std::string_view text) {
  text = trim_leading_whitespace(text);
  std::size_t end = text.size();
  while (end > 0) {
    std::optional<std::size_t> start = previous_code_point_start(text, end);
    if (!start) break;
    std::size_t probe = *start;
    // Decoding inside text.substr(0, end) and requiring probe == end confirms that the code point
    // ends exactly at end.
    std::optional<char32_t> c = next_code_point(text.substr(0, end), probe);
    if (!c || probe != end || !is_unicode_whitespace(*c)) break;
    end = *start;
  }
  return text.substr(0, end);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
    std::string_view line = text.substr(start, end - start);
    // Only one carriage return directly before the line feed is dropped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  // The piece after the last line feed is always added, so "a\n" gives "a" and "", and "" gives
  // one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower_char(c);
  return lowered;
}

// Compares byte by byte; only A–Z are folded, and other bytes must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower_char(a[i]) != ascii_lower_char(b[i])) return false;
  }
  return true;
}

}  // namespace kavro
