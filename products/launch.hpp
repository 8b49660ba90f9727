#pragma once

#include <filesystem>

namespace kavro {

// Opens the studio's folder in Microsoft VS Code: "Code.exe" when it can be found, else the "code" command
// through a hidden command interpreter. Nothing waits for the program; failures are silent.
void launch_v2(const std::filesystem::path& studio_dir);

// Starts the installed V3 studio, if it can be found. Nothing waits for it; failures are silent.
void launch_v3();

// The same launches on a background task, so that the window never waits for registry queries or starts.
void start_launch_v2(std::filesystem::path studio_dir);
void start_launch_v3();

}  // namespace kavro
