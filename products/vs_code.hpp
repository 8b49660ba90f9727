#pragma once

#include <filesystem>
#include <optional>

namespace kavro {

// Microsoft VS Code's "Code.exe": installed per user (LOCALAPPDATA), for all users (ProgramFiles), or in a
// folder of PATH, tried in that order.
std::optional<std::filesystem::path> find_vs_code();

}  // namespace kavro
