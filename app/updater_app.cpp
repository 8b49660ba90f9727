/*
 * Runs one frame of the updater window. Shared state is copied into plain view values under each
 * record's mutex, and the layout draws from that copy and returns requests. Each request re-checks
 * its record under the lock and moves it to a running state before the task is spawned, so stale
 * clicks start nothing. Redraws continue only while an install runs or the self-update view
 * animates.
 */
#include "app/updater_app.hpp"

#include <algorithm>

#include "ui/layout.hpp"

namespace kavro {
namespace {

// Sorting and then erasing adjacent duplicates leaves each index once. A product named both by its
// own click and by update-all therefore starts once.
void sort_unique(std::vector<std::size_t>& indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

bool keeps_animating(const SelfUpdateView& view) {
  return view.kind == SelfUpdateView::Kind::Checking || view.kind == SelfUpdateView::Kind::Updating ||
         view.kind == SelfUpdateView::Kind::Restarting;
}

}  // namespace

FrameInputs UpdaterApp::copy_frame_inputs() const {
  FrameInputs inputs;
  {
    std::lock_guard lock(handles_.products->mutex);
    inputs.cards = build_card_views(handles_.products->products);
  }
  // Computed from the copied cards, after the lock is released.
  inputs.any_update_eligible = std::any_of(inputs.cards.begin(), inputs.cards.end(),
                                           [](const ProductCardView& card) { return card.eligible; });
  {
    std::lock_guard lock(handles_.self_update->mutex);
    inputs.self_update = make_self_update_view(handles_.self_update->state);
  }
  inputs.manager_version_text = format_version(manager_version());
  inputs.photo = handles_.photo_texture;
  inputs.banner = handles_.banner_texture;
  inputs.follow_code = handles_.follow_code_texture;
  const auto product = [&](ProductKind kind) -> const ProductCardView& {
    return inputs.cards[product_index(kind)];
  };
  // The v2 launch needs both the PortableCross and Studio products installed; the v3 launch needs
  // only StudioV3.
  inputs.launch_v2_ready =
      product(ProductKind::PortableCross).installed && product(ProductKind::Studio).installed;
  inputs.launch_v3_ready = product(ProductKind::StudioV3).installed;
  inputs.studio_dir = product(ProductKind::Studio).location;
  return inputs;
}

void UpdaterApp::update() {
  FrameInputs inputs = copy_frame_inputs();
  bool any_running = std::any_of(inputs.cards.begin(), inputs.cards.end(),
                                 [](const ProductCardView& card) { return card.installing; });
  bool animate = keeps_animating(inputs.self_update);

  FrameRequests requests;
  layout_window(inputs, requests);
  // The cards are the copy taken at frame start. apply_requests uses them only to pick eligible
  // products, and each pick is re-checked under the lock.
  apply_requests(std::move(requests), inputs.cards);

  // While something moves, the next frame follows at once; otherwise the window waits for input.
  if (any_running || animate) {
    handles_.gui->request_redraw();
  }
}

void UpdaterApp::apply_requests(FrameRequests requests, const std::vector<ProductCardView>& cards) {
  // Update-all appends every eligible card's index to the normal install requests; duplicates are
  // removed when the jobs start.
  if (requests.update_all_requested) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (cards[i].eligible) requests.install_requests.push_back(i);
    }
  }
  start_requested_jobs(std::move(requests.install_requests), /*forced=*/false);
  // Normal requests run before forced ones. Once a normal request marks a product running, a
  // forced request for the same product in this frame is refused.
  start_requested_jobs(std::move(requests.force_install_requests), /*forced=*/true);
  if (requests.self_update_requested) start_requested_self_update();
  if (requests.recheck_requested) recheck_everything();
}

void UpdaterApp::start_requested_jobs(std::vector<std::size_t> indices, bool forced) {
  sort_unique(indices);
  for (std::size_t index : indices) {
    // Indices past the product table are ignored.
    if (index >= kProductCount) continue;
    SharedPackageManifest manifest;
    {
      // The state is checked again here, so repeated or stale clicks start nothing.
      std::lock_guard lock(handles_.products->mutex);
      ProductState& product = handles_.products->products[index];
      const auto* ready = std::get_if<CloudReady>(&product.cloud);
      if (ready == nullptr) continue;
      // A forced start is allowed in any job state but running, even without a newer version. A
      // normal start needs an idle or failed job and a cloud version newer than the local one, for
      // example local 1.2 against cloud 1.3.
      bool allowed = forced ? !std::holds_alternative<InstallRunning>(product.job)
                            : (std::holds_alternative<InstallIdle>(product.job) ||
                               std::holds_alternative<InstallFailed>(product.job)) &&
                                  cloud_is_newer(product.local_version, ready->manifest->version);
      if (!allowed) continue;
      manifest = ready->manifest;
      product.job = InstallRunning{};
    }
    // The task starts after the lock is released. The record already reads running, so a repeated
    // click in the next frame is refused.
    handles_.tasks->start_install_job(index, std::move(manifest), forced);
  }
}

void UpdaterApp::start_requested_self_update() {
  SharedSelfUpdateManifest manifest;
  {
    std::lock_guard lock(handles_.self_update->mutex);
    SelfUpdateState& state = handles_.self_update->state;
    // Only an available update, or a failed one retried with the same manifest, can start an
    // install. Any other state returns without change.
    if (const auto* available = std::get_if<SelfUpdateAvailable>(&state)) {
      manifest = available->manifest;
    } else if (const auto* failed = std::get_if<SelfUpdateUpdateFailed>(&state)) {
      manifest = failed->manifest;
    } else {
      return;
    }
    state = SelfUpdateUpdating{};
  }
  handles_.tasks->start_self_update_install(std::move(manifest));
}

void UpdaterApp::recheck_everything() {
  handles_.tasks->start_self_update_check();
  for (std::size_t index = 0; index < kProductCount; ++index) {
    {
      std::lock_guard lock(handles_.products->mutex);
      ProductState& product = handles_.products->products[index];
      // A product with a running install keeps its state and gets no new version check.
      if (std::holds_alternative<InstallRunning>(product.job)) continue;
      // Clearing local_detected and cloud returns the record to its unchecked state until the new
      // version check writes them again.
      product.local_detected = false;
      product.cloud = CloudNotFetched{};
    }
    handles_.tasks->start_version_check(index);
  }
  // One redraw after the loop shows every reset record.
  handles_.gui->request_redraw();
}

}  // namespace kavro
