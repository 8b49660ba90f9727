#include "ui/progress_bar.hpp"

#include <imgui.h>

#include "ui/palette.hpp"
#include "ui/text_styles.hpp"

namespace kavro {
namespace {

constexpr float kHeight = 18;

}  // namespace

void progress_bar(float fraction) {
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, palette::kPrimaryGreen);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, kHeight / 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
  ImGui::PushFont(font_for(12));
  ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, kHeight));
  ImGui::PopFont();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
}

}  // namespace kavro
