/*
 * Draws the two launch buttons side by side and reports their combined size. Both functions use
 * the same labels, look and gap helpers, so the measured size matches what is drawn.
 */
#include "ui/launch_buttons.hpp"

#include <algorithm>

#include "app/language.hpp"
#include "ui/button.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

constexpr float kSpaceBetween = 8;

ButtonLook launch_look() {
  return {
      .text_size = 13, .text_colour = palette::kWhite, .fill = palette::kPressedGreen, .min_size = {96, 34}};
}

const char* v2_label() { return pick_text("启动 V2", "Launch V2"); }

const char* v3_label() { return pick_text("启动 V3", "Launch V3"); }

// The gap follows the ImGui style: its horizontal item spacing plus kSpaceBetween.
float gap() { return ImGui::GetStyle().ItemSpacing.x + kSpaceBetween; }

}  // namespace

ImVec2 launch_buttons_size() {
  ImVec2 v2 = button_size(v2_label(), launch_look());
  ImVec2 v3 = button_size(v3_label(), launch_look());
  // The width is both buttons plus one gap, and the height is the taller button. At the minimum
  // size that is 96 + gap + 96 by 34.
  return ImVec2(v2.x + gap() + v3.x, std::max(v2.y, v3.y));
}

void show_launch_buttons(bool launch_v2_ready, bool launch_v3_ready,
                         const std::filesystem::path& studio_dir) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // A click is reported before the product is started.
  if (styled_button(v2_label(), launch_look(), launch_v2_ready)) {
    report_click("launch_orvane_ai_studio");
    launch_studio_v2(studio_dir);
  }
  // The second button is placed explicitly from the first button's measured width plus the gap,
  // the same sum launch_buttons_size uses.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + button_size(v2_label(), launch_look()).x + gap(), origin.y));
  if (styled_button(v3_label(), launch_look(), launch_v3_ready)) {
    report_click("launch_orvane_ai_studio_v3");
    launch_studio_v3();
  }
}

}  // namespace kavro
