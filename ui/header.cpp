/*
 * Draws the header content: the title row with the manager's version, a wrapped description, and
 * the manager's status line, which may set recheck_requested.
 */
#include "ui/header.hpp"

#include "app/language.hpp"
#include "ui/manager_update.hpp"
#include "ui/text.hpp"

namespace kavro {

void show_header(const std::string& manager_version_text, const SelfUpdateView& self_update,
                 bool& recheck_requested) {
  // manager_version_text arrives without a prefix, and "v" is added only for display.
  std::string version = "v" + manager_version_text;
  text_row({{"Orvane", {20, palette::kWhite}},
            {"AI Studio", {20, palette::kWhite}},
            {pick_text("升级管理器", "Update Manager"), {13, palette::kHeaderSoftText}, 6},
            {version, {12, palette::kHeaderVersionText, true}, 6}},
           false);
  draw_wrapped_text(
      pick_text("检查本地与云端版本，下载并校验安装包分片后自动安装。",
                "Compare local and cloud versions, then download, verify, and install the package "
                "parts automatically."),
      {text_size::kSmall, palette::kHeaderDescriptionText});
  vertical_space(3);
  // recheck_requested is passed on by reference, so a recheck asked for in the status line lands
  // in the caller's flag.
  show_manager_status_line(self_update, recheck_requested);
}

}  // namespace kavro
