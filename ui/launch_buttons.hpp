#pragma once

#include <filesystem>

#include <imgui.h>

namespace kavro {

// "Launch V2" and "Launch V3" side by side at the cursor. A click on an enabled one reports its event and
// then starts the product; a button that is not ready is drawn dimmed and ignores clicks.
void show_launch_buttons(bool launch_v2_ready, bool launch_v3_ready, const std::filesystem::path& studio_dir);

// The room the two buttons take.
ImVec2 launch_buttons_size();

}  // namespace kavro
