/*
 * Tests UpdaterApp's frame handling against shared state owned by the fixture: a product table, a
 * self-update record, a CountingGui and a RecordingTaskStarter that records the tasks the app
 * would start. The apply helper feeds one frame's requests through apply_requests together with
 * the cards from copy_frame_inputs. Each test then checks which installs, version checks and
 * self-updates were recorded, and how the product and self-update states changed. The last tests
 * drive update inside a headless ImGui frame or read copy_frame_inputs directly.
 */
#include "app/updater_app.hpp"

#include <gtest/gtest.h>

#include "tests/support/fakes.hpp"
#include "tests/support/headless_imgui.hpp"
#include "tests/support/manifests.hpp"

namespace kavro {
namespace {

using testing_support::manifest_of;

using testing_support::CountingGui;
using testing_support::HeadlessImGui;
using testing_support::RecordingTaskStarter;

class UpdaterAppTest : public testing::Test {
 protected:
  UpdaterAppTest() {
    self_update_->state = SelfUpdateUpToDate{};
    app_ =
        std::make_unique<UpdaterApp>(UpdaterApp::Handles{{}, {}, {}, gui_, products_, self_update_, tasks_});
  }

  ProductState& product(std::size_t index) { return products_->products[index]; }

  // Every product installed at 1.0 with 2.0 in the cloud and no job.
  void all_eligible() {
    for (ProductState& p : products_->products) {
      p.local_version = VersionNumber{{1}};
      p.cloud = CloudReady{manifest_of({2})};
    }
  }

  void apply(FrameRequests requests) {
    // The cards are copied from the current state just before applying, so eligibility is judged
    // on what each test has just set up.
    app_->apply_requests(std::move(requests), app_->copy_frame_inputs().cards);
  }

  std::shared_ptr<CountingGui> gui_ = std::make_shared<CountingGui>();
  SharedProductTable products_ = make_product_table();
  SharedSelfUpdate self_update_ = std::make_shared<SelfUpdateRecord>();
  std::shared_ptr<RecordingTaskStarter> tasks_ = std::make_shared<RecordingTaskStarter>();
  std::unique_ptr<UpdaterApp> app_;
};

TEST_F(UpdaterAppTest, TwoInstallClicksInOneFrameStartOneJob) {
  all_eligible();
  // Product 1 is clicked twice in one frame. The first click starts an install and sets the job to
  // InstallRunning with zero progress; the second finds the job running and is dropped.
  apply({.install_requests = {1, 1}});
  ASSERT_EQ(tasks_->installs.size(), 1u);
  EXPECT_EQ(tasks_->installs[0].index, 1u);
  EXPECT_FALSE(tasks_->installs[0].forced);
  ASSERT_TRUE(std::holds_alternative<InstallRunning>(product(1).job));
  EXPECT_EQ(std::get<InstallRunning>(product(1).job).progress, InstallProgress{});
  apply({.install_requests = {1}});  // a stale click on the next frame
  EXPECT_EQ(tasks_->installs.size(), 1u);
}

TEST_F(UpdaterAppTest, UpdateAllStartsEveryOtherEligibleProductInIndexOrder) {
  all_eligible();
  product(1).job = InstallRunning{};
  // Update-all covers products 0 and 2, since product 1 is already running. The separate click on
  // product 2 adds nothing, because product 2 starts only once.
  apply({.install_requests = {2}, .update_all_requested = true});
  ASSERT_EQ(tasks_->installs.size(), 2u);
  EXPECT_EQ(tasks_->installs[0].index, 0u);
  EXPECT_EQ(tasks_->installs[1].index, 2u);
}

TEST_F(UpdaterAppTest, AnInstallRequestForAVersionNoNewerDoesNothing) {
  all_eligible();
  // Cloud 1.0.0 against local 1 is not newer, a succeeded job blocks a new install, and an
  // unfetched cloud has no version to compare.
  product(0).cloud = CloudReady{manifest_of({1, 0, 0})};
  product(1).job = InstallSucceeded{};
  product(2).cloud = CloudNotFetched{};
  apply({.install_requests = {0, 1, 2}});
  EXPECT_TRUE(tasks_->installs.empty());
}

TEST_F(UpdaterAppTest, AForcedInstallIgnoresVersionsButNotARunningJob) {
  all_eligible();
  product(0).cloud = CloudReady{manifest_of({1})};
  product(1).job = InstallRunning{};
  product(2).job = InstallSucceeded{};
  // Duplicates and the order of the request do not matter: products 0 and 2 start once each, in
  // index order. Product 2 starts despite its succeeded job and product 0 despite its cloud
  // version equalling its local one, while the running product 1 is refused.
  apply({.force_install_requests = {2, 0, 1, 0}});
  ASSERT_EQ(tasks_->installs.size(), 2u);
  EXPECT_EQ(tasks_->installs[0].index, 0u);
  EXPECT_TRUE(tasks_->installs[0].forced);
  EXPECT_EQ(tasks_->installs[1].index, 2u);
}

TEST_F(UpdaterAppTest, ARecheckLeavesAnInstallingProductAlone) {
  all_eligible();
  for (ProductState& p : products_->products) p.local_detected = true;
  product(1).job = InstallRunning{};
  apply({.recheck_requested = true});
  EXPECT_EQ(tasks_->self_update_checks, 1);
  // Recheck starts a version check only for products without a running job (0 and 2) and resets
  // their detection and cloud state. Product 1 keeps both.
  EXPECT_EQ(tasks_->version_checks, (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(product(1).local_detected);
  EXPECT_TRUE(std::holds_alternative<CloudReady>(product(1).cloud));
  EXPECT_FALSE(product(0).local_detected);
  EXPECT_TRUE(std::holds_alternative<CloudNotFetched>(product(2).cloud));
  EXPECT_GE(gui_->count(), 1);
}

TEST_F(UpdaterAppTest, AManagerUpdateStartsOnlyFromAvailableOrFailed) {
  auto manifest =
      std::make_shared<SelfUpdateManifest>(SelfUpdateManifest{VersionNumber{{0, 2, 33}}, "u", {}, {}});
  // A self-update request starts no install while the state is checking, up to date or restarting.
  for (SelfUpdateState state : {SelfUpdateState{SelfUpdateChecking{}}, SelfUpdateState{SelfUpdateUpToDate{}},
                                SelfUpdateState{SelfUpdateRestarting{manifest}}}) {
    self_update_->state = state;
    apply({.self_update_requested = true});
  }
  EXPECT_TRUE(tasks_->self_update_installs.empty());

  // From a failed update that holds a manifest, the request starts an install of that manifest and
  // moves the state to updating with zero progress.
  self_update_->state = SelfUpdateUpdateFailed{manifest, true, "failed"};
  apply({.self_update_requested = true});
  ASSERT_EQ(tasks_->self_update_installs.size(), 1u);
  EXPECT_EQ(tasks_->self_update_installs[0], manifest);
  ASSERT_TRUE(std::holds_alternative<SelfUpdateUpdating>(self_update_->state));
  EXPECT_EQ(std::get<SelfUpdateUpdating>(self_update_->state).progress, InstallProgress{});
}

TEST_F(UpdaterAppTest, RedrawsContinuouslyOnlyWhileSomethingMoves) {
  HeadlessImGui imgui;
  imgui.frame([&] { app_->update(); });
  EXPECT_EQ(gui_->count(), 0);  // idle: the window waits for input

  // A running install keeps frames coming: each frame with something moving makes one GUI call.
  product(2).job = InstallRunning{};
  imgui.frame([&] { app_->update(); });
  EXPECT_EQ(gui_->count(), 1);

  product(2).job = InstallIdle{};
  self_update_->state = SelfUpdateChecking{};
  imgui.frame([&] { app_->update(); });
  EXPECT_EQ(gui_->count(), 2);
}

TEST_F(UpdaterAppTest, LaunchReadinessFollowsTheInstalledProducts) {
  product(1).local_version = VersionNumber{{2}};
  product(1).install_dir = "/opt/orvane_ai_studio";
  FrameInputs inputs = app_->copy_frame_inputs();
  EXPECT_FALSE(inputs.launch_v2_ready);  // the toolkit is missing
  EXPECT_FALSE(inputs.launch_v3_ready);
  EXPECT_EQ(inputs.studio_dir, "/opt/orvane_ai_studio");
  EXPECT_EQ(inputs.manager_version_text, "0.2.32");

  // Once products 0 and 2 are installed as well, both the v2 and v3 launches become ready.
  product(0).local_version = VersionNumber{{1}};
  product(2).local_version = VersionNumber{{3}};
  inputs = app_->copy_frame_inputs();
  EXPECT_TRUE(inputs.launch_v2_ready);
  EXPECT_TRUE(inputs.launch_v3_ready);
}

}  // namespace
}  // namespace kavro
