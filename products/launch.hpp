#pragma once

#include <filesystem>

namespace kavro {

// Opens the studio's folder in Microsoft VS Code on a background task; failures are silent.
void start_launch_v2(std::filesystem::path studio_dir);

// Starts the installed V3 studio on a background task, if it can be found; failures are silent.
void start_launch_v3();

}  // namespace kavro
