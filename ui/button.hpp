#pragma once

#include <optional>
#include <string_view>

#include <imgui.h>

#include "ui/text_styles.hpp"
#include "ui/theme.hpp"

namespace kavro {

// A framed button's own look; what it leaves unset comes from the theme's look of the interaction state.
struct ButtonLook {
  float text_size = text_size::kButton;
  std::optional<Colour> text_colour;  // the theme's text colour otherwise
  std::optional<Colour> fill;         // the state's weak fill otherwise
  std::optional<Stroke> border;       // the state's border otherwise
  ImVec2 min_size{0, 0};
};

enum class ButtonSense { Click, HoverOnly };

// The size the button takes: its label with the button padding, at least the minimum size.
ImVec2 button_size(std::string_view label, const ButtonLook& look);

// A framed button at the cursor. The label may end in "##id" to tell equal labels apart. Returns true when
// the primary mouse button clicked it in this frame. A disabled button is drawn in ImGui's disabled look and
// ignores clicks; a hover-only button keeps its look but never reports a click.
bool styled_button(std::string_view label, const ButtonLook& look, bool enabled = true,
                   ButtonSense sense = ButtonSense::Click);

}  // namespace kavro
