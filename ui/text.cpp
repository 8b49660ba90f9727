/*
 * Measures and draws texts in the font their look selects. Each text becomes a list of lines,
 * wrapped by wrap_lines where a width applies, which draw_lines adds as one ImGui item. text_row
 * measures all of its pieces and assigns them to lines before drawing anything, so each piece can
 * be centred on the final height of its line. Each line is exactly one font size tall.
 */
#include "ui/text.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

#include "ui/line_breaking.hpp"
#include "ui/region.hpp"

namespace kavro {
namespace {

const char* end_of(std::string_view text) { return text.data() + text.size(); }

float line_width(const ImFont& font, std::string_view line) {
  return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, line.data(), end_of(line)).x;
}

enum class Align { Left, Right };

// Draws ready-made lines as one item at the cursor; right-aligned lines end at the item's right edge.
void draw_lines(const std::vector<std::string_view>& lines, const TextLook& look, Align align,
                float min_width) {
  ImFont& font = *font_for(look.size, look.monospace);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  float widest = min_width;
  // Starting from min_width keeps right-aligned text its full requested width even when every line
  // is shorter.
  for (std::string_view line : lines) widest = std::max(widest, line_width(font, line));
  const ImVec2 pos = window->DC.CursorPos;
  const ImVec2 size(widest, font.FontSize * static_cast<float>(lines.size()));
  ImGui::ItemSize(size);
  // ItemSize has already advanced the layout, so an item rejected by ItemAdd still takes its
  // space; it simply isn't drawn.
  if (!ImGui::ItemAdd(ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y)), 0)) return;
  ImU32 colour = ImGui::GetColorU32(look.colour);
  float y = pos.y;
  for (std::string_view line : lines) {
    // Right-aligned lines are floored to whole pixels.
    float x = align == Align::Right ? IM_FLOOR(pos.x + widest - line_width(font, line)) : pos.x;
    window->DrawList->AddText(&font, font.FontSize, ImVec2(x, y), colour, line.data(), end_of(line));
    y += font.FontSize;
  }
}

}  // namespace

ImVec2 measure_text(std::string_view text, const TextLook& look, float wrap_width) {
  ImFont& font = *font_for(look.size, look.monospace);
  // A non-positive wrap width, as in the default −1, measures without wrapping; CalcTextSizeA
  // still breaks at line feeds.
  if (wrap_width <= 0) return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, text.data(), end_of(text));
  std::vector<std::string_view> lines = wrap_lines(font, text, wrap_width);
  float widest = 0;
  for (std::string_view line : lines) widest = std::max(widest, line_width(font, line));
  return ImVec2(widest, font.FontSize * static_cast<float>(lines.size()));
}

void draw_text(std::string_view text, const TextLook& look) { draw_lines({text}, look, Align::Left, 0); }

void draw_wrapped_text(std::string_view text, const TextLook& look) {
  // Clamped to at least 1 so that wrap_lines always gets a positive width.
  float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  draw_lines(wrap_lines(*font_for(look.size, look.monospace), text, width), look, Align::Left, 0);
}

void draw_right_aligned_text(std::string_view text, const TextLook& look, float right, float width) {
  // The item's left edge is `right` − `width`. Passing `width` as min_width makes lines align
  // against `right`.
  ImGui::SetCursorScreenPos(ImVec2(right - width, ImGui::GetCursorScreenPos().y));
  draw_lines(wrap_lines(*font_for(look.size, look.monospace), text, std::max(width, 1.0f)), look,
             Align::Right, width);
}

void hover_text(std::string_view text) {
  constexpr float kMaxWidth = 600;
  TextLook look;
  // The tooltip wraps at 600 points or at the viewport's width minus four window paddings,
  // whichever is smaller.
  float width =
      std::min(kMaxWidth, ImGui::GetMainViewport()->WorkSize.x - 4 * ImGui::GetStyle().WindowPadding.x);
  ImGui::BeginTooltip();
  draw_lines(wrap_lines(*font_for(look.size, look.monospace), text, std::max(width, 1.0f)), look, Align::Left,
             0);
  ImGui::EndTooltip();
}

void text_row(std::initializer_list<RowPiece> pieces, bool wrap) {
  struct Placed {
    const RowPiece* piece;
    float x;
    std::vector<std::string_view> lines;
    ImVec2 size;
  };
  struct Line {
    std::vector<Placed> items;
    float height = 0;
  };

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;

  std::vector<Line> lines(1);
  float x = origin.x;
  for (const RowPiece& piece : pieces) {
    bool first = lines.back().items.empty();
    // The first piece on a line gets no item spacing, only its own space_before.
    float gap = (first ? 0.0f : spacing.x) + piece.space_before;
    ImVec2 size = measure_text(piece.text, piece.look);
    // A piece that doesn't fit moves to a new line unless it is already first there, so no line is
    // left empty.
    if (wrap && !first && x + gap + size.x > right) {
      lines.emplace_back();
      x = origin.x;
      gap = 0;
    }
    std::vector<std::string_view> text_lines{piece.text};
    // Example: right edge 100 from origin, and a piece 150 wide placed first: it wraps to width
    // 100 and its size is measured again.
    if (wrap && x + gap + size.x > right) {
      // Wider than a whole line: it wraps within the room it has.
      float width = std::max(right - (x + gap), 1.0f);
      text_lines = wrap_lines(*font_for(piece.look.size, piece.look.monospace), piece.text, width);
      size = measure_text(piece.text, piece.look, width);
    }
    Line& line = lines.back();
    line.height = std::max(line.height, size.y);
    line.items.push_back({&piece, x + gap, std::move(text_lines), size});
    x += gap + size.x;
  }

  float y = origin.y;
  float widest = 0;
  for (const Line& line : lines) {
    for (const Placed& placed : line.items) {
      ImGui::SetCursorScreenPos(ImVec2(placed.x, centred_top(y, line.height, placed.size.y)));
      draw_lines(placed.lines, placed.piece->look, Align::Left, 0);
      widest = std::max(widest, placed.x + placed.size.x - origin.x);
    }
    // Lines are separated by item spacing; the spacing after the last line is subtracted in the
    // Dummy below.
    y += line.height + spacing.y;
  }
  ImGui::SetCursorScreenPos(origin);
  // The Dummy records the row as a single item of its widest line and total height, with a height
  // of zero or more.
  ImGui::Dummy(ImVec2(widest, std::max(y - origin.y - spacing.y, 0.0f)));
}

}  // namespace kavro
