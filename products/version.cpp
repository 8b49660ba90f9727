/*
 * Turns version text into numeric components, orders two versions and writes a version back as
 * text. parse_version trims the text, strips leading letters, splits it at dots with
 * split_at_dots, checks that every piece is digits before converting any, and then drops trailing
 * zeros. compare_versions and format_version both treat absent components as 0, so a parsed value
 * compares and prints the same whether or not those zeros were kept.
 */
#include "products/version.hpp"

#include <algorithm>
#include <charconv>

#include "app/utf8.hpp"

namespace kavro {
namespace {

// Every stretch between dots is a piece, empty ones included.
std::vector<std::string_view> split_at_dots(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Each search restarts one past the previous dot, so "1..2" yields "1", "" and "2", and a
  // trailing dot yields a final empty piece.
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', start)) {
    pieces.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

Result<VersionNumber> parse_version(std::string_view text) {
  // Outside text may not be UTF-8; trimming then only looks at what decodes.
  std::string_view rest = trim_whitespace(text);
  while (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) rest.remove_prefix(1);
  // Text made only of white space and "v"/"V" letters, such as "  vV ", ends here.
  if (rest.empty()) return Error("version is empty");

  std::vector<std::string_view> pieces = split_at_dots(rest);
  for (std::string_view piece : pieces) {
    // Empty pieces fail here, so "1.", ".5" and "1..2" are all rejected.
    bool digits_only = !piece.empty() &&
                       std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits_only) return Error("invalid numeric version: " + std::string(text));
  }

  VersionNumber version;
  for (std::string_view piece : pieces) {
    std::uint64_t value = 0;
    // Every piece is already known to be digits, so only overflow can fail here: a piece beyond
    // the range of std::uint64_t.
    if (std::from_chars(piece.data(), piece.data() + piece.size(), value).ec ==
        std::errc::result_out_of_range) {
      return Error("number too large to fit in target type");
    }
    version.components.push_back(value);
  }

  while (version.components.size() > 1 && version.components.back() == 0) version.components.pop_back();
  return version;
}

std::strong_ordering compare_versions(const VersionNumber& a, const VersionNumber& b) {
  std::size_t length = std::max(a.components.size(), b.components.size());
  for (std::size_t i = 0; i < length; ++i) {
    std::uint64_t left = i < a.components.size() ? a.components[i] : 0;
    std::uint64_t right = i < b.components.size() ? b.components[i] : 0;
    // Example: [1, 2] against [1, 2, 0, 1] is equal up to index 2, then 0 < 1 gives less.
    if (left != right) return left <=> right;
  }
  return std::strong_ordering::equal;
}

std::string format_version(const VersionNumber& version) {
  std::string text;
  std::size_t count = std::max<std::size_t>(version.components.size(), 3);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '.';
    text += std::to_string(i < version.components.size() ? version.components[i] : 0);
  }
  return text;
}

}  // namespace kavro
