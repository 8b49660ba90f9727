#pragma once

#include <string_view>
#include <vector>

#include <imgui.h>

namespace kavro {

// Splits a UTF-8 text into the lines it takes when wrapped to `width` in `font` at its own size. Lines
// break after spaces and path separators, between Chinese characters (never before closing or after opening
// punctuation), and at line feeds; a word longer than a whole line is cut where it must. Spaces at a break
// are dropped.
std::vector<std::string_view> wrap_lines(const ImFont& font, std::string_view text, float width);

}  // namespace kavro
