/*
 * Lays out the About strip as a scrolling text column on the left and the product photo at the
 * right edge. show_about_strip saves the screen origin, sizes the text child, and fills it through
 * about_texts, which draws the headings, the paragraphs and one contact_row per detail. It then
 * places the photo by absolute screen position from that saved origin. Link rows open their target
 * and report a usage event on a primary click.
 */
#include "ui/about_strip.hpp"

#include <algorithm>
#include <string>

#include "app/language.hpp"
#include "ui/contact_details.hpp"
#include "ui/fit_image.hpp"
#include "ui/hyperlink.hpp"
#include "ui/region.hpp"
#include "ui/text.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

// Largest box the photo is fitted into.
constexpr float kPhotoBox = 160;
constexpr float kMinTextWidth = 280;
// Width held back for the photo; the text column never drops below kMinTextWidth, even if the
// photo then gets less than this.
constexpr float kRoomForPhoto = 200;

constexpr TextLook kHeading{14, palette::kStrongText};
constexpr TextLook kParagraph{12.5f, palette::kMutedText};
constexpr TextLook kRowLabel{13, palette::kMutedText};
constexpr TextLook kRowValue{13, palette::kStrongText};

enum class RowKind { Plain, MailLink, WebLink };

struct ContactRow {
  TextPair label;
  const char* value;
  RowKind kind;
};

void contact_row(const ContactRow& row) {
  // The first text's language gets a full-width colon; English gets a plain colon and a space.
  std::string label = std::string(row.label.shown()) + pick_text("：", ": ");
  if (row.kind == RowKind::Plain) {
    // Plain rows go through text_row as one item; link rows draw the label and the hyperlink as
    // separate items joined by SameLine.
    text_row({{label, kRowLabel}, {row.value, kRowValue}}, true);
    return;
  }
  draw_text(label, kRowLabel);
  ImGui::SameLine();
  bool mail = row.kind == RowKind::MailLink;
  // Mail rows open "mailto:" followed by the address; web rows open the value as given.
  std::string target = mail ? std::string("mailto:") + row.value : std::string(row.value);
  if (hyperlink(row.value, target, kRowValue.size) == LinkClick::Primary)
    report_click(mail ? "contact_email" : "contact_web");
}

void about_texts() {
  const ContactDetails& details = contact_details();
  draw_text(pick_text("版权声明", "Copyright"), kHeading);
  vertical_space(5);
  draw_wrapped_text(details.legal_notice.shown(), kParagraph);
  vertical_space(5);
  draw_wrapped_text(
      pick_text("如果在安装或使用过程中遇到任何问题，或有任何建议和反馈，欢迎随时联系奎维电气技术支持团队，"
                "我们将竭诚为您提供帮助。",
                "If you run into any problems during installation or use, or have any suggestions "
                "or feedback, please feel free to contact the Quorvi Electric technical support "
                "team — we are glad to help."),
      kParagraph);
  vertical_space(12);
  draw_text(pick_text("联系方式", "Contact"), kHeading);
  vertical_space(5);
  const ContactRow rows[] = {
      {{"联系人", "Contact"}, details.person.shown(), RowKind::Plain},
      {{"电话", "Phone"}, details.phone, RowKind::Plain},
      {{"邮箱", "Email"}, details.email, RowKind::MailLink},
      {{"网址", "Website"}, details.website, RowKind::WebLink},
      {{"地址", "Address"}, details.address.shown(), RowKind::Plain},
  };
  for (const ContactRow& row : rows) contact_row(row);
}

}  // namespace

void show_about_strip(const std::optional<Texture>& photo) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 available = ImGui::GetContentRegionAvail();
  // For example, 600 available leaves 400 for text, while 400 available would leave 200, so the
  // 280 minimum is used instead.
  float text_width = std::max(kMinTextWidth, available.x - kRoomForPhoto);

  // The strip's height is fixed; when the texts need more room they scroll rather than being cut off.
  ImGui::BeginChild("##about_texts", ImVec2(text_width, available.y));
  about_texts();
  ImGui::EndChild();

  if (photo) {
    // Fitted into the usual box, or into the strip's height while it shrinks for running jobs.
    ImVec2 size = fit_image(photo->width, photo->height, std::min(kPhotoBox, available.y));
    // Right-aligned to the strip's far edge and centred in its height, wherever the child left the
    // cursor.
    ImGui::SetCursorScreenPos(
        ImVec2(origin.x + available.x - size.x, centred_top(origin.y, available.y, size.y)));
    ImGui::Image(photo->id, size);
  }
}

}  // namespace kavro
