// Situations the screenshots show, built from product records the way the frame builds them.

#include "tools/screenshot_scenarios.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/platform.hpp"
#include "selfupdate/self_update_state.hpp"

namespace kavro::tools {
namespace {

using Kind = SelfUpdateView::Kind;

// Bytes in a mebibyte, used for the progress figures.
constexpr std::uint64_t kMiB = 1024 * 1024;

// A shared manifest that has only its version set.
SharedPackageManifest manifest_of(std::vector<std::uint64_t> version) {
  auto manifest = std::make_shared<PackageManifest>();
  manifest->version = VersionNumber{std::move(version)};
  return manifest;
}

// Each product takes its kind from kAllProducts at the same index and keeps every other field at
// its default. It is therefore not detected, and its local column reads as detecting.
std::array<ProductState, kProductCount> fresh_products() {
  std::array<ProductState, kProductCount> products;
  for (std::size_t i = 0; i < kProductCount; ++i) products[i].kind = kAllProducts[i];
  return products;
}

// Every product detected; the toolkit up to date, the studio behind the cloud, V3 not installed.
std::array<ProductState, kProductCount> detected_products() {
  // Index 0 matches its cloud version and index 1 is 2.3 against 2.4.1. Index 2 has a folder but
  // no local version, so its card counts as not installed.
  auto products = fresh_products();
  std::filesystem::path base = platform::temp_dir();
  for (ProductState& product : products) product.local_detected = true;
  products[0].install_dir = base / "OstrelPortableCross";
  products[0].local_version = VersionNumber{{1, 4, 2}};
  products[0].cloud = CloudReady{manifest_of({1, 4, 2})};
  products[1].install_dir = base / "Orvane AI Studio";
  products[1].local_version = VersionNumber{{2, 3}};
  products[1].cloud = CloudReady{manifest_of({2, 4, 1})};
  products[2].install_dir = base / "Programs" / "Orvane AI Studio";
  products[2].cloud = CloudReady{manifest_of({3, 0, 1})};
  return products;
}

// Derives the remaining inputs from the cards as the frame does. V2 launch needs cards 0 and 1
// installed and V3 needs card 2, so with detected_products V2 is ready and V3 is not. Textures
// stay empty for main to add.
FrameInputs inputs_from(const std::array<ProductState, kProductCount>& products, SelfUpdateView self_update) {
  FrameInputs inputs;
  inputs.cards = build_card_views(products);
  inputs.any_update_eligible = std::any_of(inputs.cards.begin(), inputs.cards.end(),
                                           [](const ProductCardView& card) { return card.eligible; });
  inputs.self_update = std::move(self_update);
  inputs.manager_version_text = format_version(manager_version());
  inputs.launch_v2_ready = inputs.cards[0].installed && inputs.cards[1].installed;
  inputs.launch_v3_ready = inputs.cards[2].installed;
  inputs.studio_dir = inputs.cards[1].location;
  return inputs;
}

// A self-update view with only its kind set; callers add text, a version or progress as the kind
// needs.
SelfUpdateView self_update_of(Kind kind) {
  SelfUpdateView view;
  view.kind = kind;
  return view;
}

// A long error chain, used both as a failed manifest fetch and as the self-update check error.
const std::string kLongChain =
    "failed to fetch manifest https://downloads.orvane.example/orvane-ai-studio.json: failed to request "
    "https://downloads.orvane.example/orvane-ai-studio.json: Could not resolve host: "
    "downloads.orvane.example "
    "(the proxy at http://proxy.internal.example:3128 refused the connection after 3 attempts)";

// Rebuilds every builder on each call but runs only the chosen lambda. The map keeps the names
// sorted, which is the order usage lists them in.
std::map<std::string, std::function<FrameInputs()>> scenarios() {
  return {
      {"startup", [] { return inputs_from(fresh_products(), self_update_of(Kind::Checking)); }},
      {"running",
       [] {
         auto products = detected_products();
         products[1].job = InstallRunning{{30 * kMiB, 120 * kMiB, 2, 5, InstallStage::Downloading}};
         // All-zero progress has a part_count of 0, so job_progress_line shows only the stage
         // label. Card 2 is uninstalled yet running, so it is installing but not eligible.
         products[2].job = InstallRunning{{0, 0, 0, 0, InstallStage::Preparing}};
         return inputs_from(products, self_update_of(Kind::UpToDate));
       }},
      {"done",
       [] {
         auto products = detected_products();
         // A succeeded job gives card 1 the "Updated" action, a success message and badge, and
         // makes it not eligible.
         products[1].job = InstallSucceeded{};
         // Card 2 now has a version, so it counts as installed and V3 launch becomes ready.
         products[2].local_version = VersionNumber{{3, 0, 1}};
         return inputs_from(products, self_update_of(Kind::UpToDate));
       }},
      {"fetch_failed",
       [] {
         auto products = detected_products();
         // The failed fetch becomes card 0's error message, red frame and "Fetch failed" cloud
         // text.
         products[0].cloud = CloudFailed{kLongChain};
         // The non-empty failure text becomes card 1's error message; a failed job still counts
         // toward eligibility.
         products[1].job = InstallFailed{
             "failed to download part orvane-ai-studio-2.4.1.part03: sha256 mismatch: expected "
             "9f2c4e1b7a6d5c3e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6, got "
             "0000000000000000000000000000000000000000000000000000000000000000"};
         // A deeply nested folder gives card 2 a long location line.
         products[2].install_dir = platform::temp_dir() /
                                   "a_very_long_installation_folder_name_that_keeps_going_and_going" /
                                   "with_another_rather_long_nested_folder_below_it" / "Orvane AI Studio V3";
         SelfUpdateView view = self_update_of(Kind::CheckFailed);
         view.text = kLongChain;
         return inputs_from(products, view);
       }},
      {"banner_available",
       [] {
         SelfUpdateView view = self_update_of(Kind::Available);
         view.available_version = "0.2.33";
         return inputs_from(detected_products(), view);
       }},
      {"banner_updating",
       [] {
         SelfUpdateView view = self_update_of(Kind::Updating);
         // Only the first progress field is set: 12.5 * 1048576 = 13107200 bytes, with the rest
         // zero.
         view.progress = {static_cast<std::uint64_t>(12.5 * kMiB), 0, 0, 0, InstallStage::Downloading};
         return inputs_from(detected_products(), view);
       }},
      {"banner_restarting",
       [] { return inputs_from(detected_products(), self_update_of(Kind::Restarting)); }},
      {"banner_failed",
       [] {
         SelfUpdateView view = self_update_of(Kind::UpdateFailed);
         view.text = "failed to download https://downloads.orvane.example/kavro_manager-0.2.33.exe: HTTP 503";
         return inputs_from(detected_products(), view);
       }},
      {"banner_restart_failed",
       [] {
         SelfUpdateView view = self_update_of(Kind::UpdateFailed);
         // Same kind as banner_failed; this flag alone marks the failure as the restart.
         view.restart_failed = true;
         view.text = "failed to start C:\\Users\\dev\\AppData\\Local\\kavro_manager.exe: Access is denied.";
         return inputs_from(detected_products(), view);
       }},
  };
}

}  // namespace

// Returns nothing for an unknown name, and main then prints usage.
std::optional<FrameInputs> scenario_inputs(const std::string& name) {
  auto all = scenarios();
  auto found = all.find(name);
  if (found == all.end()) return std::nullopt;
  return found->second();
}

std::vector<std::string> scenario_names() {
  std::vector<std::string> names;
  // Sorted, because the map orders its keys.
  for (const auto& [name, build] : scenarios()) names.push_back(name);
  return names;
}

}  // namespace kavro::tools
