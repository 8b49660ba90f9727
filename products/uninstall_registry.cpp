/*
 * Gathers the Windows uninstall listings by running "reg query" over each root, then parses that
 * text output into entries. A listing is split into lines. Each line that starts with HKEY_ begins
 * a new entry, and every other line is matched against the four value names to fill that entry's
 * fields. registry_value picks out the data of a line shaped "Name  REG_TYPE  data", using Unicode
 * white space as the separator.
 */
#include "products/uninstall_registry.hpp"

#include <utility>

#include "app/utf8.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

// The byte length of the white-space character at the start of `text`, or 0 when it starts otherwise.
std::size_t leading_whitespace_length(std::string_view text) {
  std::size_t position = 0;
  // next_code_point moves position past one code point, so position is that character's byte
  // length. It is returned only when decoding succeeded and the character is white space.
  std::optional<char32_t> c = next_code_point(text, position);
  return c && is_unicode_whitespace(*c) ? position : 0;
}

// The text before the first white-space character and the text after that one character; nothing when
// the text holds no white space.
std::optional<std::pair<std::string_view, std::string_view>> split_at_first_whitespace(
    std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (std::size_t length = leading_whitespace_length(text.substr(position)))
      return std::pair{text.substr(0, position), text.substr(position + length)};
    std::size_t next = position;
    // Steps one whole code point at a time so a multibyte character is never split; a byte that
    // cannot be decoded is skipped on its own.
    position = next_code_point(text, next) ? next : position + 1;
  }
  return std::nullopt;
}

// The values the manager reads, in the order a line is tried against them.
struct ReadValue {
  std::string_view name;
  // A pointer to member lets one loop fill any of the four optional fields of an entry.
  std::optional<std::string> UninstallEntry::*field;
};
constexpr std::array<ReadValue, 4> kReadValues = {{
    {"DisplayName", &UninstallEntry::display_name},
    {"DisplayVersion", &UninstallEntry::display_version},
    {"DisplayIcon", &UninstallEntry::display_icon},
    {"InstallLocation", &UninstallEntry::install_location},
}};

}  // namespace

std::vector<std::string> list_uninstall_keys() {
  std::vector<std::string> listings;
  for (const char* root : kUninstallRoots) {
    Result<std::string> output = platform::run_and_capture(platform::system_tool("reg"),
                                                           {"query", root, "/s"}, {.hide_console = true});
    // A root whose query cannot be run adds nothing. Output is decoded lossily, so a listing with
    // invalid bytes still parses.
    if (output) listings.push_back(utf8_lossy(*output));
  }
  return listings;
}

std::vector<UninstallEntry> parse_uninstall_listing(std::string_view listing) {
  std::vector<UninstallEntry> entries;
  UninstallEntry current;
  for (std::string_view raw_line : split_lines(listing)) {
    std::string_view line = trim_whitespace(raw_line);
    if (line.starts_with("HKEY_")) {
      // The entry built so far is pushed at every header. The result therefore has one entry for
      // the text before the first header, and it can hold entries with no values at all.
      entries.push_back(std::move(current));
      current = {};
      continue;
    }
    for (const ReadValue& read : kReadValues) {
      if (std::optional<std::string> value = registry_value(line, read.name)) {
        current.*read.field = std::move(value);
        // Only the first value name that matches a line is filled; the remaining names are not
        // tried for that line.
        break;
      }
    }
  }
  entries.push_back(std::move(current));
  return entries;
}

std::optional<std::string> registry_value(std::string_view line, std::string_view name) {
  line = trim_whitespace(line);
  // The line must be longer than the name, because a bare name with nothing after it cannot carry
  // a type or data.
  if (!line.starts_with(name) || line.size() <= name.size()) return std::nullopt;
  std::string_view after_name = line.substr(name.size());
  // Requiring white space right after the name keeps a line such as "DisplayNameOld ..." from
  // matching "DisplayName".
  if (leading_whitespace_length(after_name) == 0) return std::nullopt;

  auto type_and_data = split_at_first_whitespace(trim_leading_whitespace(after_name));
  // Example: "DisplayVersion    REG_SZ    3.1.0" leaves "REG_SZ    3.1.0" after the name. That
  // splits into "REG_SZ" and "   3.1.0", and trimming gives "3.1.0".
  if (!type_and_data || !type_and_data->first.starts_with("REG_")) return std::nullopt;

  std::string_view data = trim_whitespace(type_and_data->second);
  // A value whose data is empty is treated as absent.
  if (data.empty()) return std::nullopt;
  return std::string(data);
}

}  // namespace kavro
