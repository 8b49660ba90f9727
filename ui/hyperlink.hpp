#pragma once

#include <string>
#include <string_view>

#include "ui/text_styles.hpp"

namespace kavro {

enum class LinkClick { None, Primary, Other };

// A text link at the cursor in the hyperlink colour, underlined while hovered. A primary or middle click
// opens `target` with the system's default handler; the result says which kind of click it was.
LinkClick hyperlink(std::string_view text, const std::string& target, float size);

}  // namespace kavro
