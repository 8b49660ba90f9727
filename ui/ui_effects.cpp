/*
 * Routes the window's outward actions through one process-wide UiEffects value. real_effects wires
 * usage reporting, product launches and link opening to their modules. Each public call forwards
 * to the matching member only when that member is set. Tests swap the whole value through
 * override_ui_effects_for_tests.
 */
#include "ui/ui_effects.hpp"

#include "platform/platform.hpp"
#include "products/launch.hpp"
#include "telemetry/track_click.hpp"

namespace kavro {
namespace {

UiEffects real_effects() {
  UiEffects effects;
  effects.report_click = [](const std::string& button, const std::optional<std::string>& product) {
    track_click(button, product);
  };
  effects.launch_v2 = [](const std::filesystem::path& studio_dir) { start_launch_v2(studio_dir); };
  effects.launch_v3 = [] { start_launch_v3(); };
  // A link that cannot be opened is the system's concern; nothing is shown.
  effects.open_url = [](const std::string& url) { (void)platform::open_url(url); };
  return effects;
}

// Written only by tests, before their first frame; read on the UI thread.
UiEffects& effects_in_force() {
  // A function-local static is built on first use, so real_effects runs once, and a later override
  // replaces the whole value.
  static UiEffects effects = real_effects();
  return effects;
}

}  // namespace

const UiEffects& ui_effects() { return effects_in_force(); }

void report_click(const std::string& button, const std::optional<std::string>& product) {
  if (ui_effects().report_click) ui_effects().report_click(button, product);
}

void launch_studio_v2(const std::filesystem::path& studio_dir) {
  if (ui_effects().launch_v2) ui_effects().launch_v2(studio_dir);
}

void launch_studio_v3() {
  if (ui_effects().launch_v3) ui_effects().launch_v3();
}

void open_address(const std::string& url) {
  if (ui_effects().open_url) ui_effects().open_url(url);
}

void announce_control(const std::string& label, ImVec2 min, ImVec2 max) {
  if (ui_effects().control_drawn) ui_effects().control_drawn(label, min, max);
}

// All five members are replaced together, and any member the test leaves empty turns its
// forwarding call into a no-op.
void override_ui_effects_for_tests(UiEffects effects) { effects_in_force() = std::move(effects); }

}  // namespace kavro
