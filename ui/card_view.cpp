#include "ui/card_view.hpp"

namespace kavro {

// Placeholder until the cards land: only the flags the frame acts on.
std::vector<ProductCardView> build_card_views(const std::array<ProductState, kProductCount>& products) {
  std::vector<ProductCardView> views;
  for (const ProductState& product : products) {
    ProductCardView view;
    view.name = product_title(product.kind);
    view.location = product.install_dir;
    view.installed = product.local_version.has_value();
    if (const auto* ready = std::get_if<CloudReady>(&product.cloud)) {
      view.update_available = cloud_is_newer(product.local_version, ready->manifest->version);
    }
    view.installing = std::holds_alternative<InstallRunning>(product.job);
    bool idle_or_failed = std::holds_alternative<InstallIdle>(product.job) ||
                          std::holds_alternative<InstallFailed>(product.job);
    view.eligible = view.update_available && idle_or_failed;
    views.push_back(std::move(view));
  }
  return views;
}

}  // namespace kavro
