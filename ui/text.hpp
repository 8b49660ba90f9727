#pragma once

#include <initializer_list>
#include <string_view>

#include <imgui.h>

#include "ui/text_styles.hpp"

namespace kavro {

// The size of a text in its look; with a wrap width, as wrapped to it.
ImVec2 measure_text(std::string_view text, const TextLook& look, float wrap_width = -1.0f);

// One text at the cursor, on one line.
void draw_text(std::string_view text, const TextLook& look);

// One text at the cursor, wrapping at the right edge of the current column or window.
void draw_wrapped_text(std::string_view text, const TextLook& look);

// A text wrapped to `width`, every line aligned against the screen position `right`.
void draw_right_aligned_text(std::string_view text, const TextLook& look, float right, float width);

// A hover text (tooltip) for the item just drawn, wrapping at a readable width. Call while it is hovered.
void hover_text(std::string_view text);

// One text of a row, with extra room before it on top of the item spacing.
struct RowPiece {
  std::string_view text;
  TextLook look;
  float space_before = 0;
};

// Texts left to right, each centred on the height of its line. With `wrap`, a text that does not fit on
// the line starts the next one, and a text wider than a whole line wraps within it.
void text_row(std::initializer_list<RowPiece> pieces, bool wrap);

}  // namespace kavro
