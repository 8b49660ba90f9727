/*
 * Tests redetect_products_with_jobs, a single pass that re-reads the install on disk for each
 * product with a job and may turn a succeeded job idle. Also tests run_periodic_redetection, the
 * loop that sleeps one period before each pass until its stop token fires. FakeDetector supplies
 * the detection callback, records which products were asked about, and fails the test if the
 * table's mutex is held while detection runs. CountingGui counts the calls each pass makes to it:
 * once for a pass that examined something, and none for a table without jobs.
 */
#include "app/periodic_redetection.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/fakes.hpp"
#include "tests/support/manifests.hpp"

namespace kavro {
namespace {

using testing_support::manifest_of;

using namespace std::chrono_literals;
using testing_support::CountingGui;

// A detector that reports one fixed result and remembers what it was asked, checking that the caller
// does not hold the table's lock meanwhile.
class FakeDetector {
 public:
  FakeDetector(SharedProductTable products, std::optional<VersionNumber> found)
      : products_(std::move(products)), found_(std::move(found)) {}

  LocalDetector detector() {
    return [this](ProductKind kind) {
      // A successful try_lock shows the mutex was free while detection ran. It is released again
      // at once, so the caller can still take it afterwards.
      if (products_->mutex.try_lock())
        products_->mutex.unlock();
      else
        ADD_FAILURE() << "detection ran under the table's lock";
      std::lock_guard lock(mutex_);
      asked_.push_back(kind);
      return LocalInstall{"/found/here", found_};
    };
  }

  std::vector<ProductKind> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  SharedProductTable products_;
  std::optional<VersionNumber> found_;
  mutable std::mutex mutex_;
  std::vector<ProductKind> asked_;  // guarded by mutex_
};

TEST(PeriodicRedetectionTest, ASucceededJobTurnsIdleOnceItsVersionIsOnDiskOrTheCloudIsNotReady) {
  struct Case {
    const char* name;
    InstallState job;
    CloudState cloud;
    std::optional<VersionNumber> on_disk;
    bool examined;
    // This is compared against job.index(), so the order of InstallState's alternatives must match
    // the constants below.
    std::size_t job_after;  // variant index of InstallState
  };
  constexpr std::size_t kIdle = 0, kRunning = 1, kSucceeded = 2, kFailed = 3;
  // Each row gives the job before the pass, the cloud state, the version the detector reports,
  // whether the product is examined, and the job after. For example, a succeeded job with version
  // 2 in the cloud and 1.9 on disk stays succeeded because 1.9 is below 2, while 2.1 on disk makes
  // it idle.
  const std::vector<Case> cases = {
      {"installed version caught up", InstallSucceeded{}, CloudReady{manifest_of({2})}, VersionNumber{{2}},
       true, kIdle},
      {"a later version installed", InstallSucceeded{}, CloudReady{manifest_of({2})}, VersionNumber{{2, 1}},
       true, kIdle},
      {"installer not finished yet", InstallSucceeded{}, CloudReady{manifest_of({2})}, VersionNumber{{1, 9}},
       true, kSucceeded},
      {"nothing installed yet", InstallSucceeded{}, CloudReady{manifest_of({2})}, std::nullopt, true,
       kSucceeded},
      {"cloud being fetched again", InstallSucceeded{}, CloudNotFetched{}, VersionNumber{{1}}, true, kIdle},
      {"cloud fetch failed", InstallSucceeded{}, CloudFailed{"offline"}, VersionNumber{{1}}, true, kIdle},
      {"a running job is only refreshed", InstallRunning{}, CloudReady{manifest_of({2})}, VersionNumber{{2}},
       true, kRunning},
      {"an idle product is left out", InstallIdle{}, CloudReady{manifest_of({2})}, VersionNumber{{2}}, false,
       kIdle},
      {"a failed product is left out", InstallFailed{"x"}, CloudNotFetched{}, VersionNumber{{2}}, false,
       kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedProductTable products = make_product_table();
    ProductState& studio = products->products[1];
    studio.job = c.job;
    studio.cloud = c.cloud;
    studio.install_dir = "/before";
    CountingGui gui;
    FakeDetector detector(products, c.on_disk);

    // The return value tells whether anything was examined. It goes together with the detector
    // being asked and the GUI being called once.
    EXPECT_EQ(redetect_products_with_jobs(*products, gui, detector.detector()), c.examined);

    EXPECT_EQ(studio.job.index(), c.job_after);
    EXPECT_EQ(gui.count(), c.examined ? 1 : 0);
    if (c.examined) {
      EXPECT_EQ(detector.asked(), std::vector<ProductKind>{ProductKind::Studio});
      EXPECT_EQ(studio.install_dir, "/found/here");
      EXPECT_EQ(studio.local_version, c.on_disk);
      EXPECT_TRUE(studio.local_detected);
    } else {
      EXPECT_TRUE(detector.asked().empty());
      EXPECT_EQ(studio.install_dir, "/before");
      EXPECT_FALSE(studio.local_detected);
    }
  }
}

TEST(PeriodicRedetectionTest, APassVisitsProductsWithJobsInIndexOrder) {
  SharedProductTable products = make_product_table();
  products->products[0].job = InstallRunning{};
  products->products[2].job = InstallSucceeded{};
  CountingGui gui;
  FakeDetector detector(products, VersionNumber{{1}});

  ASSERT_TRUE(redetect_products_with_jobs(*products, gui, detector.detector()));
  // Index 0 is PortableCross and index 2 is StudioV3. Index 1 has no job and is skipped, so the
  // order shows that products are visited by index.
  EXPECT_EQ(detector.asked(), (std::vector<ProductKind>{ProductKind::PortableCross, ProductKind::StudioV3}));
  // Two examined products still give one GUI call for the whole pass.
  EXPECT_EQ(gui.count(), 1);
  EXPECT_FALSE(products->products[1].local_detected);
}

TEST(PeriodicRedetectionTest, SleepsAPeriodBeforeEachPassUntilStopped) {
  SharedProductTable products = make_product_table();
  products->products[1].job = InstallRunning{};
  auto gui = std::make_shared<CountingGui>();
  std::atomic<int> passes{0};
  std::atomic<std::chrono::steady_clock::time_point> first_pass{};
  LocalDetector detect = [&](ProductKind) {
    if (passes++ == 0) first_pass = std::chrono::steady_clock::now();
    return LocalInstall{};
  };

  std::stop_source stop;
  auto start = std::chrono::steady_clock::now();
  std::thread task([&] {
    run_periodic_redetection(products, gui, RedetectionSettings{50ms, detect}, stop.get_token());
  });
  while (passes < 3 && std::chrono::steady_clock::now() - start < 10s) std::this_thread::sleep_for(5ms);
  // Up to 10 s is allowed for three passes, so a stuck loop fails the checks below instead of
  // hanging the test.
  stop.request_stop();
  auto stop_requested = std::chrono::steady_clock::now();
  task.join();

  EXPECT_GE(passes.load(), 3);
  // This shows the loop sleeps its 50 ms period before the first pass rather than running one at
  // once.
  EXPECT_GE(first_pass.load() - start, 50ms);
  EXPECT_GE(gui->count(), 3);
  EXPECT_LT(std::chrono::steady_clock::now() - stop_requested, 1s) << "the sleep did not end at the stop";
}

TEST(PeriodicRedetectionTest, WithNoJobsThereIsNothingToDetectOrRedraw) {
  SharedProductTable products = make_product_table();
  auto gui = std::make_shared<CountingGui>();
  FakeDetector detector(products, std::nullopt);
  std::stop_source stop;
  std::thread task([&] {
    run_periodic_redetection(products, gui, RedetectionSettings{5ms, detector.detector()}, stop.get_token());
  });
  // About twenty 5 ms periods pass while no product holds a job, so every pass has nothing to
  // examine.
  std::this_thread::sleep_for(100ms);
  stop.request_stop();
  task.join();
  EXPECT_TRUE(detector.asked().empty());
  EXPECT_EQ(gui->count(), 0);
}

}  // namespace
}  // namespace kavro
