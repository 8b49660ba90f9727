#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"
#include "pipeline/http_client.hpp"
#include "pipeline/package_manifest.hpp"
#include "selfupdate/self_update_state.hpp"

namespace kavro {

// Starts the background tasks the frame asks for. The caller has already put the shared record into the
// state the task expects (a running job, an updating manager).
class TaskStarter {
 public:
  virtual ~TaskStarter() = default;
  virtual void start_version_check(std::size_t index) = 0;
  virtual void start_install_job(std::size_t index, SharedPackageManifest manifest,
                                 bool force_fresh_download) = 0;
  // Sets the manager's state to checking and asks for a redraw before the check starts.
  virtual void start_self_update_check() = 0;
  virtual void start_self_update_install(SharedSelfUpdateManifest manifest) = 0;
};

// What the tasks share with the window.
struct TaskContext {
  SharedHttpClient download_client;
  std::string download_base_url;
  SharedGui gui;
  SharedProductTable products;
  SharedSelfUpdate self_update;
  // Read anew whenever a task that downloads starts.
  std::function<std::filesystem::path()> temp_dir;
};

// Each start runs its task on a detached thread that receives its inputs by value or shared handle.
class BackgroundTaskStarter final : public TaskStarter {
 public:
  explicit BackgroundTaskStarter(TaskContext context) : context_(std::move(context)) {}

  void start_version_check(std::size_t index) override;
  void start_install_job(std::size_t index, SharedPackageManifest manifest,
                         bool force_fresh_download) override;
  void start_self_update_check() override;
  void start_self_update_install(SharedSelfUpdateManifest manifest) override;

 private:
  TaskContext context_;
};

}  // namespace kavro
