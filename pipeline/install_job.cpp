/*
 * Runs one product's install job: the pipeline prepares the cache folder, checks free space,
 * fetches each part in manifest order and assembles the installer. A running byte total is passed
 * to each part so progress covers the whole package. JobProgressReporter writes progress into the
 * shared product table under its mutex and throttles redraws. run_install_job records the final
 * Succeeded or Failed state.
 */
#include "pipeline/install_job.hpp"

#include <system_error>
#include <vector>

#include "pipeline/cache_directory.hpp"
#include "pipeline/installer_assembly.hpp"
#include "pipeline/part_download.hpp"

namespace kavro {

// clock_ is declared before last_redraw_, so it is already set when last_redraw_ reads it; the
// first redraw comes at least 80 ms after construction.
JobProgressReporter::JobProgressReporter(SharedProductTable products, std::size_t index, SharedGui gui,
                                         Clock clock)
    : products_(std::move(products)),
      index_(index),
      gui_(std::move(gui)),
      clock_(std::move(clock)),
      last_redraw_(clock_()) {}

void JobProgressReporter::report_progress(const InstallProgress& progress) {
  {
    std::lock_guard lock(products_->mutex);
    InstallState& job = products_->products[index_].job;
    // Progress is stored only while the job is running; any other state is left as it is.
    if (auto* running = std::get_if<InstallRunning>(&job)) running->progress = progress;
  }
  auto now = clock_();
  // With an 80 ms interval, reports at 30 ms and 90 ms after the last redraw: only the second one
  // asks for a redraw. The request is made outside the table lock.
  if (now - last_redraw_ >= kRedrawInterval) {
    last_redraw_ = now;
    gui_->request_redraw();
  }
}

Result<std::filesystem::path> run_package_pipeline(HttpClient& client, const std::string& base_url,
                                                   ProductKind kind, const PackageManifest& manifest,
                                                   const std::filesystem::path& download_root,
                                                   const ProgressReporter& report) {
  const std::uint64_t total = total_download_size(manifest);
  const std::size_t count = manifest.part_file_names.size();
  report({0, total, 0, count, InstallStage::Preparing});

  Result<std::filesystem::path> dir = prepare_cache_directory(download_root, kind, manifest.version);
  if (!dir) return dir;
  if (Status space = ensure_free_space(*dir, required_free_space(total)); !space)
    return std::move(space).error();

  std::uint64_t completed = 0;
  std::vector<std::filesystem::path> parts;
  for (std::size_t i = 0; i < count; ++i) {
    // completed is the sum of counted_bytes of the earlier parts, so a part can report progress
    // against the whole package total.
    Result<AcquiredPart> part = acquire_part(client, base_url, manifest, i, *dir, completed, total, report);
    if (!part) return std::move(part).error();
    completed += part->counted_bytes;
    parts.push_back(part->path);
  }
  // parts holds the paths in manifest order.
  return finish_package(*dir, manifest, parts, completed, report);
}

void run_install_job(InstallJobInput input) {
  // Failures here are ignored: an unpreparable folder is skipped and remove_all errors are
  // discarded; the pipeline then prepares the folder again.
  if (input.force_fresh_download) {
    // A forced update starts from nothing: whatever an earlier job left is discarded first.
    if (Result<std::filesystem::path> dir =
            prepare_cache_directory(input.download_root, input.kind, input.manifest->version)) {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    }
  }

  JobProgressReporter reporter(input.products, input.index, input.gui);
  Result<std::filesystem::path> installer = run_package_pipeline(
      *input.client, input.base_url, input.kind, *input.manifest, input.download_root,
      [&reporter](const InstallProgress& progress) { reporter.report_progress(progress); });

  InstallState outcome = InstallSucceeded{};
  if (!installer) outcome = InstallFailed{installer.error().text()};
  {
    std::lock_guard lock(input.products->mutex);
    input.products->products[input.index].job = std::move(outcome);
  }
  // Unthrottled, so the final state is always drawn.
  input.gui->request_redraw();
}

}  // namespace kavro
