#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"
#include "pipeline/http_client.hpp"
#include "pipeline/install_progress.hpp"
#include "pipeline/package_manifest.hpp"

namespace kavro {

// Everything an install job needs, handed to its thread when it starts.
struct InstallJobInput {
  std::filesystem::path download_root;  // the temporary folder, read when the job was started
  SharedHttpClient client;
  std::string base_url;
  ProductKind kind = ProductKind::PortableCross;
  SharedPackageManifest manifest;
  SharedProductTable products;
  std::size_t index = 0;
  SharedGui gui;
  bool force_fresh_download = false;
};

// Stores a job's progress in its product record and asks for a redraw at most once per interval. The
// interval is measured from the reporter's creation, on a clock of the job's own.
class JobProgressReporter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kRedrawInterval{80};

  JobProgressReporter(SharedProductTable products, std::size_t index, SharedGui gui,
                      Clock clock = std::chrono::steady_clock::now);
  void report_progress(const InstallProgress& progress);

 private:
  SharedProductTable products_;
  std::size_t index_;
  SharedGui gui_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_redraw_;
};

// Cache folder, free space, every part, then the installer: the first failure ends it.
Result<std::filesystem::path> run_package_pipeline(HttpClient& client, const std::string& base_url,
                                                   ProductKind kind, const PackageManifest& manifest,
                                                   const std::filesystem::path& download_root,
                                                   const ProgressReporter& report);

// The body of a job's thread: runs the pipeline and leaves Succeeded or Failed in the product's record.
void run_install_job(InstallJobInput input);

}  // namespace kavro
