#pragma once

#include <optional>

#include "ui/frame_io.hpp"

namespace kavro {

// The About strip's content: the legal notice, the support invitation and the contact rows on the left, the
// product photo at the right end. The mail and web rows are links that open their target; a primary click
// also reports the link's usage event.
void show_about_strip(const std::optional<Texture>& photo);

}  // namespace kavro
