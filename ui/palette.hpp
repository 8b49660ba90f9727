#pragma once

#include <imgui.h>

namespace kavro {

// Colours of the window, packed as ImGui draws them. Opaque unless built with an alpha.
using Colour = ImU32;

constexpr Colour rgb(int red, int green, int blue, int alpha = 255) {
  return IM_COL32(red, green, blue, alpha);
}

namespace palette {

inline constexpr Colour kPrimaryGreen = rgb(47, 157, 91);
inline constexpr Colour kPressedGreen = rgb(30, 110, 65);  // also the launch buttons' fill
inline constexpr Colour kSuccessGreen = rgb(34, 139, 74);
inline constexpr Colour kErrorRed = rgb(220, 50, 50);
inline constexpr Colour kWindowBackground = rgb(237, 243, 236);
inline constexpr Colour kLightFill = rgb(246, 249, 243);
inline constexpr Colour kLightBorder = rgb(186, 213, 192);
inline constexpr Colour kText = rgb(20, 33, 25);
inline constexpr Colour kStrongText = rgb(50, 75, 58);
inline constexpr Colour kMutedText = rgb(82, 104, 90);
inline constexpr Colour kWhite = rgb(255, 255, 255);

// Behind progress bars and text entries.
inline constexpr Colour kExtremeBackground = rgb(220, 235, 222);
// Texts on the green header block.
inline constexpr Colour kHeaderSoftText = rgb(200, 240, 215);
inline constexpr Colour kHeaderVersionText = rgb(220, 245, 230);
inline constexpr Colour kHeaderDescriptionText = rgb(175, 225, 198);

}  // namespace palette

inline ImVec4 to_vec4(Colour colour) { return ImGui::ColorConvertU32ToFloat4(colour); }

}  // namespace kavro
