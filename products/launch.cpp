#include "products/launch.hpp"

#include <optional>
#include <string>

#include "app/tasks.hpp"
#include "app/utf8_path.hpp"
#include "platform/platform.hpp"
#include "products/command_interpreter.hpp"
#include "products/v3_program.hpp"
#include "products/vs_code.hpp"

namespace kavro {
namespace {

// Runs "cmd /c code {folder}", relying on VS Code's "code" command on the search path.
void open_with_code_command(const std::string& folder) {
  // A folder that cmd.exe would read as more than text (a "&" chaining another command, a "%" expanding a
  // variable) is not handed to it at all.
  if (!cmd_reads_literally(folder)) return;
  std::filesystem::path interpreter = platform::system_tool("cmd");
  platform::ProcessOptions options{.hide_console = true};
  // cmd.exe looks for "code" in its current folder before PATH; its own system folder holds no stranger's
  // files, unlike the folder the manager happened to be started from.
  if (interpreter.has_parent_path()) options.working_directory = interpreter.parent_path();
  (void)platform::start_detached(interpreter, {"/c", "code", folder}, options);
}

}  // namespace

void launch_v2(const std::filesystem::path& studio_dir) {
  std::string folder = path_to_utf8(studio_dir);
  if (std::optional<std::filesystem::path> code = find_vs_code()) {
    (void)platform::start_detached(*code, {folder});
    return;
  }
  open_with_code_command(folder);
}

void launch_v3() {
  if (std::optional<std::filesystem::path> program = find_v3_executable())
    (void)platform::start_detached(*program, {});
}

void start_launch_v2(std::filesystem::path studio_dir) {
  spawn_task([studio_dir = std::move(studio_dir)] { launch_v2(studio_dir); });
}

void start_launch_v3() {
  spawn_task([] { launch_v3(); });
}

}  // namespace kavro
