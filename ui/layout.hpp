#pragma once

#include "ui/frame_io.hpp"
#include "ui/theme.hpp"

namespace kavro {

// Lays out the whole window for one frame in the current ImGui context and records the frame's requests:
// the About strip along the bottom, the follow panel on the right above it, and the central panel with the
// action bar under the scrolling column of header, manager banner and product cards.
void layout_window(const FrameInputs& inputs, FrameRequests& requests);

// The About strip's height: 210, less 12 for every running product job and for a running manager update,
// never under 170.
float about_strip_height(const FrameInputs& inputs);

// The follow panel's fixed width.
inline constexpr float kFollowPanelWidth = 500;

}  // namespace kavro
