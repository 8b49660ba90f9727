#pragma once

#include <cstddef>
#include <string>

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"
#include "pipeline/http_client.hpp"
#include "products/local_install.hpp"

namespace kavro {

// Finds a product's local installation; tests put a fake in its place.

// Everything one version check needs, moved into its thread.
struct VersionCheckInput {
  std::size_t index = 0;
  ProductKind kind = ProductKind::PortableCross;
  SharedHttpClient client;
  std::string base_url;  // the download server (download_base_url() in the manager)
  SharedProductTable products;
  SharedGui gui;
  LocalDetector detect = detect_on_this_machine;
};

// Detects the product's installation and stores it, then fetches its manifest and stores the cloud
// state, asking for a redraw after each of the two writes. Holds the table's lock only to store.
void run_version_check(VersionCheckInput input);

// Stores a detection result in the product's local fields. The caller holds the table's lock.
void store_local_install(ProductState& product, LocalInstall found);

}  // namespace kavro
