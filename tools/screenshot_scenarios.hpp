#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/frame_io.hpp"

namespace kavro::tools {

// The window's inputs for one named situation, textures aside; nothing when the name is unknown.
std::optional<FrameInputs> scenario_inputs(const std::string& name);

std::vector<std::string> scenario_names();

}  // namespace kavro::tools
