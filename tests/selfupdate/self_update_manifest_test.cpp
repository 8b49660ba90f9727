/*
 * Checks parse_self_update_manifest against tables of JSON bodies, each parsed with kBase as the
 * base URL. Accepted cases compare version, url, sha256 and size, and rejected cases compare the
 * error text. The accepted cases expect each field to come from the first key in a fixed order
 * whose value is usable. That order is url, exeUrl, downloadUrl for the link, sha256, hash,
 * originalHash, originalFileHash for the digest, and size, originalSize, originalFileSize for the
 * length.
 */
#include "selfupdate/self_update_manifest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace kavro {
namespace {

// Base URL given to every parse. kDefaultUrl is this base followed by "/kavro_manager.exe", and it
// is expected whenever no link key holds a usable string.
constexpr const char* kBase = "https://downloads.test";
constexpr const char* kDefaultUrl = "https://downloads.test/kavro_manager.exe";

// One accepted body and what it must yield. An empty optional means the field must be absent from
// the result.
struct ManifestCase {
  const char* name;
  const char* body;
  VersionNumber version;
  std::string url;
  std::optional<std::string> sha256;
  std::optional<std::uint64_t> size;
};

// Lets gtest print only the case name when a case fails, instead of dumping the struct's bytes.
void PrintTo(const ManifestCase& c, std::ostream* out) { *out << c.name; }

class ParsedManifestTest : public testing::TestWithParam<ManifestCase> {};

// ASSERT_TRUE stops the test on failure, so the dereferences below never touch an error result.
// The message carries the parser's reason.
TEST_P(ParsedManifestTest, TakesTheFirstUsableMemberOfEachField) {
  const ManifestCase& expected = GetParam();
  Result<SelfUpdateManifest> manifest = parse_self_update_manifest(expected.body, kBase);
  ASSERT_TRUE(manifest) << manifest.error().text();
  EXPECT_EQ(manifest->version, expected.version);
  EXPECT_EQ(manifest->url, expected.url);
  EXPECT_EQ(manifest->sha256, expected.sha256);
  EXPECT_EQ(manifest->size, expected.size);
}

// The lambda at the end turns each case name into a test name, so names must be unique
// identifiers. Worked edges: size 0 is kept rather than passed over. "1024" as text, -1, 1.5 and
// 2^64 are all skipped. UINT64_MAX is kept. A null hash gives way to originalHash. Digests such as
// "CD" keep their case, and a url with spaces keeps them.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ParsedManifestTest,
    testing::Values(
        ManifestCase{"OnlyVersion", R"({"version":"0.2.33"})", {{0, 2, 33}}, kDefaultUrl, {}, {}},
        ManifestCase{
            "VersionTrimmedForParsing", R"({"version":" v1.0 ","other":1})", {{1}}, kDefaultUrl, {}, {}},
        ManifestCase{"Url",
                     R"({"version":"1","url":"https://a/b.exe","exeUrl":"https://c"})",
                     {{1}},
                     "https://a/b.exe",
                     {},
                     {}},
        ManifestCase{"BlankUrlGivesWayToExeUrl",
                     R"({"version":"1","url":" \t ","exeUrl":"https://c/d.exe"})",
                     {{1}},
                     "https://c/d.exe",
                     {},
                     {}},
        ManifestCase{"NumericUrlGivesWayToDownloadUrl",
                     R"({"version":"1","url":5,"downloadUrl":"https://e"})",
                     {{1}},
                     "https://e",
                     {},
                     {}},
        ManifestCase{"UrlKeptAsWritten",
                     R"({"version":"1","url":" https://a/b.exe "})",
                     {{1}},
                     " https://a/b.exe ",
                     {},
                     {}},
        ManifestCase{"Sha256", R"({"version":"1","sha256":"ab","hash":"cd"})", {{1}}, kDefaultUrl, "ab", {}},
        ManifestCase{"BlankSha256GivesWayToHash",
                     R"({"version":"1","sha256":" ","hash":"CD"})",
                     {{1}},
                     kDefaultUrl,
                     "CD",
                     {}},
        ManifestCase{"OriginalHash",
                     R"({"version":"1","hash":null,"originalHash":"ef"})",
                     {{1}},
                     kDefaultUrl,
                     "ef",
                     {}},
        ManifestCase{
            "OriginalFileHash", R"({"version":"1","originalFileHash":"01"})", {{1}}, kDefaultUrl, "01", {}},
        ManifestCase{"Size", R"({"version":"1","size":0,"originalSize":5})", {{1}}, kDefaultUrl, {}, 0},
        ManifestCase{"SizeAsTextGivesWayToOriginalSize",
                     R"({"version":"1","size":"1024","originalSize":1024})",
                     {{1}},
                     kDefaultUrl,
                     {},
                     1024},
        ManifestCase{"NegativeAndFractionalSizesArePassedOver",
                     R"({"version":"1","size":-1,"originalSize":1.5,"originalFileSize":7})",
                     {{1}},
                     kDefaultUrl,
                     {},
                     7},
        ManifestCase{"LargestSize",
                     R"({"version":"1","size":18446744073709551615})",
                     {{1}},
                     kDefaultUrl,
                     {},
                     UINT64_MAX},
        ManifestCase{"SizeBeyond64BitsIsPassedOver",
                     R"({"version":"1","size":18446744073709551616})",
                     {{1}},
                     kDefaultUrl,
                     {},
                     {}}),
    [](const testing::TestParamInfo<ManifestCase>& info) { return info.param.name; });

struct RejectedCase {
  const char* name;
  const char* body;
  std::string text;  // the whole chain; for parser errors only its fixed beginning
};

void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.name; }

class RejectedManifestTest : public testing::TestWithParam<RejectedCase> {};

// An expected text ending in ": " is matched as a prefix, because the JSON parser's own message
// follows it and is not fixed here.
TEST_P(RejectedManifestTest, FailsWithItsReason) {
  Result<SelfUpdateManifest> manifest = parse_self_update_manifest(GetParam().body, kBase);
  ASSERT_FALSE(manifest);
  const std::string& expected = GetParam().text;
  if (expected.ends_with(": ")) {
    EXPECT_TRUE(manifest.error().text().starts_with(expected)) << manifest.error().text();
  } else {
    EXPECT_EQ(manifest.error().text(), expected);
  }
}

// Arrays, bare strings, numeric versions and blank versions all report a missing version. A
// present but unparsable version is quoted untrimmed, so " 0.x " keeps its spaces after the colon.
INSTANTIATE_TEST_SUITE_P(
    Manifests, RejectedManifestTest,
    testing::Values(
        RejectedCase{"NotJson", "version: 0.2.33", "self-update manifest is not valid JSON: "},
        RejectedCase{"Empty", "", "self-update manifest is not valid JSON: "},
        RejectedCase{"NoVersion", R"({"url":"https://a"})", "self-update manifest is missing version"},
        RejectedCase{"NumericVersion", R"({"version":0.2})", "self-update manifest is missing version"},
        RejectedCase{"BlankVersion", R"({"version":"  "})", "self-update manifest is missing version"},
        RejectedCase{"ArrayDocument", R"(["0.2.33"])", "self-update manifest is missing version"},
        RejectedCase{"TextDocument", R"("0.2.33")", "self-update manifest is missing version"},
        RejectedCase{"UnparsableVersion", R"({"version":" 0.x "})", "invalid numeric version:  0.x "}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kavro
