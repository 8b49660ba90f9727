/*
 * Tests run_version_check, which for one product slot first stores the locally detected
 * installation and requests a redraw, then fetches that product's manifest from the HTTPS test
 * server and stores it as ready or failed, requesting a second redraw. VersionCheckTest shares one
 * HTTP client, one product table and a SnapshottingGui that copies the V3 slot at each redraw, so
 * a test can see the order of the two updates. Later tests start the check through
 * BackgroundTaskStarter, and run checks for all three products beside periodic re-detection on
 * separate tasks, so they share the table at the same time.
 */
#include "pipeline/version_check.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

#include "app/periodic_redetection.hpp"
#include "app/task_starts.hpp"
#include "app/tasks.hpp"
#include "tests/support/fakes.hpp"
#include "tests/support/https_server.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::CountingGui;
using testing_support::HttpsServer;

// kV3 is the table slot of the V3 studio and kV3Path the manifest path requested for it under the
// base URL; the catalog test lists the same path third.
constexpr std::size_t kV3 = 2;
constexpr const char* kV3Path = "/orvane-ai-studio-v3.json";

// Builds a one-part manifest whose only varying field is the version, so each test can tell which
// manifest was stored; "3.1.0" parses to VersionNumber {3, 1} as asserted below.
std::string manifest_body(std::string_view version) {
  return R"({"originalFileName":"setup.exe","version":")" + std::string(version) +
         R"(","originalSize":10,"originalHash":"aa","partFileNames":["p1"],"partFileHashes":["h1"]})";
}

// Copies the product's record at every redraw request, which also proves that no request is made while
// the table's lock is held (the copy takes it).
class SnapshottingGui final : public GuiHandle {
 public:
  SnapshottingGui(SharedProductTable products, std::size_t index)
      : products_(std::move(products)), index_(index) {}

  // The inner scope releases the table lock before mutex_ is taken, so the two locks are never
  // held together.
  void request_redraw() override {
    ProductState copy;
    {
      std::lock_guard lock(products_->mutex);
      copy = products_->products[index_];
    }
    std::lock_guard lock(mutex_);
    snapshots_.push_back(std::move(copy));
  }

  // Returns a copy made under the lock, so the server handler on its own thread can count
  // snapshots while the check is still adding them.
  std::vector<ProductState> snapshots() const {
    std::lock_guard lock(mutex_);
    return snapshots_;
  }

 private:
  SharedProductTable products_;
  std::size_t index_;
  mutable std::mutex mutex_;
  std::vector<ProductState> snapshots_;  // guarded by mutex_
};

class VersionCheckTest : public testing::Test {
 protected:
  // Every input uses the fixture's client, table and snapshotting GUI, and a detector that reports
  // /opt/orvane-v3 at version 3 for any kind, so no disk is read.
  VersionCheckInput input_for(const std::string& base_url, std::size_t index = kV3) {
    return {.index = index,
            .kind = kAllProducts[index],
            .client = client_,
            .base_url = base_url,
            .products = products_,
            .gui = gui_,
            .detect = [](ProductKind) {
              return LocalInstall{"/opt/orvane-v3", VersionNumber{{3}}};
            }};
  }

  // Copies the slot under the table lock, so an assertion reads one consistent record.
  ProductState product(std::size_t index = kV3) {
    std::lock_guard lock(products_->mutex);
    return products_->products[index];
  }

  // Declared before the client, so that the client's idle connections close before the server stops.
  HttpsServer server_;
  SharedHttpClient client_ = build_http_client(HttpsServer::client_settings(5s)).value();
  SharedProductTable products_ = make_product_table();
  // The GUI snapshots slot kV3 only, so the ordering tests below watch the V3 product.
  std::shared_ptr<SnapshottingGui> gui_ = std::make_shared<SnapshottingGui>(products_, kV3);
};

TEST_F(VersionCheckTest, StoresTheLocalInstallationFirstThenTheManifest) {
  // Starts at 99 so that an untouched value fails the comparison with 1; the handler overwrites it
  // with the number of redraws seen when the manifest request arrives.
  std::atomic<std::size_t> redraws_before_request{99};
  server_.on_get(kV3Path, [&](const httplib::Request&, httplib::Response& response) {
    // This runs on the server's thread while the check waits for the reply, hence the atomic.
    redraws_before_request = gui_->snapshots().size();
    response.set_content(manifest_body("3.1.0"), "application/json");
  });

  run_version_check(input_for(server_.base_url()));

  std::vector<ProductState> seen = gui_->snapshots();
  // Exactly two redraws are expected: one after local detection and one after the manifest is
  // stored.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(redraws_before_request, 1u) << "the manifest was requested before the local result was shown";
  EXPECT_TRUE(seen[0].local_detected);
  EXPECT_EQ(seen[0].install_dir, "/opt/orvane-v3");
  EXPECT_EQ(seen[0].local_version, (VersionNumber{{3}}));
  // At the first redraw the cloud field is still CloudNotFetched, which shows the local record was
  // published on its own.
  EXPECT_TRUE(std::holds_alternative<CloudNotFetched>(seen[0].cloud));
  ASSERT_TRUE(std::holds_alternative<CloudReady>(seen[1].cloud));
  EXPECT_EQ(std::get<CloudReady>(seen[1].cloud).manifest->version, (VersionNumber{{3, 1}}));
  // Slot 0 is read to show the check writes only the index it was given.
  EXPECT_TRUE(std::holds_alternative<CloudNotFetched>(product(0).cloud))
      << "another product's slot was written";
}

TEST_F(VersionCheckTest, AFailedFetchReplacesAnEarlierManifestThatRunningJobsKeep) {
  // Every request for the manifest answers 404 with the body "gone".
  server_.serve(kV3Path, "gone", 404);
  auto earlier =
      std::make_shared<const PackageManifest>(parse_package_manifest(manifest_body("3.0.5")).value());
  {
    std::lock_guard lock(products_->mutex);
    products_->products[kV3].cloud = CloudReady{earlier};
  }
  // The copy plays a running install job that took the manifest earlier; after the reset it and
  // the table are the only owners.
  SharedPackageManifest held_by_job = earlier;
  earlier.reset();

  run_version_check(input_for(server_.base_url()));

  std::string url = server_.url(kV3Path);
  ProductState after = product();
  ASSERT_TRUE(std::holds_alternative<CloudFailed>(after.cloud));
  // The URL appears twice: once in the check's own prefix and once inside the HTTP client's status
  // message.
  EXPECT_EQ(std::get<CloudFailed>(after.cloud).text,
            "manifest URL returned an error: " + url +
                ": HTTP status client error (404 Not Found) for url (" + url + ")");
  // Storing CloudFailed drops the table's reference, yet the job's copy still reads 3.0.5.
  EXPECT_EQ(held_by_job->version, (VersionNumber{{3, 0, 5}}));
}

TEST_F(VersionCheckTest, WithoutTheServerTheLocalVersionStillArrivesFirst) {
  std::string base_url;
  {
    // The server is created and destroyed inside this scope, so its base URL is no longer served
    // when the check runs.
    HttpsServer gone;
    base_url = gone.base_url();
  }
  run_version_check(input_for(base_url));

  std::vector<ProductState> seen = gui_->snapshots();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].local_version, (VersionNumber{{3}}));
  ASSERT_TRUE(std::holds_alternative<CloudFailed>(seen[1].cloud));
  std::string expected = "failed to request " + base_url + kV3Path + ": ";
  // Only the prefix is compared, since the rest is the client's own connection error text.
  EXPECT_EQ(std::get<CloudFailed>(seen[1].cloud).text.substr(0, expected.size()), expected);
}

// Polls every 5 ms until the condition holds and returns false once the deadline (20 s by default)
// passes, so a stuck background task fails an assertion instead of hanging the test.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Under the table lock, reports whether every product has left CloudNotFetched, that is, whether
// each check has stored a manifest or a failure.
bool all_fetched(ProductTable& table) {
  std::lock_guard lock(table.mutex);
  for (const ProductState& product : table.products) {
    if (std::holds_alternative<CloudNotFetched>(product.cloud)) return false;
  }
  return true;
}

TEST_F(VersionCheckTest, TheTaskStarterRunsTheCheckOnItsOwnThread) {
  server_.serve(kV3Path, manifest_body("3.2"));
  auto gui = std::make_shared<CountingGui>();
  // The starter gets its own CountingGui, so only the redraws from this start are counted.
  BackgroundTaskStarter starter(TaskContext{client_, server_.base_url(), gui, products_, nullptr, nullptr});

  starter.start_version_check(kV3);

  // Two redraws, the local result and then the manifest, must arrive from the starter's thread.
  ASSERT_TRUE(wait_until([&] { return gui->count() == 2; }));
  ProductState after = product();
  EXPECT_TRUE(after.local_detected);
  ASSERT_TRUE(std::holds_alternative<CloudReady>(after.cloud));
  EXPECT_EQ(std::get<CloudReady>(after.cloud).manifest->version, (VersionNumber{{3, 2}}));
}

// Run under ThreadSanitizer as well: the start-up burst of three checks beside the re-detection.
TEST_F(VersionCheckTest, ThreeChecksAndTheRedetectionShareTheTable) {
  // Each product's manifest path is served, so all three checks can succeed.
  server_.serve("/ostrel-portable-cross-offline.json", manifest_body("1.1"));
  server_.serve("/orvane_ai_studio_online.json", manifest_body("2.0"));
  server_.serve(kV3Path, manifest_body("3.1"));
  {
    std::lock_guard lock(products_->mutex);
    // Slot 1 is marked as just installed and slot 2 as running; the end asserts slot 1 becomes
    // InstallIdle while slot 2 stays InstallRunning.
    products_->products[1].job = InstallSucceeded{};
    products_->products[2].job = InstallRunning{};
  }
  auto gui = std::make_shared<CountingGui>();
  std::atomic<int> detections{0};
  // Reports version 2 for every kind and counts calls from both the checks and the re-detection.
  LocalDetector detect = [&detections](ProductKind) {
    ++detections;
    return LocalInstall{"/opt/product", VersionNumber{{2}}};
  };

  std::stop_source stop;
  // The promise is held in a shared_ptr so the spawned task can own it; its future tells the test
  // when the re-detection loop has returned after the stop request.
  auto redetection_ended = std::make_shared<std::promise<void>>();
  std::future<void> ended = redetection_ended->get_future();
  spawn_task([products = products_, gui, detect, token = stop.get_token(), redetection_ended] {
    // A 2 ms period makes many re-detection passes overlap the three checks.
    run_periodic_redetection(products, gui, RedetectionSettings{2ms, detect}, token);
    redetection_ended->set_value();
  });
  for (std::size_t index = 0; index < kProductCount; ++index) {
    VersionCheckInput input = input_for(server_.base_url(), index);
    // Each check takes the counting GUI and counting detector in place of the fixture's
    // snapshotting ones.
    input.gui = gui;
    input.detect = detect;
    // The input is moved into a mutable lambda so run_version_check can take it by value.
    spawn_task([input = std::move(input)]() mutable { run_version_check(std::move(input)); });
  }

  // More than 20 detections means the re-detection loop has run many passes, not only the checks'
  // own detections.
  ASSERT_TRUE(wait_until([&] { return all_fetched(*products_) && detections > 20; }));
  stop.request_stop();
  // The loop must return within 10 s of the stop request, or the test fails.
  ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);

  ProductState studio = product(1);
  ASSERT_TRUE(std::holds_alternative<CloudReady>(studio.cloud));
  EXPECT_TRUE(std::holds_alternative<InstallIdle>(studio.job)) << "2.0 on disk is the version it installed";
  EXPECT_TRUE(std::holds_alternative<InstallRunning>(product(2).job));
}

}  // namespace
}  // namespace kavro
