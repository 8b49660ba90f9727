/*
 * Checks the last steps of an install: picking a free file name for the installer, joining the
 * downloaded parts into it, checking the joined file's hash and starting it. unique_installer_path
 * sanitizes the given name and returns it if nothing exists at that path. Otherwise it puts the
 * two given numbers and a counter between stem and extension, and fails once counters 0 through 99
 * are all taken. finish_package runs assembly, verification and launch in that order and reports
 * each stage to the callback. Every test works in its own TempFolder, so it starts from an empty
 * directory.
 */
#include "pipeline/installer_assembly.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "pipeline/file_digest.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

TEST(UniqueInstallerPath, NeverReusesAnExistingEntry) {
  TempFolder dir;
  // Surrounding spaces are trimmed and the colon becomes an underscore. Nothing exists at that
  // path yet, so the sanitized name is returned without any suffix.
  EXPECT_EQ(*unique_installer_path(dir.path(), " setup:1.exe ", 42, 1700000000123), dir / "setup_1.exe");
  write_file(dir / "setup_1.exe", "first");
  // Once setup_1.exe exists, the suffix goes before the extension: stem setup_1, then
  // -42-1700000000123-0, then .exe.
  EXPECT_EQ(*unique_installer_path(dir.path(), " setup:1.exe ", 42, 1700000000123),
            dir / "setup_1-42-1700000000123-0.exe");
  write_file(dir / "setup_1-42-1700000000123-0.exe", "second");
  // Without the spaces the name sanitizes to the same stem. Counter 0 is now taken, so the next
  // candidate uses 1.
  EXPECT_EQ(*unique_installer_path(dir.path(), "setup:1.exe", 42, 1700000000123),
            dir / "setup_1-42-1700000000123-1.exe");
}

TEST(UniqueInstallerPath, HandlesNamesWithoutExtensionOrStem) {
  TempFolder dir;
  write_file(dir / "installer", "");
  // A name with no extension gets the whole suffix appended at its end.
  EXPECT_EQ(*unique_installer_path(dir.path(), "installer", 7, 9), dir / "installer-7-9-0");
  write_file(dir / "download", "");
  // A name made only of spaces and dots falls back to the stem download. Because that file exists,
  // the suffix follows it.
  EXPECT_EQ(*unique_installer_path(dir.path(), " ... ", 7, 9), dir / "download-7-9-0");
  write_file(dir / "a.", "");
  std::filesystem::create_directories(dir / "setup.tar.gz");  // a folder takes the name as well
  // Only the last extension is split off, so the stem is setup.tar and the suffix lands before
  // .gz.
  EXPECT_EQ(*unique_installer_path(dir.path(), "setup.tar.gz", 7, 9), dir / "setup.tar-7-9-0.gz");
}

TEST(UniqueInstallerPath, GivesUpAfterAHundredTakenNames) {
  TempFolder dir;
  write_file(dir / "x.exe", "");
  // Together with x.exe, this fills the plain name and counters 0 through 99, so no candidate is
  // left.
  for (int n = 0; n < 100; ++n) write_file(dir / ("x-1-2-" + std::to_string(n) + ".exe"), "");
  Result<std::filesystem::path> path = unique_installer_path(dir.path(), "x.exe", 1, 2);
  ASSERT_FALSE(path.ok());
  // The failure names the requested file name and the folder that was searched.
  EXPECT_EQ(path.error().text(),
            "failed to create a unique installer path for x.exe in " + dir.path().string());
}

TEST(AssembleParts, JoinsThePartsInOrderUnchanged) {
  TempFolder dir;
  std::string big(100000, '\0');
  // The cast wraps i * 7 modulo 256, so the data holds every byte value, including zeros. A copy
  // that stopped at a zero byte or altered bytes would not match.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  write_file(dir / "p1", big);
  // An empty middle part must add nothing and must not end the join early.
  write_file(dir / "p2", "");
  write_file(dir / "p3", "tail");
  // The target already exists and is longer than nothing, so the expected content shows it is
  // truncated before the parts are written.
  write_file(dir / "setup.exe", "old content that must be replaced, not appended to");
  ASSERT_TRUE(assemble_parts({dir / "p1", dir / "p2", dir / "p3"}, dir / "setup.exe").ok());
  EXPECT_EQ(read_file(dir / "setup.exe"), big + "tail");
  EXPECT_EQ(read_file(dir / "p3"), "tail");  // the parts stay
}

TEST(AssembleParts, ReportsEachFault) {
  TempFolder dir;
  EXPECT_EQ(assemble_parts({}, dir / "setup.exe").error().text(), "no parts were downloaded to assemble");
  write_file(dir / "p1", "one");
  // p1 opens but p2 does not exist. The outermost message names the part that failed.
  Status missing = assemble_parts({dir / "p1", dir / "p2"}, dir / "setup.exe");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().outermost(), "failed to open " + (dir / "p2").string());
  // The target's parent folder does not exist and is not created, so creating the output fails.
  Status uncreatable = assemble_parts({dir / "p1"}, dir / "no-such-folder" / "setup.exe");
  ASSERT_FALSE(uncreatable.ok());
  EXPECT_EQ(uncreatable.error().outermost(),
            "failed to create " + (dir / "no-such-folder" / "setup.exe").string());
}

std::string wait_for_file(const std::filesystem::path& path) {
  // Polls up to 200 times at 10 ms, about 2 s in all, because the installer runs on its own and
  // the test cannot wait on it directly.
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(10ms);
  // Waits a little more after the file appears, so the script can finish writing before it is
  // read.
  std::this_thread::sleep_for(20ms);
  return read_file(path);
}

TEST(FinishPackage, JoinsVerifiesAndStartsTheInstaller) {
  TempFolder dir;
  TempFolder scratch;
  std::filesystem::path record = scratch / "ran";
  // The installer is a shell script that writes its working directory into the scratch folder.
  // This shows both that it ran and where it ran.
  std::string script = "#!/bin/sh\npwd > '" + record.string() + "'\n";
  // Splitting at byte 10 means the joined file matches the whole-file hash only if both parts are
  // joined in order.
  write_file(dir / "part1", script.substr(0, 10));
  write_file(dir / "part2", script.substr(10));
  write_file(scratch / "whole", script);

  PackageManifest manifest;
  manifest.original_file_name = "setup.sh";
  // The expected hash is taken from an intact copy of the script, kept outside the folder being
  // assembled.
  manifest.original_hash = *file_digest_hex(scratch / "whole");
  for (char& c : manifest.original_hash) c = static_cast<char>(std::toupper(c));  // case does not matter
  manifest.part_file_names = {"part1", "part2"};
  // The test passes with these values, so the part hashes are never checked against the parts at
  // this stage.
  manifest.part_file_hashes = {"h1", "h2"};
  manifest.original_size = script.size();

  std::vector<InstallProgress> reports;
  Result<std::filesystem::path> installer =
      finish_package(dir.path(), manifest, {dir / "part1", dir / "part2"}, 1234,
                     [&](const InstallProgress& p) { reports.push_back(p); });
  ASSERT_TRUE(installer.ok()) << installer.error().text();
  EXPECT_EQ(*installer, dir / "setup.sh");
  // A pwd result equal to dir shows the installer starts with its own folder as its working
  // directory.
  EXPECT_EQ(wait_for_file(record), dir.path().string() + "\n");  // ran in its own folder

  std::vector<InstallStage> stages;
  for (const InstallProgress& p : reports) {
    // Every report carries 1234 as downloaded bytes, the script size as the total and 2 of 2
    // parts. Only the stage differs between reports.
    EXPECT_EQ(p, (InstallProgress{1234, script.size(), 2, 2, p.stage}));
    stages.push_back(p.stage);
  }
  // Each of the four stages is reported exactly once, in this order.
  EXPECT_EQ(stages, (std::vector<InstallStage>{InstallStage::Assembling, InstallStage::Verifying,
                                               InstallStage::Installing, InstallStage::Done}));
}

TEST(FinishPackage, KeepsAnInstallerWhoseHashIsWrong) {
  TempFolder dir;
  write_file(dir / "part1", "data");
  PackageManifest manifest;
  manifest.original_file_name = "setup.exe";
  // The expected hash differs from the digest of "data", so verification must fail after assembly.
  manifest.original_hash = std::string(64, '0');
  manifest.part_file_names = {"part1"};
  manifest.part_file_hashes = {"h"};
  Result<std::filesystem::path> installer =
      finish_package(dir.path(), manifest, {dir / "part1"}, 4, [](const InstallProgress&) {});
  ASSERT_FALSE(installer.ok());
  // The message shows the expected hash exactly as given and the actual digest in
  // file_digest_hex's form.
  EXPECT_EQ(installer.error().text(), "assembled installer hash mismatch: expected " + std::string(64, '0') +
                                          ", got " + *file_digest_hex(dir / "part1"));
  // The joined file stays on disk after the mismatch.
  EXPECT_EQ(read_file(dir / "setup.exe"), "data");
}

TEST(LaunchInstaller, ReportsTheSystemsReasonWhenItCannotStart) {
  TempFolder dir;
  write_file(dir / "setup.exe", "MZ not a program this system can run");
  Status started = launch_installer(dir / "setup.exe");
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().outermost(), "failed to start installer " + (dir / "setup.exe").string());
  // Two messages: the wrapper naming the installer, and the system's reason beneath it.
  EXPECT_EQ(started.error().messages().size(), 2u);
}

}  // namespace
}  // namespace kavro
