#pragma once

#include <filesystem>

namespace kavro {

// True when `path` names an existing regular file that may be started. Only absolute paths qualify: a
// relative one would be looked up in whatever folder the manager was started from.
bool is_startable_program(const std::filesystem::path& path);

}  // namespace kavro
