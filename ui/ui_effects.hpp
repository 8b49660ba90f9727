#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <imgui.h>

namespace kavro {

// What the window's controls do beyond the frame: usage events, starting the studio products and opening
// addresses. Tests replace them so that clicks can be observed without a network, a browser or a product.
struct UiEffects {
  std::function<void(const std::string& button, const std::optional<std::string>& product)> report_click;
  std::function<void(const std::filesystem::path& studio_dir)> launch_v2;
  std::function<void()> launch_v3;
  std::function<void(const std::string& url)> open_url;
  // Told about every clickable control as it is drawn (its visible label and rectangle); tests use it to
  // find where to click. Empty outside tests.
  std::function<void(const std::string& label, ImVec2 min, ImVec2 max)> control_drawn;
};

// The effects in force: the real ones unless a test replaced them.
const UiEffects& ui_effects();

// The effects in force, each skipped when a test left it empty.
void report_click(const std::string& button, const std::optional<std::string>& product = std::nullopt);
void launch_studio_v2(const std::filesystem::path& studio_dir);
void launch_studio_v3();
void open_address(const std::string& url);
void announce_control(const std::string& label, ImVec2 min, ImVec2 max);

// Tests only: replaces the effects for the rest of the process (each test runs in its own process).
void override_ui_effects_for_tests(UiEffects effects);

}  // namespace kavro
