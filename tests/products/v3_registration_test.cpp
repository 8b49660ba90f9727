/*
 * Tests the recognition of V3 display names and the reading of a V3 version from the uninstall
 * registry through a fake registry. The name cases show trimming and case-insensitive matching of
 * the "V" form. They also show that the generation may be 3 or later, and that a bare numeric
 * suffix is accepted only with the product's own capitalisation. registry_v3_version walks the
 * uninstall roots in order. It skips entries whose name is not V3, or whose DisplayVersion is
 * missing or does not parse, and returns the first usable version. When no entry qualifies it
 * fails with a fixed message.
 */
#include "products/v3_registration.hpp"

#include <gtest/gtest.h>

#include "products/uninstall_registry.hpp"
#include "tests/support/fake_reg.hpp"

namespace kavro {
namespace {

using testing_support::FakeToolsOnPath;
using testing_support::reg_key_text;

// One display name and whether it must count as V3.
struct DisplayNameCase {
  std::string name;
  bool is_v3;
};

// Names a failing case by its display name.
void PrintTo(const DisplayNameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class IsV3DisplayName : public testing::TestWithParam<DisplayNameCase> {};

TEST_P(IsV3DisplayName, RecognisesTheThirdGeneration) {
  EXPECT_EQ(is_v3_display_name(GetParam().name), GetParam().is_v3);
}

// "v4" and "3" count as well as "V3", while "2.9" and "V2" do not. Extra words or a suffix after
// the generation are allowed. The lower-case "orvane ai studio 3.1" is rejected even though
// "ORVANE ai studio v3" is accepted. A double space before "3.1" still matches.
INSTANTIATE_TEST_SUITE_P(
    Names, IsV3DisplayName,
    testing::Values(
        DisplayNameCase{"Orvane AI Studio V3", true}, DisplayNameCase{"  ORVANE ai studio v3  ", true},
        DisplayNameCase{"Orvane AI Studio V3 测试版", true},
        DisplayNameCase{"orvane ai studio v3 (x64)", true}, DisplayNameCase{"Orvane AI Studio 3.1", true},
        DisplayNameCase{"Orvane AI Studio v4", true}, DisplayNameCase{"Orvane AI Studio 3", true},
        DisplayNameCase{"Orvane AI Studio 2.9", false}, DisplayNameCase{"Orvane AI Studio", false},
        DisplayNameCase{"Orvane AI Studio Beta", false}, DisplayNameCase{"orvane ai studio 3.1", false},
        DisplayNameCase{"Orvane AI Studio  3.1", true}, DisplayNameCase{"Orvane AI Studio V2", false},
        DisplayNameCase{"", false}));

TEST(RegistryV3Version, FindsAnEntryRegisteredOnlyForTheCurrentUser) {
  FakeToolsOnPath tools;
  // Root 0 holds only an unrelated tool whose version must be ignored, so the result can only come
  // from the current-user root 2.
  tools.reg().set_listing(
      kUninstallRoots[0],
      reg_key_text("HKEY_LOCAL_MACHINE\\X", {{"DisplayName", "Tool"}, {"DisplayVersion", "9.0"}}));
  tools.reg().set_listing(kUninstallRoots[2],
                          reg_key_text("HKEY_CURRENT_USER\\V3", {{"DisplayName", "Orvane AI Studio V3"},
                                                                 {"DisplayVersion", "3.2.1"}}));
  Result<VersionNumber> version = registry_v3_version();
  ASSERT_TRUE(version) << version.error().text();
  EXPECT_EQ(version->components, (std::vector<std::uint64_t>{3, 2, 1}));
}

TEST(RegistryV3Version, PassesOverEntriesWithoutAUsableVersionAndPrefersEarlierRoots) {
  FakeToolsOnPath tools;
  // In root 1, A has no DisplayVersion and B has "beta", which does not parse, so both are passed
  // over and C's 3.4 is used. The 3.9 in root 2 loses even though it is higher, so the first root
  // with a usable entry wins, not the highest version.
  tools.reg().set_listing(kUninstallRoots[1],
                          reg_key_text("HKEY_LOCAL_MACHINE\\A", {{"DisplayName", "Orvane AI Studio V3"}}) +
                              reg_key_text("HKEY_LOCAL_MACHINE\\B", {{"DisplayName", "Orvane AI Studio V3"},
                                                                     {"DisplayVersion", "beta"}}) +
                              reg_key_text("HKEY_LOCAL_MACHINE\\C", {{"DisplayName", "Orvane AI Studio 3.4"},
                                                                     {"DisplayVersion", "3.4"}}));
  tools.reg().set_listing(kUninstallRoots[2],
                          reg_key_text("HKEY_CURRENT_USER\\D",
                                       {{"DisplayName", "Orvane AI Studio V3"}, {"DisplayVersion", "3.9"}}));
  Result<VersionNumber> version = registry_v3_version();
  ASSERT_TRUE(version) << version.error().text();
  EXPECT_EQ(version->components, (std::vector<std::uint64_t>{3, 4}));
}

TEST(RegistryV3Version, FailsWhenNoEntryQualifies) {
  FakeToolsOnPath tools;
  // A 2.9 entry has a valid version but is not V3, so the lookup fails.
  tools.reg().set_listing(kUninstallRoots[0],
                          reg_key_text("HKEY_LOCAL_MACHINE\\A",
                                       {{"DisplayName", "Orvane AI Studio 2.9"}, {"DisplayVersion", "2.9"}}));
  Result<VersionNumber> version = registry_v3_version();
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error().text(), "Orvane AI Studio V3 is not registered in Windows installed apps");
}

}  // namespace
}  // namespace kavro
