/*
 * Tests how the V3 studio's program is located. The parameterised cases pin down clean_icon_path,
 * which turns a DisplayIcon value into a bare file path. The FindV3Executable fixture writes empty
 * program files into a temp folder and feeds key listings to a fake registry under the uninstall
 * roots. It also unsets LOCALAPPDATA, so the default-folder fallback stays off unless a test sets
 * it. Between them the tests show the lookup order: the DisplayIcon program, then the
 * InstallLocation folder, then later roots, and last the per-user default folder.
 */
#include "products/v3_program.hpp"

#include <gtest/gtest.h>

#include "products/uninstall_registry.hpp"
#include "tests/support/fake_reg.hpp"

namespace kavro {
namespace {

using testing_support::FakeToolsOnPath;
using testing_support::reg_key_text;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TempFolder;
using testing_support::write_file;

// One DisplayIcon value and the path clean_icon_path must give for it.
struct IconCase {
  std::string value;
  std::string path;
};

// Lets gtest name a failing case by its quoted input string instead of a byte dump of the struct.
void PrintTo(const IconCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class CleanIconPath : public testing::TestWithParam<IconCase> {};

TEST_P(CleanIconPath, DropsQuotesAndTheIconIndex) {
  EXPECT_EQ(clean_icon_path(GetParam().value), GetParam().path);
}

// A quoted path loses its quotes and its ",0" or ",-101" index, and surrounding spaces are
// trimmed. An unquoted path loses a trailing ",12". A comma with no digits after it, or a comma
// inside a folder name, is kept. Doubled quotes are stripped, and an empty value stays empty.
INSTANTIATE_TEST_SUITE_P(
    Values, CleanIconPath,
    testing::Values(IconCase{"\"C:\\Orvane\\Orvane AI Studio.exe\",0", "C:\\Orvane\\Orvane AI Studio.exe"},
                    IconCase{"  \"C:\\Orvane\\app.exe\",-101 ", "C:\\Orvane\\app.exe"},
                    IconCase{"C:\\Orvane\\app.exe,12", "C:\\Orvane\\app.exe"},
                    IconCase{"C:\\Orvane\\app.exe,", "C:\\Orvane\\app.exe,"},
                    IconCase{"C:\\a,b\\app.exe", "C:\\a,b\\app.exe"},
                    IconCase{"\"\"C:\\Orvane\\studio.ico\"\"", "C:\\Orvane\\studio.ico"}, IconCase{"", ""}));

// Wraps a path in double quotes, so registry values can be written in the quoted form the parser
// has to strip.
std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// The V3 studio's program in a few folders, and a fake registry that may point at them.
class FindV3Executable : public testing::Test {
 protected:
  // Creates an empty file with the V3 program's name in a subfolder of the temp root. The tests
  // show that an empty file is enough for the lookup to accept it.
  std::filesystem::path program_in(const std::string& folder) {
    std::filesystem::path program = root / folder / "Orvane AI Studio.exe";
    write_file(program, "");
    return program;
  }

  TempFolder root;
  FakeToolsOnPath tools;
  // Unset so that a real per-user install on the machine can never satisfy a test; only the last
  // test sets it.
  ScopedEnvironmentVariable local_app_data{"LOCALAPPDATA", std::nullopt};
};

TEST_F(FindV3Executable, StartsTheProgramNamedByTheIcon) {
  std::filesystem::path program = program_in("by-icon");
  // The icon value carries a quoted path and an index, so this passes only if the value is cleaned
  // before the file is checked.
  tools.reg().set_listing(kUninstallRoots[0],
                          reg_key_text("HKEY_LOCAL_MACHINE\\V3", {{"DisplayName", "Orvane AI Studio V3"},
                                                                  {"DisplayIcon", quoted(program) + ",0"}}));
  EXPECT_EQ(find_v3_executable(), program);
}

TEST_F(FindV3Executable, LooksInTheInstallLocationWhenTheIconIsNoProgram) {
  std::filesystem::path program = program_in("by-location");
  // The icon names a .ico file that does not exist, so the lookup must fall through to the quoted
  // InstallLocation folder and append the program name to it.
  tools.reg().set_listing(
      kUninstallRoots[0],
      reg_key_text("HKEY_LOCAL_MACHINE\\V3", {{"DisplayName", "Orvane AI Studio V3"},
                                              {"DisplayIcon", (root / "by-location" / "studio.ico").string()},
                                              {"InstallLocation", quoted(program.parent_path())}}));
  EXPECT_EQ(find_v3_executable(), program);
}

TEST_F(FindV3Executable, GivesUpOnARootWhoseFirstV3EntryNamesAMissingProgram) {
  std::filesystem::path skipped = program_in("skipped");
  std::filesystem::path current_user = program_in("current-user");
  // In root 0, A names no program and is passed over. B is the first entry that names one, in a
  // missing folder, so the whole root is given up and C's real program is never reached. The
  // answer then comes from the current-user entry in root 2.
  tools.reg().set_listing(
      kUninstallRoots[0],
      reg_key_text("HKEY_LOCAL_MACHINE\\A", {{"DisplayName", "Orvane AI Studio V3"}}) +  // names no program
          reg_key_text("HKEY_LOCAL_MACHINE\\B", {{"DisplayName", "Orvane AI Studio 3.1"},
                                                 {"InstallLocation", (root / "gone").string()}}) +
          reg_key_text("HKEY_LOCAL_MACHINE\\C",
                       {{"DisplayName", "Orvane AI Studio V3"}, {"DisplayIcon", skipped.string()}}));
  tools.reg().set_listing(
      kUninstallRoots[2],
      reg_key_text("HKEY_CURRENT_USER\\D", {{"DisplayName", "Orvane AI Studio V3"},
                                            {"InstallLocation", current_user.parent_path().string()}}));
  EXPECT_EQ(find_v3_executable(), current_user);
}

TEST_F(FindV3Executable, FallsBackToTheDefaultFolderAndOtherwiseFindsNothing) {
  tools.reg().set_listing(kUninstallRoots[0], reg_key_text("HKEY_LOCAL_MACHINE\\V3",
                                                           {{"DisplayName", "Orvane AI Studio V3"},
                                                            {"InstallLocation", (root / "gone").string()}}));
  // The only entry points at a missing folder and LOCALAPPDATA is unset, so nothing is found.
  EXPECT_EQ(find_v3_executable(), std::nullopt);

  ScopedEnvironmentVariable local{"LOCALAPPDATA", (root / "local").string()};
  // LOCALAPPDATA is set but its default folder is still empty, so there is still no result.
  EXPECT_EQ(find_v3_executable(), std::nullopt);
  std::filesystem::path program = program_in("local/Programs/Orvane AI Studio");
  // Once the program exists at LOCALAPPDATA\Programs\Orvane AI Studio, the fallback finds it.
  EXPECT_EQ(find_v3_executable(), program);
}

}  // namespace
}  // namespace kavro
