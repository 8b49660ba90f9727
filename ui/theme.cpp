/*
 * Builds the window's look on top of ImGui's light preset. A table of per-state widget looks,
 * indexed by WidgetState, answers widget_look and also supplies the colours, borders and rounding
 * that apply_theme writes into the current context's style. apply_theme maps four of the five
 * looks onto ImGui colour slots, then sets rounding, border widths and spacing. It edits
 * ImGui::GetStyle() in place, so an ImGui context must already exist.
 */
#include "ui/theme.hpp"

#include <array>

namespace kavro {
namespace {

constexpr Colour kInactiveFill = rgb(220, 242, 228);
constexpr Colour kHoveredWeakFill = rgb(220, 220, 220);
constexpr Colour kPressedWeakFill = rgb(165, 165, 165);
// The header slots and the text-selection slot share this fill, so selected rows and selected text
// look alike.
constexpr Colour kSelectionFill = rgb(47, 157, 91, 60);
// Every entry of kLooks uses this rounding, so the frame, grab, scrollbar and tab rounding taken
// from the NonInteractive look are 6 points too.
constexpr float kWidgetRounding = 6;
constexpr float kFloatingWindowRounding = 8;

// Indexed by WidgetState.
constexpr std::array<WidgetLook, 5> kLooks = {{
    {{1, palette::kLightBorder},
     {1, palette::kMutedText},
     palette::kLightFill,
     palette::kLightFill,
     kWidgetRounding,
     0},
    {{1, palette::kPrimaryGreen},
     {1.5f, palette::kText},
     kInactiveFill,
     palette::kLightFill,
     kWidgetRounding,
     0},
    {{1, palette::kPrimaryGreen},
     {1.5f, palette::kWhite},
     palette::kPrimaryGreen,
     kHoveredWeakFill,
     kWidgetRounding,
     1},
    {{1, palette::kPrimaryGreen},
     {2, palette::kWhite},
     palette::kPressedGreen,
     kPressedWeakFill,
     kWidgetRounding,
     -1},
    {{1, palette::kLightBorder},
     {1, palette::kMutedText},
     palette::kLightFill,
     kHoveredWeakFill,
     kWidgetRounding,
     0},
}};

}  // namespace

// The state's enum position is the index, so kLooks must keep the enum's order and count: Open is
// position 4, the last of five. The grow values mean a 100 by 30 frame is painted 102 by 32 while
// hovered and 98 by 28 while pressed.
const WidgetLook& widget_look(WidgetState state) { return kLooks[static_cast<std::size_t>(state)]; }

void apply_theme() {
  ImGuiStyle& style = ImGui::GetStyle();
  // Every colour slot is reset to the light preset first, so a slot not set below keeps the
  // preset's value rather than an earlier one.
  ImGui::StyleColorsLight(&style);

  // The Open look is not read here, and per-state stroke widths such as 1.5 and 2 do not reach the
  // shared style.
  const WidgetLook& still = widget_look(WidgetState::NonInteractive);
  const WidgetLook& inactive = widget_look(WidgetState::Inactive);
  const WidgetLook& hovered = widget_look(WidgetState::Hovered);
  const WidgetLook& pressed = widget_look(WidgetState::Pressed);

  ImVec4* colours = style.Colors;
  auto set = [colours](ImGuiCol slot, Colour colour) { colours[slot] = to_vec4(colour); };
  // One text colour for every widget; texts that need another set it themselves.
  set(ImGuiCol_Text, palette::kText);
  set(ImGuiCol_TextDisabled, palette::kMutedText);
  set(ImGuiCol_WindowBg, palette::kWindowBackground);
  set(ImGuiCol_ChildBg, rgb(0, 0, 0, 0));
  set(ImGuiCol_PopupBg, palette::kWindowBackground);
  set(ImGuiCol_Border, still.border.colour);
  set(ImGuiCol_BorderShadow, rgb(0, 0, 0, 0));
  set(ImGuiCol_FrameBg, palette::kExtremeBackground);
  set(ImGuiCol_FrameBgHovered, palette::kExtremeBackground);
  set(ImGuiCol_FrameBgActive, palette::kExtremeBackground);
  set(ImGuiCol_TitleBg, palette::kLightFill);
  set(ImGuiCol_TitleBgActive, palette::kLightFill);
  set(ImGuiCol_TitleBgCollapsed, palette::kLightFill);
  set(ImGuiCol_MenuBarBg, palette::kLightFill);
  set(ImGuiCol_ScrollbarBg, rgb(0, 0, 0, 0));
  set(ImGuiCol_ScrollbarGrab, inactive.fill);
  set(ImGuiCol_ScrollbarGrabHovered, hovered.fill);
  set(ImGuiCol_ScrollbarGrabActive, pressed.fill);
  set(ImGuiCol_CheckMark, inactive.text.colour);
  set(ImGuiCol_SliderGrab, inactive.fill);
  set(ImGuiCol_SliderGrabActive, pressed.fill);
  set(ImGuiCol_Button, inactive.weak_fill);
  set(ImGuiCol_ButtonHovered, hovered.weak_fill);
  set(ImGuiCol_ButtonActive, pressed.weak_fill);
  set(ImGuiCol_Header, kSelectionFill);
  set(ImGuiCol_HeaderHovered, kSelectionFill);
  set(ImGuiCol_HeaderActive, kSelectionFill);
  set(ImGuiCol_Separator, still.border.colour);
  set(ImGuiCol_SeparatorHovered, hovered.border.colour);
  set(ImGuiCol_SeparatorActive, pressed.border.colour);
  set(ImGuiCol_ResizeGrip, rgb(0, 0, 0, 0));
  set(ImGuiCol_ResizeGripHovered, hovered.fill);
  set(ImGuiCol_ResizeGripActive, pressed.fill);
  set(ImGuiCol_PlotHistogram, palette::kPrimaryGreen);
  set(ImGuiCol_PlotHistogramHovered, palette::kPrimaryGreen);
  set(ImGuiCol_PlotLines, palette::kPrimaryGreen);
  set(ImGuiCol_PlotLinesHovered, palette::kPrimaryGreen);
  set(ImGuiCol_TextSelectedBg, kSelectionFill);
  set(ImGuiCol_DragDropTarget, palette::kPrimaryGreen);
  set(ImGuiCol_NavHighlight, palette::kPrimaryGreen);

  // Floating windows and hover texts: rounded, bordered, no shadow (ImGui draws none).
  style.WindowRounding = kFloatingWindowRounding;
  style.PopupRounding = kFloatingWindowRounding;
  style.WindowBorderSize = 1;
  style.PopupBorderSize = 1;
  style.ChildRounding = 0;
  style.ChildBorderSize = 1;
  // Frames take the NonInteractive rounding and its 1-point border width.
  style.FrameRounding = still.rounding;
  style.FrameBorderSize = still.border.width;
  style.GrabRounding = still.rounding;
  style.ScrollbarRounding = still.rounding;
  style.TabRounding = still.rounding;

  style.ItemSpacing = kItemSpacing;
  style.FramePadding = kButtonPadding;
  style.IndentSpacing = kIndentStep;
}

}  // namespace kavro
