/*
 * Implements scoped layout helpers on ImGui's current window. ColumnScope opens a group at a
 * position and narrows the window's work and content rectangles to its width. Its destructor
 * restores them and ends the group. FrameScope splits the draw list so content drawn in its inner
 * column lands on channel 1, then paints the fill and border on channel 0, behind the content,
 * once the height is known. Scopes must end in the reverse order of their creation.
 */
#include "ui/region.hpp"

namespace kavro {

ColumnScope::ColumnScope(ImVec2 top_left, float width)
    : window_(ImGui::GetCurrentWindow()),
      saved_work_rect_(window_->WorkRect),
      saved_content_rect_(window_->ContentRegionRect),
      left_(top_left.x),
      width_(width) {
  ImGui::SetCursorScreenPos(top_left);
  ImGui::BeginGroup();
  // ImGui reads the available width from the content region and wraps text at the work rectangle's right
  // edge; narrowing both gives a column that behaves like a window of its own.
  window_->WorkRect.Min.x = left_;
  window_->WorkRect.Max.x = left_ + width_;
  window_->ContentRegionRect.Min.x = left_;
  window_->ContentRegionRect.Max.x = left_ + width_;
}

ColumnScope::~ColumnScope() {
  window_->WorkRect = saved_work_rect_;
  window_->ContentRegionRect = saved_content_rect_;
  ImGui::EndGroup();
}

FrameScope::FrameScope(const FrameLook& look)
    : look_(look), start_(ImGui::GetCursorScreenPos()), width_(ImGui::GetContentRegionAvail().x) {
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  splitter_.Split(draw_list, 2);
  splitter_.SetCurrentChannel(draw_list, 1);
  const Margins& margin = look_.margin;
  inner_.emplace(ImVec2(start_.x + margin.left, start_.y + margin.top),
                 std::max(0.0f, width_ - margin.left - margin.right));
}

FrameScope::~FrameScope() {
  // The inner column is ended first so that GetItemRectMax gives its group's bottom; empty content
  // still gets the top margin.
  inner_.reset();
  float content_bottom = std::max(ImGui::GetItemRectMax().y, start_.y + look_.margin.top);
  float height = content_bottom + look_.margin.bottom - start_.y;
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  splitter_.SetCurrentChannel(draw_list, 0);
  ImVec2 end(start_.x + width_, start_.y + height);
  draw_list->AddRectFilled(start_, end, look_.fill, look_.rounding);
  if (look_.border.width > 0)
    draw_list->AddRect(start_, end, look_.border.colour, look_.rounding, 0, look_.border.width);
  splitter_.Merge(draw_list);
  ImGui::SetCursorScreenPos(start_);
  // The Dummy makes the whole frame, margins included, one laid-out item.
  ImGui::Dummy(ImVec2(width_, height));
}

void vertical_space(float amount) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + amount); }

void close_content() { ImGui::Dummy(ImVec2(0, 0)); }

}  // namespace kavro
