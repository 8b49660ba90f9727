/*
 * Tests reading uninstall entries from the text that the Windows registry tool prints.
 * registry_value extracts one named value's data from one line, parse_uninstall_listing splits a
 * listing into entries at each key line and keeps the known values, and list_uninstall_keys runs
 * the tool over three uninstall roots, one listing per root. FakeToolsOnPath puts a fake registry
 * tool on PATH that returns set listings and records its calls.
 */
#include "products/uninstall_registry.hpp"

#include <gtest/gtest.h>

#include "tests/support/fake_reg.hpp"

namespace kavro {
namespace {

using testing_support::FakeToolsOnPath;
using testing_support::reg_key_text;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TempFolder;

// One output line, the value name asked for, and the data expected or nullopt.
struct ValueLineCase {
  std::string line;
  std::string name;
  std::optional<std::string> expected;
};

// Prints the line and the name, so a failing case is easy to identify.
void PrintTo(const ValueLineCase& c, std::ostream* os) { *os << '"' << c.line << "\" as " << c.name; }

class RegistryValue : public testing::TestWithParam<ValueLineCase> {};

TEST_P(RegistryValue, ReadsTheDataOfTheNamedValueOnly) {
  EXPECT_EQ(registry_value(GetParam().line, GetParam().name), GetParam().expected);
}

// The name must match exactly, case included, followed by a type such as REG_SZ or REG_EXPAND_SZ
// (a bare SZ is refused); tabs work as separators, the data is trimmed of spaces, tabs, CR and
// U+3000 at both ends, and inner spaces and quotes are kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryValue,
    testing::Values(ValueLineCase{"    DisplayName    REG_SZ    Orvane AI Studio V3", "DisplayName",
                                  "Orvane AI Studio V3"},
                    ValueLineCase{"DisplayName\tREG_SZ\t  two  words  \r", "DisplayName", "two  words"},
                    ValueLineCase{"DisplayIcon    REG_EXPAND_SZ    \"C:\\A B\\x.exe\",0", "DisplayIcon",
                                  "\"C:\\A B\\x.exe\",0"},
                    ValueLineCase{"DisplayName    REG_SZ    \u3000名称\u3000", "DisplayName", "名称"},
                    // The data is empty, or missing with its separator.
                    ValueLineCase{"    DisplayVersion    REG_SZ    ", "DisplayVersion", std::nullopt},
                    ValueLineCase{"DisplayVersion    REG_SZ", "DisplayVersion", std::nullopt},
                    // Another value whose name merely begins with the one asked for.
                    ValueLineCase{"DisplayNameX    REG_SZ    Orvane AI Studio V3", "DisplayName",
                                  std::nullopt},
                    ValueLineCase{"DisplayVersion    REG_SZ    3.1", "DisplayName", std::nullopt},
                    ValueLineCase{"displayname    REG_SZ    a", "DisplayName", std::nullopt},
                    ValueLineCase{"DisplayName", "DisplayName", std::nullopt},
                    ValueLineCase{"DisplayName    SZ    a", "DisplayName", std::nullopt},
                    ValueLineCase{"", "DisplayName", std::nullopt}));

TEST(ParseUninstallListing, StartsAnEntryAtEachKeyAndKeepsTheLastValueOfEachName) {
  // Mixes CR LF and LF endings, an indented key line, a repeated DisplayVersion, the look-alike
  // name DisplayNameX, an empty value and an unread Publisher value.
  std::string listing =
      "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{A}\r\n"
      "    DisplayName    REG_SZ    Orvane AI Studio V3\r\n"
      "    DisplayNameX    REG_SZ    Other\r\n"
      "    DisplayVersion    REG_SZ    3.0.1\r\n"
      "    DisplayIcon    REG_SZ    \"C:\\Orvane\\Orvane AI Studio.exe\",0\r\n"
      "    InstallLocation    REG_SZ    C:\\Orvane\r\n"
      "    DisplayVersion    REG_SZ    3.0.2\r\n"
      "\r\n"
      "  HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{B}\n"
      "    DisplayName    REG_SZ    Tool\n"
      "    DisplayVersion    REG_SZ    \n"
      "    Publisher    REG_SZ    Maker";

  std::vector<UninstallEntry> entries = parse_uninstall_listing(listing);

  // Three entries: an empty leading one for text before the first key line, then one per key.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], UninstallEntry{});
  // The later 3.0.2 replaces 3.0.1, and DisplayNameX leaves display_name alone.
  EXPECT_EQ(entries[1], (UninstallEntry{"Orvane AI Studio V3", "3.0.2",
                                        "\"C:\\Orvane\\Orvane AI Studio.exe\",0", "C:\\Orvane"}));
  // The empty DisplayVersion stays unset, and Publisher is not kept.
  EXPECT_EQ(entries[2], (UninstallEntry{"Tool", std::nullopt, std::nullopt, std::nullopt}));
}

TEST(ParseUninstallListing, GivesValuesBeforeTheFirstKeyToTheLeadingEntry) {
  std::vector<UninstallEntry> entries =
      parse_uninstall_listing("DisplayName    REG_SZ    Stray\nHKEY_CURRENT_USER\\X");
  // The value before any key line lands in the leading entry, and the key with no values yields an
  // empty entry.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].display_name, "Stray");
  EXPECT_EQ(entries[1], UninstallEntry{});
}

TEST(ListUninstallKeys, QueriesTheThreeRootsInOrderAndDecodesLossily) {
  FakeToolsOnPath tools;
  // The machine root, its 32-bit view, then the current user's root, in the order they must be
  // queried.
  const std::string roots[] = {
      "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
      "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
      "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
  };
  tools.reg().set_listing(roots[0], reg_key_text("HKEY_LOCAL_MACHINE\\A", {{"DisplayName", "First"}}));
  // Bytes that are not valid UTF-8 are decoded lossily, each becoming U+FFFD.
  tools.reg().set_listing(roots[2], "Caf\xE9 \xFF\r\n");

  std::vector<std::string> listings = list_uninstall_keys();

  ASSERT_EQ(listings.size(), 3u);
  EXPECT_EQ(listings[0], reg_key_text("HKEY_LOCAL_MACHINE\\A", {{"DisplayName", "First"}}));
  // A root with no listing gives an empty string, so the result keeps one slot per root.
  EXPECT_EQ(listings[1], "");
  EXPECT_EQ(listings[2], "Caf\uFFFD \uFFFD\r\n");
  // Each root is queried recursively with /s, in the listed order.
  EXPECT_EQ(tools.reg().calls(),
            (std::vector<std::string>{"query|" + roots[0] + "|/s", "query|" + roots[1] + "|/s",
                                      "query|" + roots[2] + "|/s"}));
}

TEST(ListUninstallKeys, IsEmptyWhenTheToolCannotBeStarted) {
  TempFolder empty;
  // With only an empty folder on PATH the tool cannot start, which gives an empty list rather than
  // an error.
  ScopedEnvironmentVariable search_path("PATH", empty.path().string());
  EXPECT_TRUE(list_uninstall_keys().empty());
}

}  // namespace
}  // namespace kavro
