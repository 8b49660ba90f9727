#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// The folders of a Windows path list such as PATH: ";" separates, and double quotes group, so that a
// quoted folder may contain ";". The quotes themselves are dropped. Empty folders are kept.
std::vector<std::string> split_windows_path_list(std::string_view list);

}  // namespace kavro
