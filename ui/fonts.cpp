#include "ui/fonts.hpp"

#include <imgui.h>

#include <cstring>

namespace kavro {

void install_fonts(const std::optional<std::string>& cjk_font_bytes) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  if (!cjk_font_bytes) {
    io.Fonts->AddFontDefault();
    return;
  }
  // ImGui frees the font data with the atlas, so it gets its own copy.
  void* data = IM_ALLOC(cjk_font_bytes->size());
  std::memcpy(data, cjk_font_bytes->data(), cjk_font_bytes->size());
  ImFontConfig config;
  std::strncpy(config.Name, "cjk", sizeof config.Name - 1);
  io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(cjk_font_bytes->size()), 16.0f, &config,
                                 io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
}

}  // namespace kavro
