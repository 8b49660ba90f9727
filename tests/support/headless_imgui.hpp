#pragma once

#include <imgui.h>

#include <functional>

namespace kavro::testing_support {

// A Dear ImGui context without a window or renderer: frames are built and discarded, and the mouse is
// driven by hand, which is enough to exercise layout and clicks.
class HeadlessImGui {
 public:
  explicit HeadlessImGui(float width = 1280, float height = 720) {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
  }
  ~HeadlessImGui() { ImGui::DestroyContext(context_); }
  HeadlessImGui(const HeadlessImGui&) = delete;
  HeadlessImGui& operator=(const HeadlessImGui&) = delete;

  // Builds the font atlas if the fonts changed; call after installing fonts.
  void build_fonts() {
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }

  void frame(const std::function<void()>& draw) {
    if (!ImGui::GetIO().Fonts->IsBuilt()) build_fonts();
    ImGui::NewFrame();
    draw();
    ImGui::Render();
  }

  void move_mouse(ImVec2 position) { ImGui::GetIO().MousePos = position; }
  void press(bool down, int button = 0) { ImGui::GetIO().MouseDown[button] = down; }

  // Moves to `position`, presses and releases over three frames; returns after the release frame.
  void click(ImVec2 position, const std::function<void()>& draw, int button = 0) {
    move_mouse(position);
    frame(draw);
    press(true, button);
    frame(draw);
    press(false, button);
    frame(draw);
  }

 private:
  ImGuiContext* context_;
};

}  // namespace kavro::testing_support
