#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// The Windows list of installed applications lives under these keys, queried in this order.
inline constexpr std::array<const char*, 3> kUninstallRoots = {
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};

// One application of a registry listing, with the values the manager reads.
struct UninstallEntry {
  std::optional<std::string> display_name;
  std::optional<std::string> display_version;
  std::optional<std::string> display_icon;
  std::optional<std::string> install_location;

  bool operator==(const UninstallEntry&) const = default;
};

// The output of "reg query {root} /s" for each root that the tool could be started for, in root order,
// decoded as UTF-8 (invalid sequences become U+FFFD). At most one text per root.
std::vector<std::string> list_uninstall_keys();

// The applications of one listing, in order. The first entry holds what precedes the first key header.
std::vector<UninstallEntry> parse_uninstall_listing(std::string_view listing);

// The data of a value line ("Name    REG_SZ    data") for the value called `name`; nothing when the line
// is another value's, is not a value line, or has no data.
std::optional<std::string> registry_value(std::string_view line, std::string_view name);

}  // namespace kavro
