#include "ui/layout.hpp"

#include "app/language.hpp"

namespace kavro {

void apply_theme() {
  ImGui::StyleColorsLight();
}

// Placeholder until the real window lands: one window listing the products.
void layout_window(const FrameInputs& inputs, FrameRequests& requests) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::Begin("central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImGui::TextUnformatted(pick_text("升级管理器", "Update Manager"));
  ImGui::Text("v%s", inputs.manager_version_text.c_str());
  for (std::size_t i = 0; i < inputs.cards.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    ImGui::TextUnformatted(inputs.cards[i].name.c_str());
    if (ImGui::Button(pick_text("升级", "Update")) && inputs.cards[i].eligible) {
      requests.install_requests.push_back(i);
    }
    ImGui::PopID();
  }
  ImGui::End();
}

}  // namespace kavro
