#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/gui_handle.hpp"
#include "pipeline/http_client.hpp"
#include "platform/platform.hpp"
#include "selfupdate/self_update_state.hpp"

namespace kavro {

// The running program's path with ".old" appended: where the previous build waits to be deleted.
std::filesystem::path backup_path(const std::filesystem::path& program);

struct SelfUpdateCheckInput {
  SharedHttpClient client;
  std::string base_url;
  SharedSelfUpdate state;
  SharedGui gui;
  // The running program's file, whose backup the check clears away; tests point it at a copy.
  std::function<Result<std::filesystem::path>()> executable_path = platform::current_executable_path;
};

// Deletes the backup of an earlier update, then compares the server's build with this one and leaves
// UpToDate, Available or CheckFailed in the shared state.
void run_self_update_check(SelfUpdateCheckInput input);

}  // namespace kavro
