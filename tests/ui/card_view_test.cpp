/*
 * Tests how card views are derived from product records: texts, flags, badge and border colour
 * across the detection, cloud and install states, the install location with its free space,
 * Chinese texts, and progress lines. Each case builds one ProductState, places it in a product
 * table and reads back the matching card. The display language is forced per test because the
 * expected strings depend on it.
 */
#include "ui/card_view.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "app/language.hpp"
#include "tests/support/manifests.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/units.hpp"

namespace kavro {
namespace {

using testing_support::manifest_of;

// Progress values are in bytes; the texts show them in units of 1048576.
constexpr std::uint64_t kMiB = 1024 * 1024;

// A record detected on this machine, with an idle job unless another is given.
ProductState detected(std::optional<VersionNumber> local, CloudState cloud,
                      InstallState job = InstallIdle{}) {
  ProductState product;
  product.kind = ProductKind::Studio;
  product.local_detected = true;
  product.local_version = std::move(local);
  product.cloud = std::move(cloud);
  product.job = std::move(job);
  return product;
}

struct CardCase {
  const char* situation;
  // A factory rather than a value, so each case builds a fresh record, including ones that capture
  // fetch_error.
  std::function<ProductState()> record;
  const char* local_text;
  const char* cloud_text;
  const char* action_label;
  std::optional<std::string> message;
  MessageMarker marker;
  bool eligible;
  bool installing;
  std::optional<std::string> badge;
  Colour border;
};

ProductCardView view_of(const ProductState& record) {
  // The record goes into slot 1 and every other slot keeps a default record, so the card in slot 1
  // must come from this record alone; this needs kProductCount of at least two.
  std::array<ProductState, kProductCount> table;
  table[1] = record;
  return build_card_views(table)[1];
}

TEST(BuildCardViews, DerivesEveryTextFlagAndColourFromTheRecord) {
  override_display_language_for_tests(DisplayLanguage::English);
  // The full error text is expected to reach the card's message unchanged.
  const std::string fetch_error = "failed to request https://downloads.orvane.example/x.json: timed out";
  const CardCase cases[] = {
      {"before the first detection", [] { return ProductState{.kind = ProductKind::Studio}; }, "Detecting…",
       "Fetching…", "Update", std::nullopt, MessageMarker::Neutral, false, false, std::nullopt,
       palette::kLightBorder},
      {"not installed, manifest ready", [] { return detected(std::nullopt, CloudReady{manifest_of({3})}); },
       "Not installed", "3.0.0", "Install", std::nullopt, MessageMarker::Neutral, true, false,
       "Update available", palette::kPrimaryGreen},
      {"not installed, manifest not fetched", [] { return detected(std::nullopt, CloudNotFetched{}); },
       "Not installed", "Fetching…", "Update", std::nullopt, MessageMarker::Neutral, false, false,
       std::nullopt, palette::kLightBorder},
      {"installed and current",
       [] {
         // A two-part version must be shown padded to three parts, "1.2.0".
         return detected(VersionNumber{{1, 2}}, CloudReady{manifest_of({1, 2})});
       },
       "1.2.0", "1.2.0", "Update", "Up to date", MessageMarker::Neutral, false, false, "Up to date",
       palette::kLightBorder},
      {"installed and behind",
       [] {
         return detected(VersionNumber{{1, 2}}, CloudReady{manifest_of({1, 3})});
       },
       "1.2.0", "1.3.0", "Update", std::nullopt, MessageMarker::Neutral, true, false, "Update available",
       palette::kPrimaryGreen},
      {"fetch failed", [&] { return detected(VersionNumber{{1}}, CloudFailed{fetch_error}); }, "1.0.0",
       "Fetch failed", "Update", fetch_error, MessageMarker::Error, false, false, "Fetch failed",
       palette::kErrorRed},
      {"downloading",
       [] {
         // 30 of 120 MiB downloaded while on part 2 of 5.
         return detected(VersionNumber{{1}}, CloudReady{manifest_of({2})},
                         InstallRunning{{30 * kMiB, 120 * kMiB, 2, 5, InstallStage::Downloading}});
       },
       "1.0.0", "2.0.0", "Update", std::nullopt, MessageMarker::Neutral, false, true, "In progress",
       palette::kPrimaryGreen},
      {"installer launched",
       [] { return detected(VersionNumber{{1}}, CloudReady{manifest_of({2})}, InstallSucceeded{}); }, "1.0.0",
       "2.0.0", "Updated", "Download verified, installer launched", MessageMarker::Success, false, false,
       "Install started", palette::kSuccessGreen},
      {"job failed, update still available",
       [] { return detected(VersionNumber{{1}}, CloudReady{manifest_of({2})}, InstallFailed{"disk full"}); },
       "1.0.0", "2.0.0", "Update", "disk full", MessageMarker::Error, true, false, "Fetch failed",
       palette::kErrorRed},
  };
  for (const CardCase& expected : cases) {
    // Names the case in any failure message from this loop pass.
    SCOPED_TRACE(expected.situation);
    ProductCardView view = view_of(expected.record());
    EXPECT_EQ(view.name, "Orvane AI Studio");
    EXPECT_EQ(view.local_text, expected.local_text);
    EXPECT_EQ(view.cloud_text, expected.cloud_text);
    EXPECT_EQ(view.action_label, expected.action_label);
    EXPECT_EQ(view.message, expected.message);
    // The marker is only compared when a message is expected.
    if (expected.message) {
      EXPECT_EQ(view.message_marker, expected.marker);
    }
    EXPECT_EQ(view.eligible, expected.eligible);
    EXPECT_EQ(view.installing, expected.installing);
    // A stage must be present exactly when the card shows an install in progress.
    EXPECT_EQ(view.stage.has_value(), expected.installing);
    std::optional<CardBadge> badge = card_badge(view);
    // Only the badge text is compared, with no badge equal to no expected text.
    EXPECT_EQ(badge ? std::optional<std::string>(badge->text) : std::nullopt, expected.badge);
    EXPECT_EQ(card_frame_colour(view), expected.border);
  }
}

TEST(BuildCardViews, ShowsTheInstallLocationAndItsFreeSpace) {
  override_display_language_for_tests(DisplayLanguage::English);
  // A default record has no location yet, so both fields show the detecting text.
  ProductCardView undetected = view_of(ProductState{});
  EXPECT_EQ(undetected.location_text, "Detecting…");
  EXPECT_EQ(undetected.free_disk_text, "Detecting…");

  testing_support::TempFolder folder;
  ProductState record = detected(VersionNumber{{1}}, CloudNotFetched{});
  // Free space must still be measured for a folder that does not exist yet.
  record.install_dir = folder / "Orvane AI Studio";  // not created yet: its drive is still measured
  ProductCardView view = view_of(record);
  EXPECT_EQ(view.location_text, (folder / "Orvane AI Studio").string());
  EXPECT_EQ(view.location, record.install_dir);
  EXPECT_TRUE(std::regex_match(view.free_disk_text, std::regex(R"(\d+\.\d GB)"))) << view.free_disk_text;
  // 40157000000 bytes divided by 1073741824 is about 37.399, which rounds to one decimal as 37.4,
  // so GB here means units of 2^30 bytes.
  EXPECT_EQ(format_free_space(40'157'000'000), "37.4 GB");
}

TEST(BuildCardViews, ChineseTexts) {
  // The language is forced before building, since the view texts are taken from it.
  override_display_language_for_tests(DisplayLanguage::Chinese);
  ProductCardView view = view_of(ProductState{});
  EXPECT_EQ(view.local_text, "检测中…");
  EXPECT_EQ(view.cloud_text, "获取中…");
  EXPECT_EQ(view.action_label, "升级");
  ProductCardView done =
      view_of(detected(VersionNumber{{1}}, CloudReady{manifest_of({2})}, InstallSucceeded{}));
  EXPECT_EQ(done.action_label, "已升级");
  EXPECT_EQ(done.message, "下载校验通过，已启动安装程序");
  EXPECT_EQ(card_badge(done)->text, "安装已启动");
}

TEST(JobProgressLine, NamesStagePartAndMebibytesOnceThePartsAreKnown) {
  InstallProgress progress{30 * kMiB, 120 * kMiB, 2, 5, InstallStage::Downloading};
  override_display_language_for_tests(DisplayLanguage::English);
  // 30 MiB of 120 MiB reads "30.0/120.0 MB", so MB here is MiB; with default progress only the
  // stage name is shown.
  EXPECT_EQ(job_progress_line(progress, InstallStage::Downloading), "Downloading · part 2/5 · 30.0/120.0 MB");
  EXPECT_EQ(job_progress_line({}, InstallStage::Preparing), "Preparing");
  override_display_language_for_tests(DisplayLanguage::Chinese);
  EXPECT_EQ(job_progress_line(progress, InstallStage::Downloading), "下载中 · 分片 2/5 · 30.0/120.0 MB");
  // A zero total gives 0 rather than a division by zero, and a count past the total is capped at
  // 1.
  EXPECT_FLOAT_EQ(progress_fraction(30 * kMiB, 120 * kMiB), 0.25f);
  EXPECT_FLOAT_EQ(progress_fraction(5, 0), 0.0f);
  EXPECT_FLOAT_EQ(progress_fraction(7, 5), 1.0f);
}

}  // namespace
}  // namespace kavro
