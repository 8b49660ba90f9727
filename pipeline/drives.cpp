/*
 * Turns arbitrary names into file names, finds which drive a path lives on and how much space it
 * has free, and picks a default location on D: or C:. sanitize_file_name first repairs the text
 * with utf8_lossy, then replaces forbidden characters and trims dots and spaces. drive_root_of
 * tries the path's own letter first, then the platform's volume root, and also accepts a POSIX
 * mount point. free_disk_space builds on drive_root_of.
 */
#include "pipeline/drives.hpp"

#include <algorithm>
#include <optional>
#include <system_error>

#include "app/utf8.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

bool is_forbidden_in_file_name(char32_t c) {
  switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      // Also forbids C0 controls below 0x20, DEL, and C1 controls 0x80–0x9F.
      return c < 0x20 || (c >= 0x7F && c <= 0x9F);
  }
}

// "X:\" for a text whose second character is a colon.
std::optional<std::string> letter_root(std::string_view text) {
  std::size_t position = 0;
  std::size_t first_start = position;
  // The first code point is kept whole even when it spans several bytes.
  if (!next_code_point(text, position)) return std::nullopt;
  std::string first(text.substr(first_start, position - first_start));
  if (position >= text.size() || text[position] != ':') return std::nullopt;
  // A lowercase ASCII letter is raised, so "d:/x" gives "D:\".
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z')
    first[0] = static_cast<char>(first[0] - 'a' + 'A');
  return first + ":\\";
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string lossless = utf8_lossy(name);
  std::string replaced;
  replaced.reserve(lossless.size());
  std::size_t position = 0;
  while (position < lossless.size()) {
    std::size_t start = position;
    // Dereferencing is sound here because the text is valid UTF-8 after utf8_lossy.
    char32_t c = *next_code_point(lossless, position);
    if (is_forbidden_in_file_name(c)) {
      replaced += '_';
    } else {
      replaced.append(lossless, start, position - start);
    }
  }
  // "  .a:b. " becomes "a_b"; a name that is empty or all dots and spaces becomes "download".
  std::size_t first = replaced.find_first_not_of(". ");
  if (first == std::string::npos) return "download";
  std::size_t last = replaced.find_last_not_of(". ");
  return replaced.substr(first, last - first + 1);
}

Result<std::string> drive_root_of(const std::filesystem::path& path) {
  std::string text = utf8_lossy(path.string());
  if (std::optional<std::string> root = letter_root(text)) return *root;

  // Reached when the path text does not begin with a letter and a colon, for example a relative
  // path.
  Result<std::string> volume = platform::volume_root_without_letter(path);
  if (!volume) return std::move(volume).error();
  if (std::optional<std::string> root = letter_root(*volume)) return *root;
  // POSIX volumes have no letters; their mount point is the drive.
  if (!volume->empty() && volume->front() == '/') return *volume;
  return Error("path does not have a Windows drive root: " + text);
}

Result<std::uint64_t> free_disk_space(const std::filesystem::path& path) {
  Result<std::string> root = drive_root_of(path);
  if (!root) return std::move(root).error();
  Result<std::uint64_t> free = platform::free_bytes_available(*root);
  // The platform's own error is replaced by a message that names the root.
  if (!free) return Error("failed to query free disk space for " + *root);
  return *free;
}

bool drive_exists(char letter) {
  std::error_code ec;
  // Any error from status counts as the drive not existing.
  std::filesystem::file_status status = std::filesystem::status(std::string(1, letter) + ":\\", ec);
  return !ec && std::filesystem::exists(status);
}

Result<std::string> default_drive_path(const std::vector<char>& available_letters, std::string_view name) {
  auto has = [&](char upper, char lower) {
    return std::any_of(available_letters.begin(), available_letters.end(),
                       [&](char letter) { return letter == upper || letter == lower; });
  };
  char letter = 0;
  // D: wins over C:, and letters match in either case: {'c', 'd'} gives "D:\" followed by the
  // sanitized name.
  if (has('D', 'd')) {
    letter = 'D';
  } else if (has('C', 'c')) {
    letter = 'C';
  } else {
    return Error("neither D: nor C: drive is available");
  }
  return std::string(1, letter) + ":\\" + sanitize_file_name(name);
}

}  // namespace kavro
