/*
 * Draws the row under the cards, with the launch buttons at the left and "Update all" at the
 * right, each centred vertically in one shared row height. Both are placed by absolute cursor
 * moves, so the row is reserved at the end with a Dummy of full width and height.
 */
#include "ui/action_bar.hpp"

#include <algorithm>

#include "app/language.hpp"
#include "ui/button.hpp"
#include "ui/launch_buttons.hpp"
#include "ui/region.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

ButtonLook update_all_look(bool any_eligible) {
  if (any_eligible) {
    // Eligible: green fill with white text; otherwise muted text on a light fill with a thin
    // border.
    return {.text_size = 13,
            .text_colour = palette::kWhite,
            .fill = palette::kPrimaryGreen,
            .border = Stroke{},
            .min_size = {100, 34}};
  }
  return {.text_size = 13,
          .text_colour = palette::kMutedText,
          .fill = palette::kLightFill,
          .border = Stroke{1, palette::kLightBorder},
          .min_size = {100, 34}};
}

const char* update_all_label() { return pick_text("全部升级", "Update all"); }

}  // namespace

// Measured with the eligible look, so the row height does not change with eligibility.
float action_bar_row_height() {
  return std::max(launch_buttons_size().y, button_size(update_all_label(), update_all_look(true)).y);
}

void show_action_bar(bool launch_v2_ready, bool launch_v3_ready, const std::filesystem::path& studio_dir,
                     bool any_update_eligible, bool& update_all_requested) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float height = action_bar_row_height();

  ImGui::SetCursorScreenPos(ImVec2(origin.x, centred_top(origin.y, height, launch_buttons_size().y)));
  show_launch_buttons(launch_v2_ready, launch_v3_ready, studio_dir);

  ButtonLook look = update_all_look(any_update_eligible);
  ImVec2 size = button_size(update_all_label(), look);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + width - size.x, centred_top(origin.y, height, size.y)));
  // With nothing eligible the button only senses hovering: it never clicks, yet is not drawn disabled.
  ButtonSense sense = any_update_eligible ? ButtonSense::Click : ButtonSense::HoverOnly;
  // Passing enabled as true keeps the normal look even when nothing is eligible.
  if (styled_button(update_all_label(), look, true, sense)) {
    report_click("upgrade_all");
    update_all_requested = true;
  }
  // Back to the origin so the Dummy covers the whole row and the next item lands below it.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, height));
}

}  // namespace kavro
