#pragma once

#include <string_view>

#include <imgui.h>

namespace kavro {

// Every character beyond ASCII that the program's own texts use: the Chinese texts with their punctuation,
// and the few typographic marks of the English ones. Fonts are rasterised for these and Latin-1 only, which
// keeps the atlas small; a test checks that every text of the sources is covered.
std::string_view program_text_characters();

// ImGui glyph ranges: Latin-1 and the characters above.
const ImWchar* program_glyph_ranges();

}  // namespace kavro
