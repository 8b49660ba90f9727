/*
 * Lays out one product card. On the left is an information column with the name and an optional
 * badge, the local and cloud versions, the install path and free disk space. On the right are two
 * stacked buttons. Below comes either a progress block, while the view has a stage, or a coloured
 * message. show_product_card measures the buttons first, narrows the information column so it
 * stays left of them, then centres the buttons on the taller of the two columns. A click appends
 * the card's slot to the caller's matching request list.
 */
#include "ui/product_card.hpp"

#include <algorithm>

#include "app/language.hpp"
#include "ui/button.hpp"
#include "ui/progress_bar.hpp"
#include "ui/text.hpp"
#include "ui/ui_effects.hpp"
#include "ui/units.hpp"

namespace kavro {
namespace {

// This is the least width of the button column; a wider label makes it wider.
constexpr float kButtonColumnWidth = 108;
// Floor for the information column's width, kept even when the buttons leave less room.
constexpr float kMinInformationWidth = 80;
const ImVec2 kCardButtonSize{96, 34};

constexpr TextLook kLabel{12, palette::kMutedText};
constexpr TextLook kValue{12, palette::kStrongText, true};

void information_column(const ProductCardView& view) {
  std::optional<CardBadge> badge = card_badge(view);
  if (badge) {
    text_row({{view.name, {15, palette::kText}}, {badge->text, {11, badge->colour}}}, true);
  } else {
    text_row({{view.name, {15, palette::kText}}}, true);
  }

  vertical_space(4);
  // The cloud version turns primary green only when an update is available.
  Colour cloud_colour = view.update_available ? palette::kPrimaryGreen : palette::kMutedText;
  text_row({{pick_text("本地版本", "Local"), kLabel},
            {view.local_text, kValue},
            {"→", kLabel},
            {pick_text("云端版本", "Cloud"), kLabel},
            {view.cloud_text, {12, cloud_colour, true}}},
           true);

  vertical_space(2);
  // The label, then the path wrapping in the room beside it; the whole path also shows on hover.
  const char* label = pick_text("安装位置", "Install path");
  ImVec2 origin = ImGui::GetCursorScreenPos();
  float right = origin.x + ImGui::GetContentRegionAvail().x;
  ImVec2 label_size = measure_text(label, kLabel);
  float path_left = origin.x + label_size.x + ImGui::GetStyle().ItemSpacing.x;
  // The path starts after the label plus one item spacing, and its wrap width is kept at 1 or
  // more.
  float path_width = std::max(right - path_left, 1.0f);
  TextLook path_look{11, palette::kStrongText, true};
  ImVec2 path_size = measure_text(view.location_text, path_look, path_width);
  // The first line is as tall as the taller of the label and one line of the path font. The label
  // and the first path line are centred on it, and further path lines hang below.
  float first_line = std::max(label_size.y, font_for(11, true)->FontSize);
  ImGui::SetCursorScreenPos(ImVec2(origin.x, centred_top(origin.y, first_line, label_size.y)));
  draw_text(label, kLabel);
  {
    ColumnScope path(ImVec2(path_left, centred_top(origin.y, first_line, font_for(11, true)->FontSize)),
                     path_width);
    draw_wrapped_text(view.location_text, path_look);
  }
  // After the path's ColumnScope ends, the hovered item is its group, so hovering anywhere on the
  // wrapped path shows it in full.
  if (!view.location_text.empty() && ImGui::IsItemHovered()) hover_text(view.location_text);
  ImGui::SetCursorScreenPos(origin);
  // Claims the height of whichever is taller, the first line or the whole wrapped path.
  ImGui::Dummy(ImVec2(right - origin.x, std::max(first_line, path_size.y)));

  text_row({{pick_text("磁盘剩余", "Free disk"), kLabel}, {view.free_disk_text, kValue}}, true);
}

// The border is the theme's: green while enabled, light and dimmed while not.
ButtonLook action_button_look(bool eligible) {
  // When not eligible, the button uses the light fill with muted text.
  return {.text_size = 13,
          .text_colour = eligible ? palette::kWhite : palette::kMutedText,
          .fill = eligible ? palette::kPrimaryGreen : palette::kLightFill,
          .min_size = kCardButtonSize};
}

ButtonLook force_button_look() {
  return {.text_size = 13,
          .text_colour = palette::kPrimaryGreen,
          .fill = palette::kLightFill,
          .border = Stroke{1, palette::kPrimaryGreen},
          .min_size = kCardButtonSize};
}

void progress_block(const ProductCardView& view) {
  vertical_space(8);
  progress_bar(progress_fraction(view.progress.downloaded_bytes, view.progress.total_bytes),
               Percentage::Shown);
  // view.stage is dereferenced here; show_product_card calls this only when a stage is set.
  draw_wrapped_text(job_progress_line(view.progress, *view.stage), {text_size::kSmall, palette::kMutedText});
}

}  // namespace

FrameLook card_frame_look(const ProductCardView& view) {
  return FrameLook{palette::kWhite, Stroke{1, card_frame_colour(view)}, 8, Margins{12, 12, 12, 12}};
}

void show_product_card(const ProductCardView& view, std::size_t slot,
                       std::vector<std::size_t>& install_requests,
                       std::vector<std::size_t>& force_install_requests) {
  // Pushing the slot as an ID keeps the buttons of cards with equal labels apart; PopID at the end
  // closes it.
  ImGui::PushID(static_cast<int>(slot));
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;

  const char* force_label = pick_text("强制更新", "Force update");
  ButtonLook action_look = action_button_look(view.eligible);
  ButtonLook force_look = force_button_look();
  ImVec2 action_size = button_size(view.action_label, action_look);
  ImVec2 force_size = button_size(force_label, force_look);
  float buttons_width = std::max({kButtonColumnWidth, action_size.x, force_size.x});
  // The two buttons are stacked with one item spacing plus the 6 points that vertical_space adds
  // between them.
  float buttons_height = action_size.y + ImGui::GetStyle().ItemSpacing.y + 6 + force_size.y;
  float buttons_left = top_left.x + width - buttons_width;
  // The information column never reaches under the buttons, even when a label makes them wider.
  float information_width = std::max(
      kMinInformationWidth, std::min(width - kButtonColumnWidth, buttons_left - spacing - top_left.x));

  float information_height = 0;
  {
    ColumnScope information(top_left, information_width);
    information_column(view);
  }
  // The ColumnScope has just ended, so the last item is its group and this is the information
  // column's height.
  information_height = ImGui::GetItemRectSize().y;
  float row_height = std::max(information_height, buttons_height);

  {
    // The button column is centred vertically on the row's height.
    ColumnScope buttons(ImVec2(buttons_left, centred_top(top_left.y, row_height, buttons_height)),
                        buttons_width);
    if (styled_button(view.action_label, action_look, view.eligible)) {
      report_click("upgrade", view.name);
      install_requests.push_back(slot);
    }
    vertical_space(6);
    if (styled_button(force_label, force_look)) {
      report_click("force_update", view.name);
      force_install_requests.push_back(slot);
    }
  }
  ImGui::SetCursorScreenPos(top_left);
  // The Dummy claims the full row, so the message or progress block starts below the taller
  // column.
  ImGui::Dummy(ImVec2(width, row_height));

  if (!view.stage) {
    // Without a stage, a message is drawn only when one exists and is not Neutral: red for Error,
    // green otherwise.
    if (view.message && view.message_marker != MessageMarker::Neutral) {
      vertical_space(4);
      Colour colour =
          view.message_marker == MessageMarker::Error ? palette::kErrorRed : palette::kSuccessGreen;
      draw_wrapped_text(*view.message, {12, colour});
    }
  } else {
    progress_block(view);
  }
  ImGui::PopID();
}

}  // namespace kavro
