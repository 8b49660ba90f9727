/*
 * Implements an ImGui button that is sized from its label text plus padding and drawn straight
 * onto the window's draw list. Its colours come from a ButtonLook, or else from the theme's look
 * for the widget state. button_size is shared with callers so they can place a button before
 * drawing it. styled_button uses that same size for layout, hit testing and text centring.
 */
#include "ui/button.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

// Keeps the text before the first "##". With no "##", find returns npos and the whole label stays;
// for example, "Update##2" shows "Update".
std::string_view visible_part(std::string_view label) { return label.substr(0, label.find("##")); }

}  // namespace

ImVec2 button_size(std::string_view label, const ButtonLook& look) {
  std::string_view visible = visible_part(label);
  ImFont* font = font_for(look.text_size);
  ImVec2 text =
      font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, visible.data(), visible.data() + visible.size());
  // For example, with an x padding of 10, text 60 wide gives 80, which a 100 minimum raises to
  // 100.
  return ImVec2(std::max(text.x + 2 * kButtonPadding.x, look.min_size.x),
                std::max(text.y + 2 * kButtonPadding.y, look.min_size.y));
}

bool styled_button(std::string_view label, const ButtonLook& look, bool enabled, ButtonSense sense) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The ID hashes the full label, suffix included, so buttons with equal visible text still get
  // distinct IDs.
  ImGuiID id = window->GetID(label.data(), label.data() + label.size());
  std::string_view visible = visible_part(label);
  ImVec2 size = button_size(label, look);
  ImRect bounds(window->DC.CursorPos,
                ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
  // The size is registered with the layout before ItemAdd, so the cursor advances even when the
  // item is clipped.
  ImGui::ItemSize(size, kButtonPadding.y);

  ImGui::BeginDisabled(!enabled);
  bool clicked = false;
  // ItemAdd is false for a clipped button: nothing is drawn and false is returned.
  if (ImGui::ItemAdd(bounds, id)) {
    bool hovered = false;
    bool held = false;
    WidgetState state = WidgetState::NonInteractive;
    if (enabled && sense == ButtonSense::Click) {
      clicked = ImGui::ButtonBehavior(bounds, id, &hovered, &held);
      state = held ? WidgetState::Pressed : hovered ? WidgetState::Hovered : WidgetState::Inactive;
    } else if (enabled) {
      // Hover-only: hover is registered on the item, but the state stays NonInteractive and no
      // click can occur.
      ImGui::ItemHoverable(bounds, id);
    }
    const WidgetLook& theme = widget_look(state);
    Colour fill = look.fill.value_or(theme.weak_fill);
    Stroke border = look.border.value_or(theme.border);
    Colour text_colour = look.text_colour.value_or(palette::kText);

    ImRect painted = bounds;
    // Only the painted rectangle grows with the state; layout and the hit area keep the original
    // bounds.
    painted.Expand(theme.grow);
    ImDrawList* draw_list = window->DrawList;
    draw_list->AddRectFilled(painted.Min, painted.Max, ImGui::GetColorU32(fill), theme.rounding);
    if (border.width > 0)
      draw_list->AddRect(painted.Min, painted.Max, ImGui::GetColorU32(border.colour), theme.rounding, 0,
                         border.width);
    ImFont* font = font_for(look.text_size);
    ImVec2 text =
        font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, visible.data(), visible.data() + visible.size());
    // The text is centred, then floored to whole pixels.
    ImVec2 text_pos(IM_FLOOR(bounds.Min.x + (size.x - text.x) * 0.5f),
                    IM_FLOOR(bounds.Min.y + (size.y - text.y) * 0.5f));
    draw_list->AddText(font, font->FontSize, text_pos, ImGui::GetColorU32(text_colour), visible.data(),
                       visible.data() + visible.size());
    announce_control(std::string(visible), bounds.Min, bounds.Max);
  }
  ImGui::EndDisabled();
  return clicked;
}

}  // namespace kavro
