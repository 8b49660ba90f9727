/*
 * Draws the manager's self-update state in two places: a status line in the header and a framed
 * banner for states that need attention or action. Both read a SelfUpdateView. status_line_of maps
 * its kind to a text, to whether hovering shows view.text, and to whether a re-check button
 * follows. show_manager_banner draws only the content of the states that shows_manager_banner
 * accepts; the caller draws the frame with manager_banner_frame_look. Clicks come back as a set
 * flag or a true return value, not as actions.
 */
#include "ui/manager_update.hpp"

#include <algorithm>
#include <functional>

#include "app/language.hpp"
#include "ui/button.hpp"
#include "ui/progress_bar.hpp"
#include "ui/text.hpp"
#include "ui/ui_effects.hpp"
#include "ui/units.hpp"

namespace kavro {
namespace {

using Kind = SelfUpdateView::Kind;

constexpr float kStatusSize = 11.5f;

// Holds what the header shows for one state: the text, whether hovering it shows view.text, and
// whether a re-check button follows it.
struct StatusLine {
  std::string text;
  bool shows_failure_on_hover = false;
  bool offers_recheck = false;
};

const char* update_failed_title(const SelfUpdateView& view) {
  return view.restart_failed ? pick_text("升级已完成，但重启失败", "Update installed, but restart failed")
                             : pick_text("升级管理器更新失败", "Update Manager update failed");
}

StatusLine status_line_of(const SelfUpdateView& view) {
  switch (view.kind) {
    case Kind::Checking:
      // Braces with a single member leave both flags false, so Checking, Available, Updating and
      // Restarting offer no hover text and no button.
      return {pick_text("正在检查管理器更新…", "Checking for manager updates…")};
    case Kind::UpToDate:
      return {pick_text("管理器已是最新版本", "Manager is up to date"), false, true};
    case Kind::CheckFailed:
      return {pick_text("检查更新失败", "Update check failed"), true, true};
    case Kind::Available:
      // Example: in English with available_version "2.1", this reads "New version available v2.1".
      return {std::string(pick_text("发现新版本", "New version available")) + " v" + view.available_version};
    case Kind::Updating:
      return {pick_text("正在更新管理器…", "Updating manager…")};
    case Kind::Restarting:
      return {pick_text("更新完成，正在重启…", "Update complete, restarting…")};
    case Kind::UpdateFailed:
      // The same title, chosen by restart_failed, heads the banner.
      return {update_failed_title(view), true, true};
  }
  // Reached only for a value outside the listed kinds; it gives an empty text with no hover and no
  // button.
  return {};
}

ButtonLook recheck_look() {
  return {.text_size = 11, .text_colour = palette::kHeaderSoftText, .fill = palette::kPressedGreen};
}

ButtonLook update_now_look() {
  return {
      .text_size = 13, .text_colour = palette::kWhite, .fill = palette::kPrimaryGreen, .min_size = {110, 34}};
}

ButtonLook retry_look() {
  return {.text_size = 13,
          .text_colour = palette::kPrimaryGreen,
          .fill = palette::kLightFill,
          .border = Stroke{1, palette::kPrimaryGreen},
          .min_size = {96, 34}};
}

// A stack of texts on the left and one button against the right edge, centred on the stack's height.
bool texts_beside_button(const std::function<void()>& texts, const char* label, const ButtonLook& look) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  ImVec2 size = button_size(label, look);
  // The button is measured first so the text column can leave room for it and one spacing; the
  // column is never narrower than 1.
  float texts_width = std::max(1.0f, width - size.x - ImGui::GetStyle().ItemSpacing.x);
  {
    ColumnScope column(top_left, texts_width);
    texts();
  }
  // After ColumnScope ends, the last item is its group, so this is the height of all the texts
  // together.
  float row_height = std::max(ImGui::GetItemRectSize().y, size.y);
  // The button sits against the right edge, centred on the taller of the texts and the button.
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + width - size.x, centred_top(top_left.y, row_height, size.y)));
  bool clicked = styled_button(label, look);
  // Moving the cursor back and claiming the whole row with a Dummy makes the next item start below
  // the taller of the two parts.
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, row_height));
  return clicked;
}

}  // namespace

std::string manager_progress_line(const InstallProgress& progress) {
  return std::string(stage_label(progress.stage)) + " · " + format_mebibytes(progress.downloaded_bytes) +
         "/" + format_mebibytes(progress.total_bytes) + " MB";
}

void show_manager_status_line(const SelfUpdateView& view, bool& recheck_requested) {
  StatusLine status = status_line_of(view);
  const char* label = pick_text("管理器更新：", "Manager update: ");
  TextLook label_look{kStatusSize, palette::kHeaderSoftText};
  TextLook status_look{kStatusSize, palette::kWhite};
  ButtonLook button_look = recheck_look();
  const char* recheck_label = pick_text("重新检查", "Re-check");

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImVec2 label_size = measure_text(label, label_look);
  ImVec2 status_size = measure_text(status.text, status_look);
  // The row height is the tallest of the label, the status and, when shown, the button, so that
  // each part can be centred on it.
  float height = std::max(label_size.y, status_size.y);
  if (status.offers_recheck) height = std::max(height, button_size(recheck_label, button_look).y);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;

  ImGui::SetCursorScreenPos(ImVec2(origin.x, centred_top(origin.y, height, label_size.y)));
  draw_text(label, label_look);
  float x = origin.x + label_size.x + spacing;
  ImGui::SetCursorScreenPos(ImVec2(x, centred_top(origin.y, height, status_size.y)));
  draw_text(status.text, status_look);
  // IsItemHovered refers to the status text just drawn, so only that text shows the hover.
  if (status.shows_failure_on_hover && ImGui::IsItemHovered()) hover_text(view.text);
  x += status_size.x + spacing;
  if (status.offers_recheck) {
    ImVec2 size = button_size(recheck_label, button_look);
    // The button gets 6 points of extra room beyond the usual spacing, and x advances by the same
    // 6 afterwards.
    ImGui::SetCursorScreenPos(ImVec2(x + 6, centred_top(origin.y, height, size.y)));
    if (styled_button(recheck_label, button_look)) {
      report_click("self_update_recheck");
      recheck_requested = true;
    }
    x += 6 + size.x + spacing;
  }
  ImGui::SetCursorScreenPos(origin);
  // The spacing added after the last part is removed. Example: label 80, status 120, spacing 8, no
  // button: x − origin is 216, so the width is 208.
  ImGui::Dummy(ImVec2(x - spacing - origin.x, height));
}

bool shows_manager_banner(const SelfUpdateView& view) {
  return view.kind == Kind::Available || view.kind == Kind::Updating || view.kind == Kind::Restarting ||
         view.kind == Kind::UpdateFailed;
}

FrameLook manager_banner_frame_look(const SelfUpdateView& view) {
  // Restarting borders in success green, UpdateFailed in error red, and every other state in the
  // primary green.
  Colour border = view.kind == Kind::Restarting     ? palette::kSuccessGreen
                  : view.kind == Kind::UpdateFailed ? palette::kErrorRed
                                                    : palette::kPrimaryGreen;
  // Uses the same white fill, rounding of 8 and 12-point margins as the product card's frame.
  return FrameLook{palette::kWhite, Stroke{1, border}, 8, Margins{12, 12, 12, 12}};
}

bool show_manager_banner(const SelfUpdateView& view, const std::string& current_version) {
  switch (view.kind) {
    case Kind::Available: {
      std::string versions = is_english()
                                 ? "Current " + current_version + " → Latest " + view.available_version
                                 : "当前版本 " + current_version + " → 最新版本 " + view.available_version;
      // The lambda captures `versions` by reference and runs inside texts_beside_button, before
      // that string goes out of scope.
      auto texts = [&] {
        draw_wrapped_text(
            pick_text("升级管理器有新版本可用", "A new version of the Update Manager is available"),
            {14, palette::kPrimaryGreen});
        vertical_space(2);
        draw_wrapped_text(versions, {12, palette::kMutedText});
      };
      return texts_beside_button(texts, pick_text("立即更新", "Update now"), update_now_look());
    }
    case Kind::Updating: {
      draw_wrapped_text(pick_text("正在下载新版本升级管理器…", "Downloading the new Update Manager…"),
                        {13, palette::kPrimaryGreen});
      vertical_space(8);
      progress_bar(progress_fraction(view.progress.downloaded_bytes, view.progress.total_bytes),
                   Percentage::Hidden);
      draw_wrapped_text(manager_progress_line(view.progress), {text_size::kSmall, palette::kMutedText});
      // This state has no button, so it never reports a click.
      return false;
    }
    case Kind::Restarting:
      draw_wrapped_text(
          pick_text("更新完成，正在重启升级管理器…", "Update complete, restarting the Update Manager…"),
          {13, palette::kSuccessGreen});
      return false;
    case Kind::UpdateFailed: {
      const char* explanation =
          view.restart_failed
              ? pick_text(
                    "新版本已写入磁盘，但无法启动它；当前版本仍在运行。",
                    "The new build is on disk, but it could not be launched; the current build is still "
                    "running.")
              : pick_text("下载或校验新版本时出错。",
                          "Something went wrong while downloading or verifying the new build.");
      auto texts = [&] {
        draw_wrapped_text(update_failed_title(view), {14, palette::kErrorRed});
        vertical_space(2);
        draw_wrapped_text(explanation, {12, palette::kMutedText});
        vertical_space(2);
        draw_wrapped_text(view.text, {text_size::kSmall, palette::kMutedText});
      };
      return texts_beside_button(texts, pick_text("重试", "Retry"), retry_look());
    }
    // These states show no banner, since shows_manager_banner is false for them, so nothing is
    // drawn and false is returned.
    case Kind::Checking:
    case Kind::UpToDate:
    case Kind::CheckFailed:
      break;
  }
  return false;
}

}  // namespace kavro
