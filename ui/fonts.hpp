#pragma once

#include <optional>
#include <string>

namespace kavro {

// Builds the font table of the current ImGui context: one font per text size (text_styles.hpp), both
// families. With Chinese-capable font bytes, that font is the first choice of proportional text and the
// fallback of monospace text; the default font supplies what it lacks. The atlas is built here.
void install_fonts(const std::optional<std::string>& cjk_font_bytes);

}  // namespace kavro
