#pragma once

#include <optional>

#include "ui/frame_io.hpp"

namespace kavro {

// The follow panel's content: the company's and the author's follow-us images, each with two captions
// right-aligned beside it. An absent image leaves its place empty and its captions in place.
void show_follow_panel(const std::optional<Texture>& company_image,
                       const std::optional<Texture>& author_image);

}  // namespace kavro
