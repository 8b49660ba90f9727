#pragma once

// What the restart test and the tiny manager it updates agree on.
namespace kavro {

// The settings file beside the tiny manager: {"base_url", "ca_file", "temp_dir", "log"}.
inline constexpr const char* kTinyManagerSettings = "tiny_manager.json";

// Appended to the tiny manager's file to make the "new build": the program runs the same, but knows.
inline constexpr const char* kNextBuildMarker = "\nkavro tiny manager: next build\n";

}  // namespace kavro
