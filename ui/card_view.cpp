/*
 * Turns each product's state into a ProductCardView of ready-made texts and flags, and derives a
 * card's frame colour and badge from such a view. build_card_views sets the flags first, because
 * set_idle_message reads update_available. It then fills the texts, the message and the location
 * through the helpers. All texts come from pick_text, so the display language must be set before
 * the views are built.
 */
#include "ui/card_view.hpp"

#include "app/language.hpp"
#include "pipeline/drives.hpp"
#include "ui/units.hpp"

namespace kavro {
namespace {

const char* detecting_text() { return pick_text("检测中…", "Detecting…"); }

// The order matters: an undetected product reads as detecting even if a version is present.
std::string local_text_of(const ProductState& product) {
  if (!product.local_detected) return detecting_text();
  if (!product.local_version) return pick_text("未安装", "Not installed");
  return format_version(*product.local_version);
}

std::string cloud_text_of(const CloudState& cloud) {
  if (const auto* ready = std::get_if<CloudReady>(&cloud)) return format_version(ready->manifest->version);
  if (std::holds_alternative<CloudFailed>(cloud)) return pick_text("获取失败", "Fetch failed");
  return pick_text("获取中…", "Fetching…");
}

// A succeeded job shows "Updated". Otherwise "Install" appears only for an uninstalled product
// whose manifest has arrived, and every other case shows "Update".
std::string action_label_of(const ProductState& product) {
  if (std::holds_alternative<InstallSucceeded>(product.job)) return pick_text("已升级", "Updated");
  if (!product.local_version && std::holds_alternative<CloudReady>(product.cloud))
    return pick_text("安装", "Install");
  return pick_text("升级", "Update");
}

// The message of a product with no job to report: a failed fetch, or "up to date" once that is known.
void set_idle_message(const ProductState& product, ProductCardView& view) {
  if (const auto* failed = std::get_if<CloudFailed>(&product.cloud)) {
    view.message = failed->text;
    view.message_marker = MessageMarker::Error;
    return;
  }
  // A message is left empty when the product is not installed, when the cloud has not been
  // fetched, or when an update is available.
  bool nothing_to_say = !product.local_version || std::holds_alternative<CloudNotFetched>(product.cloud) ||
                        view.update_available;
  if (!nothing_to_say) {
    view.message = pick_text("已是最新", "Up to date");
    view.message_marker = MessageMarker::Neutral;
  }
}

// Precedence is success, then a failure with text, then a running job's progress, then the idle
// message. An InstallFailed with empty text therefore falls through to the idle message.
void set_job_fields(const ProductState& product, ProductCardView& view) {
  if (std::holds_alternative<InstallSucceeded>(product.job)) {
    view.message = pick_text("下载校验通过，已启动安装程序", "Download verified, installer launched");
    view.message_marker = MessageMarker::Success;
  } else if (const auto* failed = std::get_if<InstallFailed>(&product.job); failed && !failed->text.empty()) {
    view.message = failed->text;
    view.message_marker = MessageMarker::Error;
  } else if (const auto* running = std::get_if<InstallRunning>(&product.job)) {
    view.progress = running->progress;
    view.stage = running->progress.stage;
  } else {
    set_idle_message(product, view);
  }
}

std::string display_path(const std::filesystem::path& path) {
  // The UTF-8 bytes of the path are copied byte for byte into a std::string.
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void set_location_fields(const ProductState& product, ProductCardView& view) {
  // An empty folder means detection is still pending, so free space is not queried.
  if (product.install_dir.empty()) {
    view.location_text = detecting_text();
    view.free_disk_text = detecting_text();
    return;
  }
  view.location_text = display_path(product.install_dir);
  Result<std::uint64_t> free = free_disk_space(product.install_dir);
  // A failed free-space query shows "Unknown" rather than an error.
  view.free_disk_text = free ? format_free_space(*free) : pick_text("未知", "Unknown");
}

}  // namespace

std::string job_progress_line(const InstallProgress& progress, InstallStage stage) {
  std::string line = stage_label(stage);
  // When no parts are known, as with all-zero progress while preparing, only the stage label is
  // shown.
  if (progress.part_count == 0) return line;
  line += is_english() ? " · part " : " · 分片 ";
  // For example, part 2 of 5 appends " · part 2/5 · " in English, followed by the two byte counts
  // in MB.
  line += std::to_string(progress.part_number) + "/" + std::to_string(progress.part_count) + " · ";
  line += format_mebibytes(progress.downloaded_bytes) + "/" + format_mebibytes(progress.total_bytes) + " MB";
  return line;
}

std::vector<ProductCardView> build_card_views(const std::array<ProductState, kProductCount>& products) {
  std::vector<ProductCardView> views;
  views.reserve(products.size());
  for (const ProductState& product : products) {
    ProductCardView view;
    view.installed = product.local_version.has_value();
    if (const auto* ready = std::get_if<CloudReady>(&product.cloud))
      view.update_available = cloud_is_newer(product.local_version, ready->manifest->version);
    view.installing = std::holds_alternative<InstallRunning>(product.job);
    bool idle_or_failed = std::holds_alternative<InstallIdle>(product.job) ||
                          std::holds_alternative<InstallFailed>(product.job);
    // A running or succeeded job is never eligible; a failed job is eligible while an update is
    // still available.
    view.eligible = view.update_available && idle_or_failed;

    view.local_text = local_text_of(product);
    view.cloud_text = cloud_text_of(product.cloud);
    view.action_label = action_label_of(product);
    set_job_fields(product, view);
    set_location_fields(product, view);
    view.name = product_title(product.kind);
    view.location = product.install_dir;
    views.push_back(std::move(view));
  }
  return views;
}

Colour card_frame_colour(const ProductCardView& view) {
  // Installing wins over everything else; a running job sets no message in any case.
  if (view.installing) return palette::kPrimaryGreen;
  // Without a message, green marks an available update and a light border marks the rest.
  if (!view.message) return view.update_available ? palette::kPrimaryGreen : palette::kLightBorder;
  switch (view.message_marker) {
    case MessageMarker::Error:
      return palette::kErrorRed;
    case MessageMarker::Success:
      return palette::kSuccessGreen;
    case MessageMarker::Neutral:
      break;
  }
  return palette::kLightBorder;
}

std::optional<CardBadge> card_badge(const ProductCardView& view) {
  if (!view.message) {
    if (view.installing) return CardBadge{pick_text("进行中", "In progress"), palette::kPrimaryGreen};
    if (view.update_available)
      return CardBadge{pick_text("可升级", "Update available"), palette::kPrimaryGreen};
    return std::nullopt;
  }
  // An Error marker leaves the switch and gets the red badge below.
  switch (view.message_marker) {
    case MessageMarker::Success:
      return CardBadge{pick_text("安装已启动", "Install started"), palette::kSuccessGreen};
    case MessageMarker::Neutral:
      return CardBadge{pick_text("已是最新", "Up to date"), palette::kMutedText};
    case MessageMarker::Error:
      break;
  }
  return CardBadge{pick_text("获取失败", "Fetch failed"), palette::kErrorRed};
}

}  // namespace kavro
