// Process entry: the fatal-error log, the display language, and the window.

#include <cstdlib>
#include <exception>

#include "app/create_app.hpp"
#include "app/language.hpp"
#include "app/panic.hpp"
#include "app/panic_log.hpp"
#include "app/window_shell.hpp"
#include "assets/embedded_assets.hpp"
#include "platform/platform.hpp"

namespace {

// Exit status of a run that ended in a fatal error.
constexpr int kFatalExitStatus = 101;

// The log hook goes in first, so any fatal error later in start-up reaches the log. The terminate
// handler reports this file's location with column 1, then aborts.
int run_manager() {
  kavro::install_panic_log_hook(kavro::platform::temp_dir());
  std::set_terminate([] {
    kavro::report_panic({__FILE__, __LINE__, 1, "terminate called outside a guarded task"});
    std::abort();
  });

  std::optional<std::string> font = kavro::probe_cjk_font(kavro::platform::cjk_font_candidates());
  // English is chosen only when no CJK font file could be read. The font bytes, if any, are moved
  // into the creation callback.
  kavro::set_display_language(!font.has_value());

  kavro::WindowOptions options;
  options.title = kavro::pick_text("Orvane AI Studio 升级管理器", "Orvane AI Studio Update Manager");
  std::optional<kavro::RgbaImage> icon = kavro::decode_image(kavro::embedded_product_photo());
  // The embedded product photo also serves as the window icon. A decode failure is fatal and is
  // caught by run_guarded in main.
  if (!icon) kavro::fatal("the built-in product photo does not decode");
  options.icon = std::move(*icon);

  return kavro::run_window(options, [font = std::move(font)](const kavro::ShellServices& shell) {
    return kavro::create_app(shell, font);
  });
}

}  // namespace

int main() {
  int status = EXIT_FAILURE;
  // False means a fatal error or exception escaped run_manager, so the process exits with 101
  // instead of the window's status.
  if (!kavro::run_guarded([&status] { status = run_manager(); })) return kFatalExitStatus;
  return status;
}
