#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.hpp"

namespace kavro::testing_support {

// The text as one single-quoted word for /bin/sh.
inline std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// An executable /bin/sh script: stands in for Windows programs and tools, whatever its file name.
inline void write_shell_script(const std::filesystem::path& path, std::string_view body) {
  write_file(path, "#!/bin/sh\n" + std::string(body));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// A program that records the arguments of every run in a log, so a test can see that something it
// started detached really ran, and with what.
class RecordingProgram {
 public:
  RecordingProgram(const std::filesystem::path& program, std::filesystem::path log) : log_(std::move(log)) {
    write_shell_script(program, "{ for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done; echo " +
                                    std::string(kEndOfRun) + "; } >> " + shell_quote(log_.string()) + "\n");
  }

  // The argument lists of the finished runs so far.
  std::vector<std::vector<std::string>> runs() const {
    std::vector<std::vector<std::string>> finished;
    std::vector<std::string> current;
    std::string text = read_file(log_);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line == kEndOfRun) {
        finished.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(std::move(line));
      }
    }
    return finished;
  }

  // Waits up to ten seconds for `count` finished runs and returns all runs seen.
  std::vector<std::vector<std::string>> wait_for_runs(std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::vector<std::string>> seen = runs();
    while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      seen = runs();
    }
    return seen;
  }

 private:
  static constexpr std::string_view kEndOfRun = "--end-of-run--";
  std::filesystem::path log_;
};

}  // namespace kavro::testing_support
