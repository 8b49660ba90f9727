/*
 * Tests the install job end to end against a local HTTPS server. run_install_job prepares the
 * cache folder, checks free space, downloads or verifies each part, assembles and verifies the
 * installer, starts it, and writes the final state into the shared product table. Progress reaches
 * the table through JobProgressReporter, which writes only into a Running record and limits redraw
 * requests to the GUI. run_package_pipeline is also called directly so that its ordered progress
 * reports can be compared.
 */
#include "pipeline/install_job.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "app/language.hpp"
#include "pipeline/cache_directory.hpp"
#include "pipeline/drives.hpp"
#include "tests/pipeline/published_package.hpp"
#include "tests/support/fakes.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/shell_script.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::CountingGui;
using testing_support::HttpsServer;
using testing_support::ProgressLog;
using testing_support::PublishedPart;
using testing_support::read_file;
using testing_support::RecordingProgram;
using testing_support::TempFolder;
using testing_support::write_file;

// Index of the studio record in the shared product table; every job in these tests reads and
// writes that record.
constexpr std::size_t kStudio = product_index(ProductKind::Studio);

// A studio package on a local server: an "installer" that records each run, padded to a few hundred KiB so
// that every part takes several reads, and split into three parts of different sizes.
class InstallJobTest : public ::testing::Test {
 protected:
  // RecordingProgram writes setup.sh into scratch and logs each run to runs.log. The script is
  // then padded with a shell comment of 300,000 x characters, so it runs the same but spans
  // several reads.
  InstallJobTest() : installer(scratch / "setup.sh", scratch / "runs.log") {
    std::string script = read_file(scratch / "setup.sh") + "#" + std::string(300'000, 'x') + "\n";
    // Cuts the padded script at byte offsets 70,000 and 220,000, giving parts of 70,000 bytes,
    // 150,000 bytes and the remainder.
    parts = {{"studio/2.0.1/setup.part1", script.substr(0, 70'000)},
             {"studio/2.0.1/setup.part2", script.substr(70'000, 150'000)},
             {"studio/2.0.1/setup.part3", script.substr(220'000)}};
    manifest =
        std::make_shared<const PackageManifest>(testing_support::manifest_for(parts, true, "setup.sh"));
    testing_support::publish(server, parts);
  }

  // A null job_manifest means the fixture's own manifest. forced asks the job to discard the cache
  // folder before starting.
  InstallJobInput job_input(bool forced, SharedPackageManifest job_manifest = nullptr) {
    return {root.path(),
            client,
            server.base_url(),
            ProductKind::Studio,
            job_manifest ? job_manifest : manifest,
            products,
            kStudio,
            gui,
            forced};
  }

  // Starts a job the way the window does: the record is Running before the job's thread begins.
  InstallState run_job(bool forced = false, SharedPackageManifest job_manifest = nullptr) {
    {
      // Set under the table's mutex, because the job writes progress and its final state into the
      // same record.
      std::lock_guard lock(products->mutex);
      products->products[kStudio].job = InstallRunning{};
    }
    // The job runs on this thread and returns only when finished, so the state read next is the
    // settled one.
    run_install_job(job_input(forced, std::move(job_manifest)));
    std::lock_guard lock(products->mutex);
    return products->products[kStudio].job;
  }

  // The folder is named after the product and the manifest's version 2.0.1, the same name
  // prepare_cache_directory builds.
  std::filesystem::path cache_dir() const { return root / "kavro_manager" / "orvane_ai_studio-2.0.1"; }
  std::filesystem::path local_part(std::size_t i) const {
    // Each part is stored under its published name with slashes turned into underscores, so
    // studio/2.0.1/setup.part1 becomes studio_2.0.1_setup.part1.
    return cache_dir() / ("studio_2.0.1_setup.part" + std::to_string(i + 1));
  }
  std::vector<testing_support::RecordedRequest> part_requests(std::size_t i) const {
    return server.requests_for(testing_support::request_path(parts[i].name));
  }

  TempFolder root;
  TempFolder scratch;
  RecordingProgram installer;
  HttpsServer server;
  SharedHttpClient client = build_http_client(HttpsServer::client_settings()).value();
  SharedProductTable products = make_product_table();
  std::shared_ptr<CountingGui> gui = std::make_shared<CountingGui>();
  std::vector<PublishedPart> parts;
  SharedPackageManifest manifest;
};

// Yields the failure text, or a marker when the state is not InstallFailed, for use in assertion
// messages and comparisons.
std::string failure_text(const InstallState& state) {
  const auto* failed = std::get_if<InstallFailed>(&state);
  return failed ? failed->text : "(not failed)";
}

TEST_F(InstallJobTest, GoesFromRunningToSucceededAndStartsTheVerifiedInstaller) {
  InstallState state = run_job();
  ASSERT_TRUE(std::holds_alternative<InstallSucceeded>(state)) << failure_text(state);
  EXPECT_EQ(installer.wait_for_runs(1).size(), 1u);
  EXPECT_GE(gui->count(), 1);  // the final state always asks for a redraw
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(read_file(local_part(i)), parts[i].bytes);
    EXPECT_EQ(part_requests(i).size(), 1u);
  }
  std::string whole = parts[0].bytes + parts[1].bytes + parts[2].bytes;
  EXPECT_EQ(read_file(cache_dir() / "setup.sh"), whole);
  // The three parts plus the assembled installer make four entries; a leftover .download file
  // would make five.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_dir()), {}), 4);  // no temporary left
}

// Keeps the first and the last of each run of Downloading reports for one part; the reads between them
// depend on how the transfer arrives.
std::vector<InstallProgress> condensed(const std::vector<InstallProgress>& reports) {
  // A Downloading report is dropped only when both neighbours are Downloading reports for the same
  // part. For example, part-1 reports at 0, 20,000, 50,000 and 70,000 bytes keep only 0 and
  // 70,000.
  std::vector<InstallProgress> kept;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const InstallProgress& report = reports[i];
    auto same_download = [&](std::size_t j) {
      return j < reports.size() && reports[j].stage == InstallStage::Downloading &&
             reports[j].part_number == report.part_number;
    };
    bool inner =
        report.stage == InstallStage::Downloading && i > 0 && same_download(i - 1) && same_download(i + 1);
    if (!inner) kept.push_back(report);
  }
  return kept;
}

TEST_F(InstallJobTest, ReportsEveryStepInOrderAndVerifiesWhatIsOnDiskWithoutDownloading) {
  // l1 and l2 are the running byte totals at the end of parts one and two. Every report carries
  // the overall total and the part count 3.
  const std::uint64_t total = total_download_size(*manifest);
  const std::uint64_t l1 = parts[0].bytes.size();
  const std::uint64_t l2 = l1 + parts[1].bytes.size();
  auto at = [&](std::uint64_t bytes, std::uint64_t part, InstallStage stage) {
    return InstallProgress{bytes, total, part, 3, stage};
  };
  using enum InstallStage;
  const std::vector<InstallProgress> finish = {at(total, 3, Assembling), at(total, 3, Verifying),
                                               at(total, 3, Installing), at(total, 3, Done)};

  ProgressLog fresh;
  Result<std::filesystem::path> first = run_package_pipeline(*client, server.base_url(), ProductKind::Studio,
                                                             *manifest, root.path(), fresh.reporter());
  ASSERT_TRUE(first.ok()) << first.error().text();
  // The first run reports Preparing with part 0. Each part then has a Downloading run from its
  // starting byte to its end, followed by one Verifying report. The four finishing stages come
  // last, at the full total.
  std::vector<InstallProgress> expected = {
      at(0, 0, Preparing),                                                      //
      at(0, 1, Downloading),  at(l1, 1, Downloading),    at(l1, 1, Verifying),  //
      at(l1, 2, Downloading), at(l2, 2, Downloading),    at(l2, 2, Verifying),  //
      at(l2, 3, Downloading), at(total, 3, Downloading), at(total, 3, Verifying)};
  expected.insert(expected.end(), finish.begin(), finish.end());
  EXPECT_EQ(condensed(fresh.reports), expected);
  EXPECT_GT(fresh.reports.size(), expected.size());  // every part took several reads

  ProgressLog again;
  Result<std::filesystem::path> second = run_package_pipeline(*client, server.base_url(), ProductKind::Studio,
                                                              *manifest, root.path(), again.reporter());
  ASSERT_TRUE(second.ok()) << second.error().text();
  // The second run finds every part on disk, so each part gets a single Verifying report at its
  // starting byte and no Downloading reports.
  expected = {at(0, 0, Preparing), at(0, 1, Verifying), at(l1, 2, Verifying), at(l2, 3, Verifying)};
  expected.insert(expected.end(), finish.begin(), finish.end());
  EXPECT_EQ(again.reports, expected);
  EXPECT_EQ(server.requests().size(), 3u);  // nothing downloaded the second time
  EXPECT_NE(*second, *first);               // the first installer is never overwritten
  EXPECT_EQ(installer.wait_for_runs(2).size(), 2u);
}

TEST_F(InstallJobTest, AForcedJobDiscardsTheCacheFolderAndDownloadsEveryPartAgain) {
  ASSERT_TRUE(std::holds_alternative<InstallSucceeded>(run_job()));
  ASSERT_EQ(installer.wait_for_runs(1).size(), 1u);  // before its script is deleted under it
  // A stray file from an earlier attempt shows whether the forced job empties the folder.
  write_file(cache_dir() / "leftover.download", "from an older attempt");

  InstallState state = run_job(/*forced=*/true);
  ASSERT_TRUE(std::holds_alternative<InstallSucceeded>(state)) << failure_text(state);
  // Every part is fetched a second time, even though verified copies were already on disk.
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(part_requests(i).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(cache_dir() / "leftover.download"));
  // The folder started empty, so the installer got its plain name again and nothing else is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_dir()), {}), 4);
  EXPECT_EQ(installer.wait_for_runs(2).size(), 2u);
}

TEST_F(InstallJobTest, FailsOnFreeSpaceInTheDisplayLanguageBeforeAnyDownload) {
  // A package larger than any disk, so that the refusal does not depend on this machine's free space.
  auto huge = std::make_shared<PackageManifest>(*manifest);
  // The sizes add up to the uint64 maximum, and doubling saturates there.
  // 18,446,744,073,709,551,615 / 1024^3 ≈ 17,179,869,184.00, the figure each expected message ends
  // with.
  huge->part_file_sizes = {std::numeric_limits<std::uint64_t>::max() - 2, 1, 1};
  ASSERT_TRUE(prepare_cache_directory(root.path(), ProductKind::Studio, manifest->version).ok());
  // The drive is read from the real cache folder, so the expected text names the same root the job
  // measures.
  const std::string drive = drive_root_of(cache_dir()).value();

  struct Case {
    DisplayLanguage language;
    std::string start;
    std::string end;
  };
  const std::vector<Case> cases = {
      {DisplayLanguage::Chinese, "下载盘 " + drive + " 剩余空间 ",
       "GB，不足以完成下载（需要约 17179869184.00GB）"},
      {DisplayLanguage::English, "Download drive " + drive + " has only ",
       " GB free, not enough to finish the download (about 17179869184.00 GB required)"},
  };
  for (const Case& c : cases) {
    override_display_language_for_tests(c.language);
    int redraws_before = gui->count();
    std::string text = failure_text(run_job(false, huge));
    // The free figure differs per machine, so only the start and end of the message are compared.
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    ASSERT_GE(text.size(), c.end.size());
    EXPECT_EQ(text.substr(text.size() - c.end.size()), c.end) << text;
    // Even a failure before any download asks the GUI for a redraw.
    EXPECT_GT(gui->count(), redraws_before);
  }
  // The space check comes before any part is requested.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(InstallJobTest, ATransferCutHalfwayFailsAtOnceAndTheNextJobResumesIt) {
  const std::string path2 = testing_support::request_path(parts[1].name);
  // The second part's connection is cut after half its bytes.
  server.serve_dropped_halfway(path2, parts[1].bytes);
  const std::uint64_t half = parts[1].bytes.size() / 2;

  std::string text = failure_text(run_job());
  std::string expected_start =
      "failed to download " + parts[1].name + ": failed to read from " + server.url(path2) + ": ";
  EXPECT_EQ(text.rfind(expected_start, 0), 0u) << text;
  EXPECT_EQ(part_requests(1).size(), 1u);  // a broken transfer is not retried
  EXPECT_TRUE(part_requests(2).empty());
  EXPECT_EQ(read_file(local_part(0)), parts[0].bytes);
  std::filesystem::path temp = local_part(1);
  // The half-received bytes stay in the part's .download file, which the next job resumes from.
  temp += ".download";
  EXPECT_EQ(std::filesystem::file_size(temp), half);

  // Serving the whole part again lets the next job finish.
  server.serve(path2, parts[1].bytes);
  InstallState state = run_job();
  ASSERT_TRUE(std::holds_alternative<InstallSucceeded>(state)) << failure_text(state);
  ASSERT_EQ(part_requests(1).size(), 2u);
  // The resumed request asks only for the bytes after those already on disk.
  EXPECT_EQ(part_requests(1)[1].header("Range"), "bytes=" + std::to_string(half) + "-");
  EXPECT_EQ(part_requests(0).size(), 1u);  // verified from disk
  EXPECT_EQ(read_file(local_part(1)), parts[1].bytes);
  EXPECT_EQ(installer.wait_for_runs(1).size(), 1u);
}

// Records settled as Idle, Succeeded or Failed are left exactly as they are, so a late report
// cannot overwrite a final state.
TEST(JobProgressReporter, WritesOnlyIntoARunningRecord) {
  SharedProductTable products = make_product_table();
  auto gui = std::make_shared<CountingGui>();
  JobProgressReporter reporter(products, kStudio, gui);
  const InstallProgress progress{10, 100, 1, 2, InstallStage::Downloading};

  const std::vector<InstallState> settled = {InstallIdle{}, InstallSucceeded{}, InstallFailed{"earlier"}};
  for (const InstallState& state : settled) {
    products->products[kStudio].job = state;
    reporter.report_progress(progress);
    EXPECT_EQ(products->products[kStudio].job.index(), state.index());
  }
  EXPECT_EQ(std::get<InstallFailed>(products->products[kStudio].job).text, "earlier");

  products->products[kStudio].job = InstallRunning{};
  reporter.report_progress(progress);
  EXPECT_EQ(std::get<InstallRunning>(products->products[kStudio].job).progress, progress);
  EXPECT_TRUE(std::holds_alternative<InstallIdle>(products->products[0].job));  // other products untouched
}

TEST(JobProgressReporter, AsksForAtMostOneRedrawPer80Milliseconds) {
  SharedProductTable products = make_product_table();
  products->products[kStudio].job = InstallRunning{};
  auto gui = std::make_shared<CountingGui>();
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  // The extra argument replaces the steady clock, so the test sets the time of each report
  // exactly.
  JobProgressReporter reporter(products, kStudio, gui, [now] { return *now; });

  // Sends one report per millisecond in [from, to). Its downloaded byte count equals that
  // millisecond.
  auto burst = [&](std::chrono::milliseconds from, std::chrono::milliseconds to) {
    for (auto at = from; at < to; at += 1ms) {
      *now = std::chrono::steady_clock::time_point{} + at;
      reporter.report_progress(
          {static_cast<std::uint64_t>(at.count()), 1000, 1, 1, InstallStage::Downloading});
    }
  };
  burst(0ms, 80ms);  // the clock starts when the job does
  EXPECT_EQ(gui->count(), 0);
  burst(80ms, 160ms);
  // The report at 80 ms is the first allowed redraw; the next is not due until 160 ms.
  EXPECT_EQ(gui->count(), 1);
  burst(160ms, 161ms);
  // 160 ms is exactly 80 ms after the last redraw, so it draws. The next redraw is due at 240 ms,
  // after the following burst ends.
  EXPECT_EQ(gui->count(), 2);
  burst(161ms, 240ms);
  EXPECT_EQ(gui->count(), 2);
  // The record holds every report, whether or not it was drawn.
  EXPECT_EQ(std::get<InstallRunning>(products->products[kStudio].job).progress.downloaded_bytes, 239u);
}

}  // namespace
}  // namespace kavro
