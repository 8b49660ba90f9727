/*
 * Implements a text link as a custom ImGui item. It measures the text, registers its rectangle,
 * and runs button behaviour for the left and middle buttons. It then draws the text with an
 * underline while hovered, announces the control, and opens the target on a press.
 */
#include "ui/hyperlink.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/palette.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {

LinkClick hyperlink(std::string_view text, const std::string& target, float size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The ID is hashed from the target, not the text, so two links in one window with the same
  // target share an ID.
  ImGuiID id = window->GetID(target.c_str());
  ImFont* font = font_for(size);
  const char* end = text.data() + text.size();
  // A wrap width of 0 with FLT_MAX measures the text as a single unwrapped line.
  ImVec2 text_extent = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.data(), end);
  ImVec2 pos = window->DC.CursorPos;
  ImRect bounds(pos, ImVec2(pos.x + text_extent.x, pos.y + text_extent.y));
  ImGui::ItemSize(text_extent);
  // ItemAdd returns false when the item is clipped. The link then still takes its space but draws,
  // announces and opens nothing.
  if (!ImGui::ItemAdd(bounds, id)) return LinkClick::None;

  bool hovered = false;
  bool held = false;
  bool pressed = ImGui::ButtonBehavior(bounds, id, &hovered, &held,
                                       ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
  Colour colour = ImGui::GetColorU32(palette::kPrimaryGreen);
  window->DrawList->AddText(font, font->FontSize, pos, colour, text.data(), end);
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Flooring the bottom edge and subtracting half a pixel puts the one-pixel underline on a
    // single pixel row.
    float underline = IM_FLOOR(bounds.Max.y) - 0.5f;
    window->DrawList->AddLine(ImVec2(bounds.Min.x, underline), ImVec2(bounds.Max.x, underline), colour);
  }
  announce_control(std::string(text), bounds.Min, bounds.Max);
  if (!pressed) return LinkClick::None;
  open_address(target);
  // ButtonBehavior reports a press on release by default, so a left release in this frame marks a
  // primary click. Otherwise the middle button caused the press.
  return ImGui::IsMouseReleased(ImGuiMouseButton_Left) ? LinkClick::Primary : LinkClick::Other;
}

}  // namespace kavro
