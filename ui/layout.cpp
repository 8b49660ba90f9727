/*
 * Builds the window for one frame as a borderless window covering the viewport's work area, split
 * into fixed child regions. The About strip runs along the bottom, the follow panel sits on the
 * right, and the central panel takes the rest. panel and scrolling_region wrap BeginChild and
 * EndChild and push styles only around BeginChild. Controls in the central column only record
 * their requests in FrameRequests.
 */
#include "ui/layout.hpp"

#include <algorithm>

#include "ui/about_strip.hpp"
#include "ui/action_bar.hpp"
#include "ui/follow_panel.hpp"
#include "ui/header.hpp"
#include "ui/manager_update.hpp"
#include "ui/product_card.hpp"
#include "ui/region.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

// Fixed panels neither scroll nor take wheel input. AlwaysUseWindowPadding keeps a borderless
// child's padding, which ImGui otherwise leaves out.
constexpr ImGuiWindowFlags kFixedPanel = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                         ImGuiWindowFlags_AlwaysUseWindowPadding;

// A fixed region of the window at `position` (relative to the window) with its fill, border and inner
// margins; the body draws inside it. ImGui pads both sides alike, which all the regions' margins are.
template <typename Body>
void panel(const char* id, ImVec2 position, ImVec2 size, const FrameLook& look, ImGuiWindowFlags flags,
           Body&& body) {
  // The child is placed through the parent's cursor, so the position is relative to the parent
  // window.
  ImGui::SetCursorPos(position);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, look.fill);
  ImGui::PushStyleColor(ImGuiCol_Border, look.border.colour);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, look.border.width);
  // Only the left and top margins are passed, and ImGui pads the right and bottom alike; this is
  // why every region's margins must be symmetric.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(look.margin.left, look.margin.top));
  // A border is drawn only when the look's border width is positive.
  ImGui::BeginChild(id, size, look.border.width > 0, flags);
  // The styles are popped right after BeginChild has read them, so they do not carry into the
  // body's nested children.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  body();
  ImGui::EndChild();
}

// A vertically scrolling region at the cursor; the scroll bar appears when the content is taller.
template <typename Body>
void scrolling_region(const char* id, ImVec2 size, Body&& body) {
  // Zero padding keeps the scrolling child from adding a margin of its own inside its parent.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild(id, size, false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar();
  body();
  ImGui::EndChild();
}

const FrameLook kAboutFrame{palette::kLightFill, {1, palette::kLightBorder}, 0, {16, 16, 12, 12}};
const FrameLook kFollowFrame{palette::kLightFill, {1, palette::kLightBorder}, 0, {16, 16, 0, 0}};
const FrameLook kCentralFrame{palette::kWindowBackground, {}, 0, {8, 8, 0, 0}};
const FrameLook kActionBarFrame{palette::kWindowBackground, {1, palette::kLightBorder}, 0, {0, 0, 8, 8}};
const FrameLook kHeaderFrame{palette::kPrimaryGreen, {}, 6, {16, 16, 10, 10}};

// The scrolling column holds the header, the optional manager banner, and one framed card per
// product, with spacing after each.
void central_column(const FrameInputs& inputs, FrameRequests& requests) {
  vertical_space(8);
  {
    FrameScope header(kHeaderFrame);
    show_header(inputs.manager_version_text, inputs.self_update, requests.recheck_requested);
  }
  vertical_space(8);
  if (shows_manager_banner(inputs.self_update)) {
    bool clicked = false;
    {
      FrameScope banner(manager_banner_frame_look(inputs.self_update));
      clicked = show_manager_banner(inputs.self_update, inputs.manager_version_text);
    }
    if (clicked) {
      report_click("self_update");
      requests.self_update_requested = true;
    }
    vertical_space(8);
  }
  // slot is the card's index in inputs.cards, and it is the value the card records in the install
  // request lists.
  for (std::size_t slot = 0; slot < inputs.cards.size(); ++slot) {
    const ProductCardView& card = inputs.cards[slot];
    {
      FrameScope frame(card_frame_look(card));
      show_product_card(card, slot, requests.install_requests, requests.force_install_requests);
    }
    vertical_space(6);
  }
  vertical_space(4);
  close_content();
}

void central_panel(const FrameInputs& inputs, FrameRequests& requests, ImVec2 size) {
  panel("##central", ImVec2(0, 0), size, kCentralFrame, kFixedPanel, [&] {
    const Margins& bar_margin = kActionBarFrame.margin;
    // The bar's height is its row plus its vertical margins, never less than 20 pixels.
    float bar_height = std::max(20.0f, action_bar_row_height() + bar_margin.top + bar_margin.bottom);
    float inner_width = size.x - kCentralFrame.margin.left - kCentralFrame.margin.right;
    // The bar is pinned to the panel's bottom edge, just inside the central margin on the left.
    ImVec2 bar_position(kCentralFrame.margin.left, size.y - bar_height);
    panel("##action_bar", bar_position, ImVec2(inner_width, bar_height), kActionBarFrame, kFixedPanel, [&] {
      show_action_bar(inputs.launch_v2_ready, inputs.launch_v3_ready, inputs.studio_dir,
                      inputs.any_update_eligible, requests.update_all_requested);
    });
    // After the bar, the cursor goes back to the top. The column's height leaves out the bar's, so
    // the scrolling column fills the space above it without overlapping.
    ImGui::SetCursorPos(ImVec2(kCentralFrame.margin.left, 0));
    scrolling_region("##central_column", ImVec2(inner_width, size.y - bar_height),
                     [&] { central_column(inputs, requests); });
  });
}

}  // namespace

float about_strip_height(const FrameInputs& inputs) {
  // A card with a stage has a running job.
  auto running = std::count_if(inputs.cards.begin(), inputs.cards.end(),
                               [](const ProductCardView& card) { return card.stage.has_value(); });
  if (inputs.self_update.kind == SelfUpdateView::Kind::Updating) ++running;
  // For example, two running jobs plus a manager update give 210 − 36 = 174. Four or more running
  // in all fall below the floor and give 170.
  return std::max(170.0f, 210.0f - 12.0f * static_cast<float>(running));
}

void layout_window(const FrameInputs& inputs, FrameRequests& requests) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  // The window is sized to the viewport's work area every frame and has no title bar, moving,
  // saved settings or wheel scrolling. It also never comes to the front on focus.
  ImGui::Begin("##kavro_window", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  // These styles are popped after Begin, which has already applied them to this window.
  ImGui::PopStyleVar(3);

  const ImVec2 window = viewport->WorkSize;
  // Built in this order so that the strip spans the full width under the follow panel, and the central
  // panel takes what the other two leave.
  float strip_height = about_strip_height(inputs);
  panel("##about", ImVec2(0, window.y - strip_height), ImVec2(window.x, strip_height), kAboutFrame,
        kFixedPanel, [&] { show_about_strip(inputs.photo); });

  float side_height = window.y - strip_height;
  // The width is clamped at zero, so a window narrower than the follow panel leaves the central
  // panel no width rather than a negative one.
  float central_width = std::max(0.0f, window.x - kFollowPanelWidth);
  // Placed at central_width, the follow panel's right edge meets the window's right edge, and its
  // bottom meets the strip's top.
  panel("##follow", ImVec2(central_width, 0), ImVec2(kFollowPanelWidth, side_height), kFollowFrame,
        kFixedPanel, [&] {
          // Inside the panel, the available region is its size less the padding, so the scrolling
          // child fills the space within the margins.
          scrolling_region("##follow_scroll", ImGui::GetContentRegionAvail(),
                           [&] { show_follow_panel(inputs.banner, inputs.follow_code); });
        });

  // The central panel starts at the window's top-left and spans exactly what the strip and the
  // follow panel leave.
  central_panel(inputs, requests, ImVec2(central_width, side_height));
  ImGui::End();
}

}  // namespace kavro
