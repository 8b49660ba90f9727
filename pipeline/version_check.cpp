/*
 * Runs one product's version check on its own thread. It detects the local install, stores it
 * under the table's lock and asks for a redraw. It then fetches the manifest, stores CloudReady or
 * CloudFailed and asks for a redraw again.
 */
#include "pipeline/version_check.hpp"

#include <utility>

#include "pipeline/package_manifest.hpp"

namespace kavro {

void store_local_install(ProductState& product, LocalInstall found) {
  product.install_dir = std::move(found.install_dir);
  product.local_version = std::move(found.version);
  product.local_detected = true;
}

void run_version_check(VersionCheckInput input) {
  // Detection runs before the lock is taken, so the lock is held only for the store.
  LocalInstall found = input.detect(input.kind);
  {
    std::lock_guard lock(input.products->mutex);
    store_local_install(input.products->products[input.index], std::move(found));
  }
  input.gui->request_redraw();

  // The fetch blocks on the network, so it runs without the lock.
  Result<PackageManifest> manifest = fetch_package_manifest(*input.client, input.base_url, input.kind);
  CloudState cloud;
  if (manifest)
    cloud = CloudReady{std::make_shared<const PackageManifest>(std::move(manifest).value())};
  else
    cloud = CloudFailed{manifest.error().text()};

  CloudState replaced;
  {
    std::lock_guard lock(input.products->mutex);
    replaced = std::exchange(input.products->products[input.index].cloud, std::move(cloud));
  }
  // The previous manifest, if this held its last reference, is freed here, outside the lock.
  replaced = CloudNotFetched{};
  input.gui->request_redraw();
}

}  // namespace kavro
