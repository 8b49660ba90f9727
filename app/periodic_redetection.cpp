#include "app/periodic_redetection.hpp"

#include <condition_variable>
#include <mutex>
#include <variant>
#include <vector>

#include "app/tasks.hpp"

namespace kavro {
namespace {

bool has_job_to_follow(const ProductState& product) {
  return std::holds_alternative<InstallRunning>(product.job) ||
         std::holds_alternative<InstallSucceeded>(product.job);
}

// A launched installer is done with once its version (or a later one) is on disk; without a ready cloud
// state there is nothing left to wait for either.
bool installer_caught_up(const ProductState& product) {
  const auto* ready = std::get_if<CloudReady>(&product.cloud);
  return !ready || !cloud_is_newer(product.local_version, ready->manifest->version);
}

}  // namespace

bool redetect_products_with_jobs(ProductTable& products, GuiHandle& gui, const LocalDetector& detect) {
  std::vector<ProductKind> listed;
  {
    std::lock_guard lock(products.mutex);
    for (const ProductState& product : products.products) {
      if (has_job_to_follow(product)) listed.push_back(product.kind);
    }
  }
  if (listed.empty()) return false;

  for (ProductKind kind : listed) {
    LocalInstall found = detect(kind);
    std::lock_guard lock(products.mutex);
    ProductState& product = products.products[product_index(kind)];
    store_local_install(product, std::move(found));
    if (std::holds_alternative<InstallSucceeded>(product.job) && installer_caught_up(product))
      product.job = InstallIdle{};
  }
  gui.request_redraw();
  return true;
}

void run_periodic_redetection(SharedProductTable products, SharedGui gui, RedetectionSettings settings,
                              std::stop_token stop) {
  std::mutex sleep_mutex;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    {
      // Nothing notifies `wake`: the wait ends at the period, or early only for a stop.
      std::unique_lock lock(sleep_mutex);
      if (wake.wait_for(lock, stop, settings.period, [] { return false; }) || stop.stop_requested()) return;
    }
    redetect_products_with_jobs(*products, *gui, settings.detect);
  }
}

void start_periodic_redetection(SharedProductTable products, SharedGui gui) {
  spawn_task(
      [products = std::move(products), gui = std::move(gui)] { run_periodic_redetection(products, gui); });
}

}  // namespace kavro
