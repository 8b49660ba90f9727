/*
 * Tests the platform helpers on a POSIX system through /bin/sh and /proc: capturing a child's
 * standard output, starting a detached process in a chosen folder, reading whole files, reading
 * environment variables, finding the mount point that holds a path and naming the running
 * executable. Each test that touches files gets its own TempFolder.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/temp_folder.hpp"

namespace kavro::platform {
namespace {

using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

TEST(RunAndCapture, ReturnsStandardOutputBytesWhateverTheExitStatus) {
  // The script writes CR LF and a 0xFF byte to standard output, text to standard error, and exits
  // 3; the call still succeeds and yields exactly the standard-output bytes, untranslated and
  // without the error text.
  Result<std::string> output = run_and_capture(
      "/bin/sh", {"-c", "printf 'a\\r\\nb\\377'; echo err >&2; exit 3"}, {.hide_console = true});
  ASSERT_TRUE(output.ok()) << output.error().text();
  EXPECT_EQ(*output, "a\r\nb\xFF");
}

TEST(RunAndCapture, FailsOnlyWhenTheProgramCannotStart) {
  // Only a program that cannot be started is an error, and its message is not empty.
  Result<std::string> output = run_and_capture("kavro-no-such-tool", {"query"});
  ASSERT_FALSE(output.ok());
  EXPECT_FALSE(output.error().text().empty());
}

TEST(StartDetached, RunsInTheGivenFolderWithoutBeingWaitedFor) {
  TempFolder folder;
  auto start = std::chrono::steady_clock::now();
  // The script sleeps 0.3 s before writing, so returning in under 250 ms shows the call does not
  // wait; "ignored" becomes $0 for sh -c.
  ASSERT_TRUE(start_detached("/bin/sh", {"-c", "sleep 0.3; pwd > ran", "ignored"},
                             {.working_directory = folder.path()})
                  .ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  // Polls up to 300 times at 10 ms (3 s) for the file, then waits 20 ms more so the write from pwd
  // is complete before reading.
  for (int i = 0; i < 300 && !std::filesystem::exists(folder / "ran"); ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(read_file(folder / "ran"), folder.path().string() + "\n");
}

TEST(ReadWholeFile, ReadsFilesAndRefusesFolders) {
  TempFolder folder;
  write_file(folder / "small", std::string(70000, 'x'));
  EXPECT_EQ(read_whole_file(folder / "small").value().size(), 70000u);
  // Both a folder and a missing path give an error rather than content.
  EXPECT_FALSE(read_whole_file(folder.path()).ok());
  EXPECT_FALSE(read_whole_file(folder / "missing").ok());
}

TEST(EnvironmentVariable, IgnoresUnsetAndNonUnicodeValues) {
  ::setenv("KAVRO_TEST_VALUE", "D:\\工具", 1);
  EXPECT_EQ(environment_variable("KAVRO_TEST_VALUE"), "D:\\工具");
  ::setenv("KAVRO_TEST_VALUE", "bad\xFF", 1);
  // A value holding a byte that is not valid UTF-8 is reported as unset.
  EXPECT_EQ(environment_variable("KAVRO_TEST_VALUE"), std::nullopt);
  ::unsetenv("KAVRO_TEST_VALUE");
  EXPECT_EQ(environment_variable("KAVRO_TEST_VALUE"), std::nullopt);
}

TEST(VolumeRootWithoutLetter, IsTheMountPointHoldingThePath) {
  // /proc is its own mount point, so any path under it resolves to /proc.
  Result<std::string> root = volume_root_without_letter("/proc/self/status");
  ASSERT_TRUE(root.ok()) << root.error().text();
  EXPECT_EQ(*root, "/proc");
  EXPECT_EQ(volume_root_without_letter("/proc/no/such/file").value(),
            "/proc");  // the nearest existing parent
}

TEST(CurrentExecutablePath, NamesThisTestProgram) {
  Result<std::filesystem::path> path = current_executable_path();
  ASSERT_TRUE(path.ok()) << path.error().text();
  // The file name must match the test binary's name.
  EXPECT_EQ(path->filename(), "kavro_tests");
}

}  // namespace
}  // namespace kavro::platform
