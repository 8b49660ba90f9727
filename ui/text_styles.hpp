#pragma once

#include <array>

#include <imgui.h>

#include "ui/palette.hpp"

namespace kavro {

// The window's named text styles, in points.
namespace text_size {
inline constexpr float kHeading = 22;
inline constexpr float kBody = 14;
inline constexpr float kMonospace = 13;
inline constexpr float kButton = 14;
inline constexpr float kSmall = 11.5f;
}  // namespace text_size

// Every size the window draws text at, by family. ImGui fonts have one size each, so one font is
// rasterised per entry; a size missing here is drawn with the nearest one.
inline constexpr std::array<float, 9> kProportionalSizes = {11, 11.5f, 12, 12.5f, 13, 14, 15, 20, 22};
inline constexpr std::array<float, 3> kMonospaceSizes = {11, 12, 13};

// The font of the current ImGui context for a size and family; the nearest size when there is no exact
// one, and the context's default font when the fonts were not installed.
ImFont* font_for(float size, bool monospace = false);

// How a text is drawn: size, colour and family.
struct TextLook {
  float size = text_size::kBody;
  Colour colour = palette::kText;
  bool monospace = false;
};

}  // namespace kavro
