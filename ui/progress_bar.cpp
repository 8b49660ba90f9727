#include "ui/progress_bar.hpp"

#include <imgui.h>

#include "ui/palette.hpp"
#include "ui/text_styles.hpp"

namespace kavro {
namespace {

constexpr float kHeight = 18;

}  // namespace

void progress_bar(float fraction, Percentage percentage) {
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, palette::kPrimaryGreen);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, kHeight / 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
  ImGui::PushFont(font_for(12));
  // ImGui writes the percentage unless it is given a text of its own.
  ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, kHeight), percentage == Percentage::Shown ? nullptr : "");
  ImGui::PopFont();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
}

}  // namespace kavro
