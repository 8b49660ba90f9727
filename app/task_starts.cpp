#include "app/task_starts.hpp"

#include "app/tasks.hpp"
#include "pipeline/version_check.hpp"

namespace kavro {

void BackgroundTaskStarter::start_version_check(std::size_t index) {
  VersionCheckInput input{.index = index,
                          .kind = kAllProducts.at(index),
                          .client = context_.download_client,
                          .base_url = context_.download_base_url,
                          .products = context_.products,
                          .gui = context_.gui};
  spawn_task([input = std::move(input)]() mutable { run_version_check(std::move(input)); });
}

void BackgroundTaskStarter::start_install_job(std::size_t index, SharedPackageManifest manifest,
                                              bool force_fresh_download) {
  (void)index, (void)manifest, (void)force_fresh_download;  // The install job lands with the pipeline.
}

void BackgroundTaskStarter::start_self_update_check() {
  // The manager's own check lands with self-update; until then there is nothing to wait for.
  {
    std::lock_guard lock(context_.self_update->mutex);
    context_.self_update->state = SelfUpdateUpToDate{};
  }
  context_.gui->request_redraw();
}

void BackgroundTaskStarter::start_self_update_install(SharedSelfUpdateManifest manifest) {
  (void)manifest;  // Lands with self-update.
}

}  // namespace kavro
