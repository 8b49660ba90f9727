/*
 * Each start copies what its task needs out of the TaskContext into an input struct. It then runs
 * the matching pipeline function through spawn_task on a detached thread. The client, records and
 * GUI handle travel as shared handles, so they stay alive for the task. temp_dir is called when a
 * downloading task is started, not when the context was built.
 */
#include "app/task_starts.hpp"

#include "app/tasks.hpp"
#include "pipeline/install_job.hpp"
#include "pipeline/version_check.hpp"
#include "selfupdate/self_update_check.hpp"
#include "selfupdate/self_update_install.hpp"

namespace kavro {

void BackgroundTaskStarter::start_version_check(std::size_t index) {
  VersionCheckInput input{.index = index,
                          .kind = kAllProducts.at(index),
                          .client = context_.download_client,
                          .base_url = context_.download_base_url,
                          .products = context_.products,
                          .gui = context_.gui};
  // mutable lets the lambda move its own copy of the input into run_version_check.
  spawn_task([input = std::move(input)]() mutable { run_version_check(std::move(input)); });
}

void BackgroundTaskStarter::start_install_job(std::size_t index, SharedPackageManifest manifest,
                                              bool force_fresh_download) {
  InstallJobInput input{context_.temp_dir(),
                        context_.download_client,
                        context_.download_base_url,
                        static_cast<ProductKind>(index),
                        std::move(manifest),
                        context_.products,
                        index,
                        context_.gui,
                        force_fresh_download};
  spawn_task([input = std::move(input)] { run_install_job(input); });
}

// The state is reset and a redraw requested before the thread exists, so the next frame already
// shows checking even if the task has not begun.
void BackgroundTaskStarter::start_self_update_check() {
  {
    std::lock_guard lock(context_.self_update->mutex);
    context_.self_update->state = SelfUpdateChecking{};
  }
  context_.gui->request_redraw();
  SelfUpdateCheckInput input{context_.download_client, context_.download_base_url, context_.self_update,
                             context_.gui};
  spawn_task([input = std::move(input)] { run_self_update_check(input); });
}

void BackgroundTaskStarter::start_self_update_install(SharedSelfUpdateManifest manifest) {
  SelfUpdateInstallInput input{context_.temp_dir(), context_.download_client, std::move(manifest),
                               context_.self_update, context_.gui};
  spawn_task([input = std::move(input)] { run_self_update(input); });
}

}  // namespace kavro
