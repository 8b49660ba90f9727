#pragma once

#include "ui/palette.hpp"

namespace kavro {

// A line: its width in points and its colour. A width of 0 draws nothing.
struct Stroke {
  float width = 0;
  Colour colour = 0;
};

// How a widget looks in one interaction state. `fill` is for plain widgets (scroll-bar handles and the
// like), `weak_fill` for a framed button that sets no fill of its own, `text` for foreground lines, and
// `grow` enlarges the painted frame on every side.
struct WidgetLook {
  Stroke border;
  Stroke text;
  Colour fill;
  Colour weak_fill;
  float rounding;
  float grow;
};

enum class WidgetState { NonInteractive, Inactive, Hovered, Pressed, Open };

const WidgetLook& widget_look(WidgetState state);

// Spacing between neighbouring items and the padding inside buttons.
inline const ImVec2 kItemSpacing{8, 5};
inline const ImVec2 kButtonPadding{14, 7};
inline constexpr float kIndentStep = 14;

// Installs the palette, per-state looks and spacing into the current ImGui context's style. Once, before the
// first frame; the text sizes come with the fonts (install_fonts).
void apply_theme();

}  // namespace kavro
