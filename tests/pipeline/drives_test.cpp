/*
 * Tests the drive helpers. sanitize_file_name turns any string into a single Windows path
 * component. drive_root_of and free_disk_space find and measure the volume a path lives on.
 * default_drive_path picks a drive for a new folder. Some tests use the real machine, so the Q:
 * tests either check drive_exists first or expect no Q: drive.
 */
#include "pipeline/drives.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.hpp"

namespace kavro {
namespace {

struct SanitizeCase {
  std::string name;
  std::string expected;
};

// Lets gtest show a failing case as its quoted input name instead of a raw byte dump of the
// struct.
void PrintTo(const SanitizeCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class SanitizeFileName : public testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeFileName, GivesOneWindowsPathComponent) {
  EXPECT_EQ(sanitize_file_name(GetParam().name), GetParam().expected);
}

// Leading and trailing spaces and dots are stripped, and a name left empty becomes download. Each
// reserved character, slash, backslash, tab or control character becomes one underscore, so the
// two-byte C1 control yields a single _, while non-ASCII letters pass through. In ../../etc the
// slashes become underscores and the leading dots are stripped, leaving _.._etc.
INSTANTIATE_TEST_SUITE_P(
    Names, SanitizeFileName,
    testing::Values(SanitizeCase{" .setup.exe. ", "setup.exe"}, SanitizeCase{"a:b*c", "a_b_c"},
                    SanitizeCase{"...", "download"}, SanitizeCase{"", "download"},
                    SanitizeCase{"安装 程序.exe", "安装 程序.exe"}, SanitizeCase{"dir/part\\1", "dir_part_1"},
                    SanitizeCase{"\"<>?|", "_____"}, SanitizeCase{"tab\there", "tab_here"},
                    SanitizeCase{"del\x7F"
                                 "c1\xC2\x85",
                                 "del_c1_"},
                    SanitizeCase{"../../etc", "_.._etc"},
                    SanitizeCase{"orvane_ai_studio-3.1.0", "orvane_ai_studio-3.1.0"}));

TEST(DriveRootOf, UsesTheDriveLetterOfThePath) {
  // The ASCII letter is upper-cased and the root ends in a backslash, even for a bare C:, while
  // the non-ASCII é is kept as it is.
  EXPECT_EQ(*drive_root_of("d:\\orvane_ai_studio"), "D:\\");
  EXPECT_EQ(*drive_root_of("C:"), "C:\\");
  EXPECT_EQ(*drive_root_of("é:\\x"), "é:\\");
}

TEST(DriveRootOf, MeasuresPathsWithoutALetterOnTheirVolume) {
  Result<std::string> root = drive_root_of(platform::temp_dir());
  ASSERT_TRUE(root.ok()) << root.error().text();
  EXPECT_FALSE(root->empty());
  // A relative path is measured on the drive of the current directory.
  Result<std::string> relative = drive_root_of("some/relative/folder");
  ASSERT_TRUE(relative.ok()) << relative.error().text();
  EXPECT_EQ(*relative, *drive_root_of(std::filesystem::current_path()));
}

TEST(FreeDiskSpace, ReportsTheSpaceOfTheTemporaryFolder) {
  Result<std::uint64_t> free = free_disk_space(platform::temp_dir());
  ASSERT_TRUE(free.ok()) << free.error().text();
  EXPECT_GT(*free, 0u);
}

TEST(FreeDiskSpace, NamesTheRootWhenTheQueryFails) {
  // The query would succeed on a machine that has a Q: drive, so the test is skipped there.
  if (drive_exists('Q')) GTEST_SKIP() << "a Q: drive exists here";
  Result<std::uint64_t> free = free_disk_space("Q:\\nowhere");
  ASSERT_FALSE(free.ok());
  EXPECT_EQ(free.error().text(), "failed to query free disk space for Q:\\");
}

TEST(DefaultDrivePath, PrefersDThenC) {
  // The order and case of the available letters do not matter: D wins over C. The folder name goes
  // through sanitize_file_name, so a:b becomes a_b. Only D and C are candidates, so a list holding
  // just E fails.
  EXPECT_EQ(*default_drive_path({'D', 'C'}, "orvane_ai_studio"), "D:\\orvane_ai_studio");
  EXPECT_EQ(*default_drive_path({'c', 'd'}, "x"), "D:\\x");
  EXPECT_EQ(*default_drive_path({'C'}, "orvane_ai_studio"), "C:\\orvane_ai_studio");
  EXPECT_EQ(*default_drive_path({'C'}, "a:b"), "C:\\a_b");
  Result<std::string> none = default_drive_path({}, "x");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text(), "neither D: nor C: drive is available");
  EXPECT_FALSE(default_drive_path({'E'}, "x").ok());
}

TEST(DriveExists, IsFalseForALetterWithoutADrive) { EXPECT_FALSE(drive_exists('Q')); }

}  // namespace
}  // namespace kavro
