#pragma once

#include "ui/frame_io.hpp"

namespace kavro {

// Installs the theme, text styles and spacing into the current ImGui context. Once, before the first frame.
void apply_theme();

// Lays out the whole window for one frame in the current ImGui context and records the frame's requests.
void layout_window(const FrameInputs& inputs, FrameRequests& requests);

}  // namespace kavro
