/*
 * Test doubles that stand in for the window and the task runner. CountingGui counts redraw
 * requests in an atomic, so worker threads can request while the test reads. RecordingTaskStarter
 * appends each start request to public members for the test to inspect, and it runs nothing.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "app/gui_handle.hpp"
#include "app/task_starts.hpp"

namespace kavro::testing_support {

// Counts redraw requests instead of waking a window.
class CountingGui final : public GuiHandle {
 public:
  void request_redraw() override { ++count_; }
  int count() const { return count_.load(); }

 private:
  std::atomic<int> count_{0};
};

// Records the tasks the frame starts instead of running them.
class RecordingTaskStarter final : public TaskStarter {
 public:
  // One start_install_job call as received, keeping the manifest pointer it was given.
  struct InstallStart {
    std::size_t index;
    SharedPackageManifest manifest;
    bool forced;
  };

  void start_version_check(std::size_t index) override { version_checks.push_back(index); }
  void start_install_job(std::size_t index, SharedPackageManifest manifest, bool forced) override {
    installs.push_back({index, std::move(manifest), forced});
  }
  // Only a count is kept here, since this start takes no arguments.
  void start_self_update_check() override { ++self_update_checks; }
  void start_self_update_install(SharedSelfUpdateManifest manifest) override {
    self_update_installs.push_back(std::move(manifest));
  }

  std::vector<std::size_t> version_checks;
  std::vector<InstallStart> installs;
  int self_update_checks = 0;
  std::vector<SharedSelfUpdateManifest> self_update_installs;
};

}  // namespace kavro::testing_support
