#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "pipeline/cloud_state.hpp"
#include "pipeline/install_state.hpp"
#include "products/catalog.hpp"
#include "products/version.hpp"

namespace kavro {

// One product's shared record. Field ownership: the version check and the periodic re-detection write
// the local fields; the version check writes `cloud`; a running install job writes `job`; the frame only
// starts jobs and resets `local_detected` and `cloud` for a re-check.
struct ProductState {
  std::filesystem::path install_dir;
  std::optional<VersionNumber> local_version;
  CloudState cloud;
  InstallState job;
  bool local_detected = false;
  ProductKind kind = ProductKind::PortableCross;
};

// The three product records, index = ProductKind, behind one mutex shared by the window and the tasks.
struct ProductTable {
  std::mutex mutex;
  std::array<ProductState, kProductCount> products;  // guarded by mutex
};

using SharedProductTable = std::shared_ptr<ProductTable>;

SharedProductTable make_product_table();

}  // namespace kavro
