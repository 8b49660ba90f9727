#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// The V3 studio's program: named by its uninstall entry (icon or install folder), else in its default
// folder below LOCALAPPDATA. Only the first V3 entry of each registry root that names a program is
// considered; when that program is gone, the root's remaining entries are not examined.
std::optional<std::filesystem::path> find_v3_executable();

// The file of a DisplayIcon value, without its quotes and icon index ("\"C:\\x\\a.exe\",0" gives
// "C:\\x\\a.exe"). A trailing comma with nothing after it is kept.
std::string clean_icon_path(std::string_view display_icon);

}  // namespace kavro
