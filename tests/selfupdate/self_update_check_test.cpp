/*
 * Tests run_self_update_check against a local HTTPS test server. A check fetches
 * kavro_manager.json under the base URL and compares its version with the running build, which the
 * cases place at 0.2.32. It stores UpToDate, Available with a manifest whose URL is derived from
 * the base, or CheckFailed with the whole error chain. The state goes into the shared record under
 * its mutex, and each check asks the GUI for one redraw. Before the network result matters, the
 * check deletes the previous build's backup next to the program, but only when the program's path
 * can be resolved.
 */
#include "selfupdate/self_update_check.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/fakes.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::CountingGui;
using testing_support::HttpsServer;
using testing_support::TempFolder;

class SelfUpdateCheckTest : public testing::Test {
 protected:
  // Builds a client configured for the test server with a 5 s timeout. A failure is only reported
  // with EXPECT, so the fixture still finishes construction. The program file is written so the
  // tests can confirm the check never alters it.
  SelfUpdateCheckTest() {
    Result<SharedHttpClient> built = build_http_client(HttpsServer::client_settings(std::chrono::seconds(5)));
    EXPECT_TRUE(built) << built.error().text();
    if (built) client_ = *built;
    testing_support::write_file(program_, "running build");
  }

  // Runs one check against `base_url` and returns the state it left.
  SelfUpdateState check(const std::string& base_url) {
    // The locator lambda reads executable_path_ when it is called, so a test can swap in an Error
    // before calling check.
    run_self_update_check({client_, base_url, record_, gui_, [this] { return executable_path_; }});
    // The check writes the state under this mutex, so it is read the same way.
    std::lock_guard lock(record_->mutex);
    return record_->state;
  }

  HttpsServer server_;
  SharedHttpClient client_;
  SharedSelfUpdate record_ = std::make_shared<SelfUpdateRecord>();
  std::shared_ptr<CountingGui> gui_ = std::make_shared<CountingGui>();
  TempFolder folder_;
  std::filesystem::path program_ = folder_ / "kavro_manager.exe";
  // Holds the running program's path; a test replaces it with an Error to simulate a failed
  // lookup.
  Result<std::filesystem::path> executable_path_ = program_;
};

struct VersionCase {
  const char* name;
  const char* version;
  bool available;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class SelfUpdateVersionTest : public SelfUpdateCheckTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(SelfUpdateVersionTest, OffersOnlyAStrictlyNewerBuild) {
  // The manifest gives no URL, so the expected URL below must be derived from the server's base.
  server_.serve("/kavro_manager.json",
                std::string(R"({"version":")") + GetParam().version + R"(","sha256":"ab","size":3})");
  SelfUpdateState state = check(server_.base_url());

  if (GetParam().available) {
    ASSERT_TRUE(std::holds_alternative<SelfUpdateAvailable>(state));
    const SelfUpdateManifest& manifest = *std::get<SelfUpdateAvailable>(state).manifest;
    EXPECT_EQ(manifest.url, server_.url("/kavro_manager.exe"));
    EXPECT_EQ(manifest.sha256, "ab");
    EXPECT_EQ(manifest.size, 3u);
  } else {
    EXPECT_TRUE(std::holds_alternative<SelfUpdateUpToDate>(state));
  }
  // Every outcome costs exactly one redraw request.
  EXPECT_EQ(gui_->count(), 1);
}

// A trailing ".0" and a "v" prefix compare equal to 0.2.32, so only 0.2.33 and 0.3 are offered.
INSTANTIATE_TEST_SUITE_P(Versions, SelfUpdateVersionTest,
                         testing::Values(VersionCase{"Same", "0.2.32", false},
                                         VersionCase{"SameWithTrailingZero", "0.2.32.0", false},
                                         VersionCase{"SameWithLetter", "v0.2.32", false},
                                         VersionCase{"Older", "0.2.9", false},
                                         VersionCase{"NewerPatch", "0.2.33", true},
                                         VersionCase{"NewerMinor", "0.3", true}),
                         [](const testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST_F(SelfUpdateCheckTest, AnErrorStatusFailsTheCheckWithTheWholeChain) {
  // Nothing is served, so the server answers 404.
  SelfUpdateState state = check(server_.base_url());  // nothing served: 404

  ASSERT_TRUE(std::holds_alternative<SelfUpdateCheckFailed>(state));
  const std::string& text = std::get<SelfUpdateCheckFailed>(state).text;
  // The text starts with the step and the manifest URL, then the underlying error, which must
  // mention the status code.
  const std::string prefix =
      "self-update manifest URL returned an error: " + server_.url("/kavro_manager.json") + ": ";
  EXPECT_TRUE(text.starts_with(prefix)) << text;
  EXPECT_NE(text.find("404"), std::string::npos) << text;
  EXPECT_EQ(gui_->count(), 1);
}

TEST_F(SelfUpdateCheckTest, AManifestThatDoesNotParseFailsTheCheck) {
  // The version is a number, not a string, so the manifest is treated as having no version.
  server_.serve("/kavro_manager.json", R"({"version":0.3})");
  SelfUpdateState state = check(server_.base_url());
  ASSERT_TRUE(std::holds_alternative<SelfUpdateCheckFailed>(state));
  EXPECT_EQ(std::get<SelfUpdateCheckFailed>(state).text, "self-update manifest is missing version");
}

// The previous build's backup goes at the first check, whatever the server does.
TEST_F(SelfUpdateCheckTest, DeletesTheBackupWhetherOrNotTheServerAnswers) {
  // Nothing listens on port 1, so the request fails to connect rather than getting a status.
  const std::string unreachable = "https://127.0.0.1:1";  // nothing listens on port 1
  server_.serve("/kavro_manager.json", R"({"version":"0.2.32"})");
  // A second server with nothing served answers every request with an error status.
  HttpsServer failing;

  struct Round {
    std::string base_url;
    std::string outcome_prefix;  // empty: UpToDate
  };
  // The rounds cover success, an error status and a connection failure.
  for (const Round& round :
       {Round{server_.base_url(), ""},
        Round{failing.base_url(), "self-update manifest URL returned an error: "},
        Round{unreachable, "failed to request " + unreachable + "/kavro_manager.json: "}}) {
    SCOPED_TRACE(round.base_url);
    // Recreated each round because the previous round deleted it.
    testing_support::write_file(backup_path(program_), "previous build");

    SelfUpdateState state = check(round.base_url);

    EXPECT_FALSE(std::filesystem::exists(backup_path(program_)));
    // Deleting the backup must never touch the running program.
    EXPECT_EQ(testing_support::read_file(program_), "running build");
    if (round.outcome_prefix.empty()) {
      EXPECT_TRUE(std::holds_alternative<SelfUpdateUpToDate>(state));
    } else {
      ASSERT_TRUE(std::holds_alternative<SelfUpdateCheckFailed>(state));
      EXPECT_TRUE(std::get<SelfUpdateCheckFailed>(state).text.starts_with(round.outcome_prefix))
          << std::get<SelfUpdateCheckFailed>(state).text;
    }
  }
}

TEST_F(SelfUpdateCheckTest, ChecksEvenWhenTheProgramCannotBeLocated) {
  // The backup must survive because the program's location, and with it the backup path, cannot be
  // known.
  testing_support::write_file(backup_path(program_), "previous build");
  executable_path_ = Error("no such process image");
  server_.serve("/kavro_manager.json", R"({"version":"0.2.33"})");

  // The check still reaches the server and offers 0.2.33 without a program path.
  EXPECT_TRUE(std::holds_alternative<SelfUpdateAvailable>(check(server_.base_url())));
  EXPECT_TRUE(std::filesystem::exists(backup_path(program_)));
}

TEST(BackupPathTest, AppendsOldToTheFileName) {
  // The backup path appends ".old" to the full file name instead of replacing ".exe".
  EXPECT_EQ(backup_path("/opt/app/kavro_manager.exe"),
            std::filesystem::path("/opt/app/kavro_manager.exe.old"));
}

}  // namespace
}  // namespace kavro
