#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/error.hpp"
#include "app/gui_handle.hpp"
#include "pipeline/http_client.hpp"
#include "pipeline/install_progress.hpp"
#include "selfupdate/self_update_state.hpp"

namespace kavro {

// What the update does to the running process; replaced in tests, which update a copy of a program.
struct ProcessControl {
  std::function<Result<std::filesystem::path>()> executable_path;
  std::function<Status(const std::filesystem::path&)> relaunch;
  std::function<void(int)> exit;
  std::chrono::milliseconds restart_pause{1200};
};

// The real process: its own file, a detached restart, and an immediate exit.
ProcessControl this_process();

struct SelfUpdateInstallInput {
  std::filesystem::path temp_dir;
  SharedHttpClient client;
  SharedSelfUpdateManifest manifest;
  SharedSelfUpdate state;
  SharedGui gui;
  ProcessControl process = this_process();
};

// Streams `url` into `destination` through "{name}.download" (never resumed), reporting each piece's size.
Status download_to_file(HttpClient& client, const std::string& url, const std::filesystem::path& destination,
                        const std::function<void(std::uint64_t)>& on_piece);

// Downloads the manifest's build into "{temp}/kavro_manager/self-update" and verifies it when the manifest
// has a hash. Returns the verified build's path.
Result<std::filesystem::path> download_new_build(HttpClient& client, const SelfUpdateManifest& manifest,
                                                 const std::filesystem::path& temp_dir,
                                                 const ProgressReporter& report);

// Moves the running program aside to its backup name and copies the new build into its place; puts the
// previous build back when the copy fails, so the program's file is never left missing.
Status replace_executable(const std::filesystem::path& new_build, const std::filesystem::path& program);

// Starts the program detached with no arguments.
Status relaunch(const std::filesystem::path& program);

// The body of the update thread: download, verify, swap in, restart; or UpdateFailed with the reason.
void run_self_update(SelfUpdateInstallInput input);

}  // namespace kavro
