/*
 * Draws the follow panel as two stacked blocks, each an optional image pinned to the right edge
 * with two captions right-aligned to its left. follow_block places its items by absolute screen
 * position. It then rewinds to the block's origin and submits one Dummy that covers the whole
 * block, so the spacing and the next block start below it.
 */
#include "ui/follow_panel.hpp"

#include <algorithm>

#include "app/language.hpp"
#include "ui/fit_image.hpp"
#include "ui/region.hpp"
#include "ui/text.hpp"

namespace kavro {
namespace {

// fit_image enlarges as well as shrinks, so each image's longer side is drawn at exactly this
// length.
constexpr float kImageBox = 320;
constexpr float kGapBesideImage = 10;

struct Captions {
  const char* title;
  const char* subtitle;
};

// One block, laid out from the right edge: the image, the gap, then the captions against the gap.
void follow_block(const std::optional<Texture>& image, const Captions& captions) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  ImVec2 image_size(0, 0);
  if (image) {
    image_size = fit_image(image->width, image->height, kImageBox);
    ImGui::SetCursorScreenPos(ImVec2(right - image_size.x, origin.y));
    ImGui::Image(image->id, image_size);
  }
  // Without an image, image_size stays zero, so the captions still end kGapBesideImage short of
  // the right edge.
  float captions_right = right - image_size.x - kGapBesideImage;
  // The width is clamped to one pixel so that a panel narrower than the image plus the gap still
  // gives the column a positive width.
  float captions_width = std::max(1.0f, captions_right - origin.x);
  {
    ColumnScope column(origin, captions_width);
    vertical_space(8);
    draw_right_aligned_text(captions.title, {12, palette::kStrongText}, captions_right, captions_width);
    vertical_space(4);
    draw_right_aligned_text(captions.subtitle, {11, palette::kMutedText}, captions_right, captions_width);
  }
  // The bottom of the last item, read after the column scope closes, is taken as the captions'
  // extent. The block is as tall as the taller of that and the image.
  float height = std::max(image_size.y, ImGui::GetItemRectMax().y - origin.y);
  // Rewinding and reserving the full rectangle as one item makes the layout continue below the
  // block, whatever the absolute placements above did.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(right - origin.x, height));
}

}  // namespace

void show_follow_panel(const std::optional<Texture>& company_image,
                       const std::optional<Texture>& author_image) {
  vertical_space(10);
  follow_block(company_image,
               {pick_text("扫码关注奎维电气", "Scan to follow Quorvi Electric"),
                pick_text("探讨电控系统优化解决方案", "Discuss control-system optimization solutions")});
  vertical_space(14);
  follow_block(author_image, {pick_text("扫码关注本软件作者", "Scan to follow the author"),
                              pick_text("一起快乐做开发", "Let's build joyfully together")});
  vertical_space(4);
  close_content();
}

}  // namespace kavro
