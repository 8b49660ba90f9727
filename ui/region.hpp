#pragma once

#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/theme.hpp"

namespace kavro {

// Inner margins of a frame, in points.
struct Margins {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

// A top-down column of fixed width at a screen position. Inside it the available width, text wrapping and
// right alignment all follow the column's edges, as they would in a window of that width. The column ends,
// as one item, when the scope does.
class ColumnScope {
 public:
  ColumnScope(ImVec2 top_left, float width);
  ~ColumnScope();
  ColumnScope(const ColumnScope&) = delete;
  ColumnScope& operator=(const ColumnScope&) = delete;

  float left() const { return left_; }
  float right() const { return left_ + width_; }
  float width() const { return width_; }

 private:
  ImGuiWindow* window_;
  ImRect saved_work_rect_;
  ImRect saved_content_rect_;
  float left_;
  float width_;
};

// Fill, border, corner radius and inner margins of a framed block.
struct FrameLook {
  Colour fill = 0;
  Stroke border;
  float rounding = 0;
  Margins margin;
};

// A framed block as wide as the available width and as tall as its content with the margins. The content
// is laid out first; the fill and border go behind it once its height is known.
class FrameScope {
 public:
  explicit FrameScope(const FrameLook& look);
  ~FrameScope();
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

  const ColumnScope& inner() const { return *inner_; }

 private:
  FrameLook look_;
  ImVec2 start_;
  float width_;
  ImDrawListSplitter splitter_;
  std::optional<ColumnScope> inner_;
};

// Extra room before the next item, on top of the usual item spacing.
void vertical_space(float amount);

// Makes the content so far end at the cursor, so that trailing space counts towards a scrolling height.
void close_content();

// The top of an item of `height` centred on a line that starts at `top` and is `line_height` tall.
inline float centred_top(float top, float line_height, float height) {
  return top + (line_height - height) * 0.5f;
}

}  // namespace kavro
