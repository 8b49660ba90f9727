#pragma once

// The one interface between the manager and its operating system. Everything here has a POSIX and a
// Win32 implementation; the rest of the program never asks which one it runs on.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/error.hpp"

namespace kavro::platform {

// The per-user folder for temporary files (GetTempPath2W / GetTempPathW; TMPDIR or /tmp on POSIX).
std::filesystem::path temp_dir();

// For a path that carries no drive letter: the root of the volume that holds it. On Windows that is the
// drive of the current directory ("failed to read current directory" when it cannot be read); on POSIX it
// is the mount point of the file system that holds the path (or its nearest existing parent).
Result<std::string> volume_root_without_letter(const std::filesystem::path& path);

// Bytes available to the current user on the volume whose root is given (honours quotas).
Result<std::uint64_t> free_bytes_available(const std::string& root);

// std::fopen for any path (wide characters on Windows). Nothing, with errno set, on failure.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
UniqueFile open_file(const std::filesystem::path& path, const char* mode);

// The system's description of an errno value.
std::string errno_text(int code);

// A small file read whole (manifests, version files, fonts); the cause is the system's message.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// The running program's file.
Result<std::filesystem::path> current_executable_path();

std::uint32_t current_process_id();

// An environment variable as UTF-8; nothing when it is unset or not valid Unicode.
std::optional<std::string> environment_variable(const std::string& name);

// The full path of a system tool ("reg", "cmd"). On Windows it is the file in the system folder, never a
// search of the current folder or PATH; on POSIX the bare name, looked up on PATH when started.
std::filesystem::path system_tool(const std::string& name);

struct ProcessOptions {
  std::optional<std::filesystem::path> working_directory;
  // CREATE_NO_WINDOW on Windows, so that no console window flashes up; nothing on POSIX.
  bool hide_console = false;
};

// Starts a program, waits for it and returns its standard output as raw bytes. Standard error is
// discarded and the exit status is not examined. Fails only when the program cannot be started.
Result<std::string> run_and_capture(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const ProcessOptions& options = {});

// Starts a program and lets it run on its own: nothing waits for it and no handle is kept.
Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProcessOptions& options = {});

// Opens a web or mailto: address with the system's default handler.
Status open_url(const std::string& url);

// Ends the whole process at once, without unwinding or saving anything.
[[noreturn]] void exit_process(int code);

// Fonts that can show Chinese text, in the order they are tried.
std::vector<std::filesystem::path> cjk_font_candidates();

// Marks a downloaded file as a program its owner may run (a no-op on Windows).
Status make_executable(const std::filesystem::path& path);

}  // namespace kavro::platform
