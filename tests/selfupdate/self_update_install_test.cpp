/*
 * Tests the self-update install against a local HTTPS server that serves a fixed pseudorandom 150
 * 000-byte build. The install downloads the build through a ".download" temporary into
 * temp/kavro_manager/self-update, naming the file with the formatted version. If the manifest
 * gives a size or hash, the download is checked against them. Only then does the install locate
 * the program, keep the old build at backup_path, copy the new one in and show Restarting. After
 * the pause it relaunches and exits with 0. FakeProcess records the locate, relaunch and exit
 * hooks, and SnapshotGui records each redraw with the state at that moment. Failures end in
 * UpdateFailed, which carries the manifest for a retry.
 */
#include "selfupdate/self_update_install.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/language.hpp"
#include "pipeline/file_digest.hpp"
#include "selfupdate/self_update_check.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::HttpsServer;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// The fixed seed gives the same bytes on every run, so digests and sizes are repeatable; each
// 32-bit draw is cut to its low byte by the cast.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 generator(11);
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Upper-cases only the hex letters a to f, to give the expected hash in a different case from the
// computed one.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Every redraw request, with the state the window would have drawn then.
class SnapshotGui final : public GuiHandle {
 public:
  struct Snapshot {
    Clock::time_point at;
    SelfUpdateState state;
  };

  explicit SnapshotGui(SharedSelfUpdate record) : record_(std::move(record)) {}

  void request_redraw() override {
    std::lock_guard lock(record_->mutex);
    snapshots.push_back({Clock::now(), record_->state});
  }

  std::vector<Snapshot> snapshots;

 private:
  SharedSelfUpdate record_;
};

// Stands in for the running process: its file is a copy in a temp folder, and restarting and exiting are
// only recorded.
struct FakeProcess {
  // Starts as an empty path; the fixture sets the real program, and tests may swap in an Error.
  Result<std::filesystem::path> path{std::filesystem::path()};
  // Runs just before the path is returned, which happens after the download is finished and before
  // the swap. Tests use it to read progress or to damage the verified build at that point.
  std::function<void()> when_located;
  std::optional<std::filesystem::path> relaunched;
  std::optional<Clock::time_point> relaunched_at;
  // Left at its default, which the first test shows lets the relaunch succeed.
  Status relaunch_result;
  std::optional<int> exit_code;
};

class SelfUpdateInstallTest : public testing::Test {
 protected:
  SelfUpdateInstallTest() {
    Result<SharedHttpClient> built = build_http_client(HttpsServer::client_settings(5s));
    EXPECT_TRUE(built) << built.error().text();
    if (built) client_ = *built;
    write_file(program_, "previous build");
    process_.path = program_;
    server_.serve("/kavro_manager.exe", build_);
  }

  // Hashes the bytes with the same file_digest_hex the install uses, through a scratch file that
  // is removed again. Returns an empty string if hashing fails.
  std::string digest_of(const std::string& bytes) {
    std::filesystem::path scratch = folder_ / "scratch";
    write_file(scratch, bytes);
    Result<std::string> digest = file_digest_hex(scratch);
    std::filesystem::remove(scratch);
    return digest ? *digest : "";
  }

  // Version 0.2.33 is fixed, and an empty url means the served build.
  SharedSelfUpdateManifest manifest(std::optional<std::string> sha256, std::optional<std::uint64_t> size,
                                    std::string url = "") {
    return std::make_shared<const SelfUpdateManifest>(SelfUpdateManifest{
        {{0, 2, 33}}, url.empty() ? server_.url("/kavro_manager.exe") : url, std::move(sha256), size});
  }

  // The default 10 ms pause keeps most tests fast; the first test passes 1200 ms so the pause can
  // be measured.
  ProcessControl control(std::chrono::milliseconds restart_pause = 10ms) {
    return {[this] {
              if (process_.when_located) process_.when_located();
              return process_.path;
            },
            [this](const std::filesystem::path& program) {
              process_.relaunched = program;
              process_.relaunched_at = Clock::now();
              return process_.relaunch_result;
            },
            [this](int code) { process_.exit_code = code; }, restart_pause};
  }

  // Runs the update thread's body here, as the frame would start it.
  void update(SharedSelfUpdateManifest manifest, ProcessControl process) {
    {
      // Leaves the record in Updating, as the frame would before starting the thread. The first
      // test reads that state's progress with std::get while the run is under way.
      std::lock_guard lock(record_->mutex);
      record_->state = SelfUpdateUpdating{};
    }
    // Runs synchronously on the test thread, so every effect is visible as soon as this returns.
    run_self_update({temp_, client_, std::move(manifest), record_, gui_, std::move(process)});
  }

  SelfUpdateState state() {
    std::lock_guard lock(record_->mutex);
    return record_->state;
  }

  std::filesystem::path build_file(const std::string& version = "0.2.33") const {
    // The expected download location, with the version written as format_version would write it.
    return temp_ / "kavro_manager" / "self-update" / ("kavro_manager-" + version + ".exe");
  }

  HttpsServer server_;
  SharedHttpClient client_;
  TempFolder folder_;
  std::filesystem::path temp_ = folder_ / "temp";
  std::filesystem::path program_ = folder_ / "app" / "kavro_manager.exe";
  std::string build_ = pattern_bytes(150'000);  // three reads of 64 KiB
  SharedSelfUpdate record_ = std::make_shared<SelfUpdateRecord>();
  std::shared_ptr<SnapshotGui> gui_ = std::make_shared<SnapshotGui>(record_);
  FakeProcess process_;
};

TEST_F(SelfUpdateInstallTest, SwapsInTheVerifiedBuildPausesThenRestartsAndExits) {
  // Upper-casing the digest checks that the hash is compared without regard to case.
  SharedSelfUpdateManifest wanted = manifest(upper(digest_of(build_)), build_.size());
  std::optional<InstallProgress> progress_when_downloaded;
  process_.when_located = [&] { progress_when_downloaded = std::get<SelfUpdateUpdating>(state()).progress; };

  update(wanted, control(1200ms));

  // When the program is located, progress already shows Done for the single part with all bytes
  // downloaded.
  EXPECT_EQ(progress_when_downloaded,
            (InstallProgress{build_.size(), build_.size(), 1, 1, InstallStage::Done}));
  EXPECT_EQ(read_file(build_file()), build_);
  // The temporary download file has been renamed away, not left beside the build.
  EXPECT_FALSE(std::filesystem::exists(build_file().string() + ".download"));
  EXPECT_EQ(read_file(program_), build_);
  EXPECT_EQ(read_file(backup_path(program_)), "previous build");
  // The copied program keeps an owner-execute bit so it can be started.
  EXPECT_NE(std::filesystem::status(program_).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);

  ASSERT_TRUE(std::holds_alternative<SelfUpdateRestarting>(state()));
  EXPECT_EQ(std::get<SelfUpdateRestarting>(state()).manifest, wanted);
  EXPECT_EQ(process_.relaunched, program_);
  EXPECT_EQ(process_.exit_code, 0);

  // The restart message is on screen for the pause before the new build starts.
  ASSERT_FALSE(gui_->snapshots.empty());
  const SnapshotGui::Snapshot& last = gui_->snapshots.back();
  EXPECT_TRUE(std::holds_alternative<SelfUpdateRestarting>(last.state));
  ASSERT_TRUE(process_.relaunched_at);
  // The relaunch happens at least the full pause after the last redraw, so the Restarting message
  // stays on screen for that long.
  EXPECT_GE(*process_.relaunched_at - last.at, 1200ms);
}

struct StagesCase {
  const char* name;
  bool with_hash;
  bool with_size;
  VersionNumber version;
  const char* file_name;
};

void PrintTo(const StagesCase& c, std::ostream* out) { *out << c.name; }

class SelfUpdateStagesTest : public SelfUpdateInstallTest, public testing::WithParamInterface<StagesCase> {};

TEST_P(SelfUpdateStagesTest, ReportsOnePartFromPreparingToDone) {
  const StagesCase& c = GetParam();
  // Builds the manifest directly, to call download_new_build without the swap or the relaunch.
  SelfUpdateManifest wanted{c.version, server_.url("/kavro_manager.exe"),
                            c.with_hash ? std::optional(digest_of(build_)) : std::nullopt,
                            c.with_size ? std::optional<std::uint64_t>(build_.size()) : std::nullopt};
  std::vector<InstallProgress> reports;

  Result<std::filesystem::path> built =
      download_new_build(*client_, wanted, temp_, [&](const InstallProgress& p) { reports.push_back(p); });

  ASSERT_TRUE(built) << built.error().text();
  EXPECT_EQ(*built, temp_ / "kavro_manager" / "self-update" / c.file_name);
  EXPECT_EQ(read_file(*built), build_);

  // With no size in the manifest, every report gives total_bytes as 0.
  const std::uint64_t total = c.with_size ? build_.size() : 0;
  std::vector<InstallStage> stages;
  std::uint64_t previous = 0;
  for (const InstallProgress& p : reports) {
    EXPECT_EQ(p.part_number, 1u);
    EXPECT_EQ(p.part_count, 1u);
    EXPECT_EQ(p.total_bytes, total);
    EXPECT_GE(p.downloaded_bytes, previous);
    previous = p.downloaded_bytes;
    // Collapses repeated reports of the same stage, so only the order of stages is compared.
    if (stages.empty() || stages.back() != p.stage) stages.push_back(p.stage);
  }
  // Verifying appears only when a hash is given; a size alone does not add that stage.
  std::vector<InstallStage> expected{InstallStage::Preparing, InstallStage::Downloading};
  if (c.with_hash) expected.push_back(InstallStage::Verifying);
  expected.push_back(InstallStage::Done);
  EXPECT_EQ(stages, expected);
  // Progress starts at zero and ends at the full size, whether or not the size was known in
  // advance.
  EXPECT_EQ(reports.front().downloaded_bytes, 0u);
  EXPECT_EQ(reports.back().downloaded_bytes, build_.size());
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, SelfUpdateStagesTest,
    testing::Values(StagesCase{"HashAndSize", true, true, {{0, 2, 33}}, "kavro_manager-0.2.33.exe"},
                    StagesCase{"NeitherHashNorSize", false, false, {{1}}, "kavro_manager-1.0.0.exe"}),
    [](const testing::TestParamInfo<StagesCase>& info) { return info.param.name; });

struct DownloadFailureCase {
  const char* name;
  enum { WrongHash, PlainHttp, Missing } fault;
};

void PrintTo(const DownloadFailureCase& c, std::ostream* out) { *out << c.name; }

class SelfUpdateDownloadFailureTest : public SelfUpdateInstallTest,
                                      public testing::WithParamInterface<DownloadFailureCase> {};

TEST_P(SelfUpdateDownloadFailureTest, FailsBeforeTouchingTheProgram) {
  // Well-formed 64-character hex that cannot match the build's digest.
  const std::string wrong_hash(64, 'A');
  std::string url = server_.url("/kavro_manager.exe");
  std::string expected_prefix;
  SharedSelfUpdateManifest wanted;
  switch (GetParam().fault) {
    case DownloadFailureCase::WrongHash:
      wanted = manifest(wrong_hash, build_.size());
      expected_prefix = "self-update hash mismatch: expected " + wrong_hash + ", got " + digest_of(build_);
      break;
    case DownloadFailureCase::PlainHttp:
      // Same server and port but over plain http; the URL must be refused before any request is
      // made, as the check below confirms.
      url = "http://127.0.0.1:" + std::to_string(server_.port()) + "/kavro_manager.exe";
      wanted = manifest(digest_of(build_), build_.size(), url);
      expected_prefix = "failed to download " + url + ": the new build's address is not https: " + url;
      break;
    case DownloadFailureCase::Missing:
      url = server_.url("/missing.exe");
      wanted = manifest(std::nullopt, std::nullopt, url);
      // A missing file gives the download step's prefix followed by the client's error for the
      // URL.
      expected_prefix = "failed to download " + url + ": download URL returned an error: " + url + ": ";
      break;
  }

  update(wanted, control());

  ASSERT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(state()));
  const SelfUpdateUpdateFailed failed = std::get<SelfUpdateUpdateFailed>(state());
  EXPECT_TRUE(failed.text.starts_with(expected_prefix)) << failed.text;
  EXPECT_FALSE(failed.restart_failed);
  EXPECT_EQ(failed.manifest, wanted);
  // Even a build that downloaded but failed its hash is not left in the self-update folder.
  EXPECT_FALSE(std::filesystem::exists(build_file()));
  EXPECT_EQ(read_file(program_), "previous build");
  // All failures here occur before the swap, so there is no backup and the program is unchanged.
  EXPECT_FALSE(std::filesystem::exists(backup_path(program_)));
  EXPECT_FALSE(process_.relaunched);
  ASSERT_FALSE(gui_->snapshots.empty());
  EXPECT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(gui_->snapshots.back().state));
  if (GetParam().fault == DownloadFailureCase::PlainHttp) {
    EXPECT_TRUE(server_.requests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SelfUpdateDownloadFailureTest,
                         testing::Values(DownloadFailureCase{"WrongHash", DownloadFailureCase::WrongHash},
                                         DownloadFailureCase{"PlainHttp", DownloadFailureCase::PlainHttp},
                                         DownloadFailureCase{"Missing", DownloadFailureCase::Missing}),
                         [](const testing::TestParamInfo<DownloadFailureCase>& info) {
                           return info.param.name;
                         });

TEST_F(SelfUpdateInstallTest, AFailedCopyPutsThePreviousBuildBackAndRetrySucceeds) {
  SharedSelfUpdateManifest wanted = manifest(digest_of(build_), build_.size());
  // Between the download and the swap the verified build turns into a folder, which no copy can read;
  // unlike a read-only folder, this stops root as well.
  process_.when_located = [&] {
    // Removed and replaced by a folder of the same name, so the copy into the program fails after
    // the backup has been made.
    std::filesystem::remove(build_file());
    std::filesystem::create_directory(build_file());
  };

  update(wanted, control());

  ASSERT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(state()));
  const SelfUpdateUpdateFailed failed = std::get<SelfUpdateUpdateFailed>(state());
  EXPECT_TRUE(
      failed.text.starts_with("failed to copy " + build_file().string() + " to " + program_.string() + ": "))
      << failed.text;
  EXPECT_FALSE(failed.restart_failed);
  EXPECT_EQ(read_file(program_), "previous build");
  // After the failed copy the previous build is back in place and the backup no longer exists.
  EXPECT_FALSE(std::filesystem::exists(backup_path(program_)));
  EXPECT_FALSE(process_.relaunched);

  // Clears the folder and the hook so the retry downloads again and the copy can succeed.
  std::filesystem::remove(build_file());
  process_.when_located = nullptr;
  // Retries with the manifest carried in the failed state, as the window would offer.
  update(failed.manifest, control());

  EXPECT_TRUE(std::holds_alternative<SelfUpdateRestarting>(state()));
  EXPECT_EQ(read_file(program_), build_);
  EXPECT_EQ(read_file(backup_path(program_)), "previous build");
}

TEST_F(SelfUpdateInstallTest, ANewBuildThatCannotStartLeavesItInPlaceAndSaysSo) {
  server_.serve("/kavro_manager.exe", "not a program of any kind");
  SharedSelfUpdateManifest wanted = manifest(std::nullopt, std::nullopt);
  ProcessControl process = control();
  process.relaunch = relaunch;  // the real start, of a file that is no program

  update(wanted, process);

  ASSERT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(state()));
  const SelfUpdateUpdateFailed failed = std::get<SelfUpdateUpdateFailed>(state());
  EXPECT_TRUE(failed.text.starts_with("failed to relaunch " + program_.string() + ": ")) << failed.text;
  // restart_failed marks a failure after the swap: the new file stays installed and the backup is
  // kept.
  EXPECT_TRUE(failed.restart_failed);
  EXPECT_EQ(failed.manifest, wanted);
  EXPECT_EQ(read_file(program_), "not a program of any kind");
  EXPECT_EQ(read_file(backup_path(program_)), "previous build");
  // Exit is never called when the relaunch fails, so the running process stays up to show the
  // error.
  EXPECT_FALSE(process_.exit_code);
  EXPECT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(gui_->snapshots.back().state));
}

TEST_F(SelfUpdateInstallTest, AnUnknownProgramPathFailsInTheDisplayLanguage) {
  // Locating the program fails, which happens after the download and before any change to the
  // program.
  process_.path = Error("No such file or directory");
  for (auto [language, prefix] :
       {std::pair{DisplayLanguage::English, "Could not locate current executable path: "},
        std::pair{DisplayLanguage::Chinese, "无法定位当前程序路径: "}}) {
    // The message prefix follows the display language, while the underlying error text is passed
    // through unchanged.
    override_display_language_for_tests(language);
    update(manifest(std::nullopt, build_.size()), control());

    ASSERT_TRUE(std::holds_alternative<SelfUpdateUpdateFailed>(state()));
    const SelfUpdateUpdateFailed failed = std::get<SelfUpdateUpdateFailed>(state());
    EXPECT_EQ(failed.text, std::string(prefix) + "No such file or directory");
    EXPECT_FALSE(failed.restart_failed);
    // The downloaded build is kept even though the swap could not start.
    EXPECT_EQ(read_file(build_file()), build_);
    EXPECT_EQ(read_file(program_), "previous build");
    EXPECT_FALSE(process_.relaunched);
  }
}

TEST_F(SelfUpdateInstallTest, RedrawsAtMostEvery80MillisecondsWhileDownloading) {
  server_.serve_in_pieces("/kavro_manager.exe", build_, 4096, 15ms);  // about 37 pieces over half a second

  update(manifest(std::nullopt, build_.size()), control());

  ASSERT_TRUE(std::holds_alternative<SelfUpdateRestarting>(state()));
  int downloading = 0;
  // Starts at 1 to compare each snapshot with the one before it; only the Updating snapshots from
  // the download must be at least about 80 ms apart.
  for (std::size_t i = 1; i < gui_->snapshots.size(); ++i) {
    if (!std::holds_alternative<SelfUpdateUpdating>(gui_->snapshots[i].state)) continue;
    ++downloading;
    EXPECT_GE(gui_->snapshots[i].at - gui_->snapshots[i - 1].at, 75ms);  // a little slack for the snapshot
  }
  // At least two Updating redraws are needed for the spacing check above to mean anything.
  EXPECT_GE(downloading, 2);
  EXPECT_TRUE(std::holds_alternative<SelfUpdateRestarting>(gui_->snapshots.back().state));
}

TEST(DownloadToFileTest, ReplacesAnEarlierFileAndEmptiesALeftoverTemporary) {
  HttpsServer server;
  server.serve("/build.exe", "fresh");
  Result<SharedHttpClient> client = build_http_client(HttpsServer::client_settings(5s));
  ASSERT_TRUE(client);
  TempFolder folder;
  // A longer stale target and a longer leftover temporary show that both are replaced whole, not
  // overwritten in place.
  write_file(folder / "build.exe", "stale and longer");
  write_file(folder / "build.exe.download", "a much longer leftover of an earlier attempt");
  std::vector<std::uint64_t> pieces;

  Status done = download_to_file(**client, server.url("/build.exe"), folder / "build.exe",
                                 [&](std::uint64_t piece) { pieces.push_back(piece); });

  ASSERT_TRUE(done) << done.error().text();
  EXPECT_EQ(read_file(folder / "build.exe"), "fresh");
  EXPECT_FALSE(std::filesystem::exists(folder / "build.exe.download"));
  // The callback receives the byte count of each piece written, here all five bytes at once.
  EXPECT_EQ(pieces, std::vector<std::uint64_t>{5});

  // A destination ending in a separator has no file name and is refused with that path in the
  // message.
  Status no_name =
      download_to_file(**client, server.url("/build.exe"), folder.path() / "", [](std::uint64_t) {});
  ASSERT_FALSE(no_name);
  EXPECT_EQ(no_name.error().text(),
            "download destination has no file name: " + (folder.path() / "").string());
}

}  // namespace
}  // namespace kavro
