/*
 * Tests the Windows PATH splitter and the VS Code lookup. The splitter cuts at semicolons outside
 * double quotes and removes the quotes. An unclosed quote runs to the end of the text, and empty
 * fields are kept. The FindVsCode fixture puts Code.exe under LOCALAPPDATA\Programs, under
 * ProgramFiles and in a PATH folder whose name contains a semicolon. The tests remove these one by
 * one to show the lookup order, and they show that unset variables, directories and relative
 * entries are skipped.
 */
#include "products/vs_code.hpp"

#include <gtest/gtest.h>

#include "products/windows_path_list.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/shell_script.hpp"

namespace kavro {
namespace {

using testing_support::ScopedEnvironmentVariable;
using testing_support::TempFolder;
using testing_support::write_file;

using Folders = std::vector<std::string>;

TEST(SplitWindowsPathList, SeparatesAtSemicolonsOutsideQuotes) {
  EXPECT_EQ(split_windows_path_list("C:\\a;D:\\b"), (Folders{"C:\\a", "D:\\b"}));
  EXPECT_EQ(split_windows_path_list("\"C:\\x;y\";D:\\z"), (Folders{"C:\\x;y", "D:\\z"}));
  // Quotes may sit in the middle of a field; they are removed and the semicolon inside them stays
  // part of the folder.
  EXPECT_EQ(split_windows_path_list("C:\\Program \"Files;\" (x86)"), (Folders{"C:\\Program Files; (x86)"}));
  EXPECT_EQ(split_windows_path_list("\"C:\\open;end"), (Folders{"C:\\open;end"}));
  // Leading, doubled and trailing semicolons each give an empty field, and an empty input gives
  // one empty field rather than none.
  EXPECT_EQ(split_windows_path_list(";C:\\a;;"), (Folders{"", "C:\\a", "", ""}));
  EXPECT_EQ(split_windows_path_list(""), (Folders{""}));
}

// Code.exe in the per-user, the all-users and a PATH folder, whose name holds a ";" and must be quoted.
class FindVsCode : public testing::Test {
 protected:
  void SetUp() override {
    // Creates all three candidates up front; each test removes the ones it wants missing.
    for (const std::filesystem::path& program : {per_user, all_users, on_path}) write_file(program, "");
  }

  TempFolder root;
  std::filesystem::path per_user = root / "local" / "Programs" / "Microsoft VS Code" / "Code.exe";
  std::filesystem::path all_users = root / "programs" / "Microsoft VS Code" / "Code.exe";
  std::filesystem::path on_path = root / "tools;bin" / "Code.exe";
  ScopedEnvironmentVariable local_app_data{"LOCALAPPDATA", (root / "local").string()};
  ScopedEnvironmentVariable program_files{"ProgramFiles", (root / "programs").string()};
  // The first PATH folder does not exist, and the second is quoted because its name holds the
  // separator.
  ScopedEnvironmentVariable search_path{
      "PATH", (root / "none").string() + ";\"" + (root / "tools;bin").string() + "\""};
};

TEST_F(FindVsCode, TriesThePerUserThenTheAllUsersThenThePathFolders) {
  EXPECT_EQ(find_vs_code(), per_user);
  std::filesystem::remove(per_user);
  EXPECT_EQ(find_vs_code(), all_users);
  std::filesystem::remove(all_users);
  EXPECT_EQ(find_vs_code(), on_path);
  std::filesystem::remove(on_path);
  EXPECT_EQ(find_vs_code(), std::nullopt);
}

TEST_F(FindVsCode, SkipsUnsetVariablesAndFoldersThatAreNotFiles) {
  // With LOCALAPPDATA unset and a directory where the all-users Code.exe should be, both earlier
  // candidates fail and the PATH copy is returned.
  ScopedEnvironmentVariable no_local_app_data{"LOCALAPPDATA", std::nullopt};
  std::filesystem::remove(all_users);
  std::filesystem::create_directories(all_users);
  EXPECT_EQ(find_vs_code(), on_path);
}

TEST_F(FindVsCode, NeverTakesAProgramFromTheCurrentFolder) {
  // Places a Code.exe where an empty LOCALAPPDATA would lead if it were read relative to the
  // current folder.
  write_file(on_path.parent_path() / "Programs" / "Microsoft VS Code" / "Code.exe", "");
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(on_path.parent_path());
  // An empty entry, "." and a relative "tools" would all resolve against the current folder if
  // they were not skipped.
  ScopedEnvironmentVariable relative_path{"PATH", ";.;tools"};
  ScopedEnvironmentVariable empty_local_app_data{"LOCALAPPDATA", ""};
  ScopedEnvironmentVariable no_program_files{"ProgramFiles", std::nullopt};
  std::optional<std::filesystem::path> found = find_vs_code();
  // Restores the working folder before checking, so later tests run where they started.
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, std::nullopt);
}

}  // namespace
}  // namespace kavro
