/*
 * Locates the V3 studio's program through the Windows uninstall listings, with a fallback folder
 * below LOCALAPPDATA. Each listing is parsed into entries. The first entry whose DisplayName is
 * accepted by is_v3_display_name, and that names a program, decides that listing's answer, and the
 * program is returned only when it is an absolute path to an existing regular file. Registry paths
 * are handled as text with Windows separators, so the same parsing runs on every system.
 */
#include "products/v3_program.hpp"

#include <algorithm>
#include <vector>

#include "app/utf8.hpp"
#include "app/utf8_path.hpp"
#include "platform/platform.hpp"
#include "products/program_file.hpp"
#include "products/uninstall_registry.hpp"
#include "products/v3_registration.hpp"

namespace kavro {
namespace {

constexpr const char* kV3ProgramName = "Orvane AI Studio.exe";

std::string_view trim_whitespace_and_quotes(std::string_view text) {
  text = trim_whitespace(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

// The last component of a Windows path, read as text so that it works the same on every system.
std::string_view windows_file_name(std::string_view path) {
  while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
  std::size_t separator = path.find_last_of("\\/");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  // When there is no separator, a drive prefix is removed: "C:a.exe" gives "a.exe".
  if (separator == std::string_view::npos && name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return name;
}

// A program file by its extension; this includes the studio's own "Orvane AI Studio.exe".
bool names_a_program(std::string_view path) {
  std::string_view name = windows_file_name(path);
  std::size_t dot = name.rfind('.');
  // Rejects a name with no dot, a name whose only dot comes first such as ".exe", and "..". The
  // extension is compared without regard to ASCII case, so "APP.EXE" counts.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return false;
  return equals_ignoring_ascii_case(name.substr(dot + 1), "exe");
}

// The program an uninstall entry points at: its icon when that is a program, else the studio's program
// in its install folder.
std::optional<std::filesystem::path> program_of(const UninstallEntry& entry) {
  if (entry.display_icon) {
    std::string icon = clean_icon_path(*entry.display_icon);
    // An icon that is not a program, such as a .ico file, falls through to the install folder.
    if (names_a_program(icon)) return path_from_utf8(icon);
  }
  if (entry.install_location) {
    std::string_view folder = trim_whitespace_and_quotes(*entry.install_location);
    // The install folder, with its quotes and white space trimmed, is joined with the studio's
    // program name; an empty folder is skipped.
    if (!folder.empty()) return path_from_utf8(folder) / kV3ProgramName;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> registered_program(const std::string& listing) {
  for (const UninstallEntry& entry : parse_uninstall_listing(listing)) {
    if (!entry.display_name || !is_v3_display_name(*entry.display_name)) continue;
    std::optional<std::filesystem::path> program = program_of(entry);
    if (!program) continue;
    if (is_startable_program(*program)) return program;
    // The first matching entry ends the search of this listing, even when its program is missing
    // from disk.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> find_v3_executable() {
  for (const std::string& listing : list_uninstall_keys()) {
    // Roots are tried in the order list_uninstall_keys returns them, and the first startable
    // program wins.
    if (std::optional<std::filesystem::path> program = registered_program(listing)) return program;
  }
  if (std::optional<std::string> local = platform::environment_variable("LOCALAPPDATA")) {
    // The fallback path is built from LOCALAPPDATA, then "Programs", then the studio's folder and
    // its program name; it is used only when that file exists.
    std::filesystem::path program = path_from_utf8(*local) / "Programs" / "Orvane AI Studio" / kV3ProgramName;
    if (is_startable_program(program)) return program;
  }
  return std::nullopt;
}

std::string clean_icon_path(std::string_view display_icon) {
  std::string_view path = trim_whitespace_and_quotes(display_icon);
  // The last comma is taken. In "\"C:\\x\\a.exe\",-101" the index is "-101", which holds only
  // digits and '-', so the path becomes "C:\x\a.exe".
  std::size_t comma = path.rfind(',');
  if (comma != std::string_view::npos && comma + 1 < path.size()) {
    std::string_view index = path.substr(comma + 1);
    bool is_icon_index =
        std::all_of(index.begin(), index.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    if (is_icon_index) path = trim_whitespace_and_quotes(path.substr(0, comma));
  }
  return std::string(path);
}

}  // namespace kavro
