/*
 * Builds an ordered list of places where Code.exe may be and returns the first that
 * is_startable_program accepts, or nothing. A location is added only when its environment variable
 * is set, so a missing LOCALAPPDATA or ProgramFiles just shortens the list.
 */
#include "products/vs_code.hpp"

#include <string>
#include <vector>

#include "app/utf8_path.hpp"
#include "platform/platform.hpp"
#include "products/program_file.hpp"
#include "products/windows_path_list.hpp"

namespace kavro {

std::optional<std::filesystem::path> find_vs_code() {
  std::vector<std::filesystem::path> candidates;
  if (std::optional<std::string> local = platform::environment_variable("LOCALAPPDATA"))
    candidates.push_back(path_from_utf8(*local) / "Programs" / "Microsoft VS Code" / "Code.exe");
  if (std::optional<std::string> program_files = platform::environment_variable("ProgramFiles"))
    candidates.push_back(path_from_utf8(*program_files) / "Microsoft VS Code" / "Code.exe");
  if (std::optional<std::string> search_path = platform::environment_variable("PATH")) {
    // Empty or relative folders give relative candidates, which are never started.
    for (const std::string& folder : split_windows_path_list(*search_path))
      candidates.push_back(path_from_utf8(folder) / "Code.exe");
  }
  // The order decides which copy wins when several installs exist; PATH folders come last, in
  // their listed order.
  for (const std::filesystem::path& candidate : candidates) {
    if (is_startable_program(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace kavro
