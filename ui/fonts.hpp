#pragma once

#include <optional>
#include <string>

namespace kavro {

// Builds the font table of the current ImGui context: the default font, and with Chinese-capable font
// bytes, the "cjk" font as the first choice for proportional text.
void install_fonts(const std::optional<std::string>& cjk_font_bytes);

}  // namespace kavro
