/*
 * Tests parse_package_manifest on JSON built from one complete manifest, used whole or with a
 * single change. The tests cover which fields are read and which alternative keys stand in when
 * the main key is absent or unusable. They also cover which wrongly typed array elements are
 * dropped, and the order of checks that decides the error message. total_download_size is checked
 * too: it is the sum of the part sizes when that sum is nonzero, and the original size otherwise.
 */
#include "pipeline/package_manifest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace kavro {
namespace {

using Json = nlohmann::json;

// Two parts whose sizes, 100 and 200, add up to the original size of 300.
const Json kComplete = {
    {"originalFileName", "setup.exe"},
    {"version", "1.2.3"},
    {"originalSize", 300},
    {"originalHash", "ABCDEF"},
    {"partFileNames", {"setup.exe.001", "setup.exe.002"}},
    {"partFileHashes", {"h1", "h2"}},
    {"partFileSizes", {100, 200}},
};

// The complete manifest with one change made to it.
std::string changed(const std::function<void(Json&)>& change) {
  // Changes a copy, so kComplete stays the same for every case.
  Json manifest = kComplete;
  change(manifest);
  return manifest.dump();
}

std::string without(const char* key) {
  // Erasing an absent key leaves the manifest unchanged, so the key named here must be one
  // kComplete has.
  return changed([key](Json& m) { m.erase(key); });
}

TEST(PackageManifestParseTest, ReadsEveryField) {
  Result<PackageManifest> manifest = parse_package_manifest(kComplete.dump());
  ASSERT_TRUE(manifest.ok()) << manifest.error().text();
  EXPECT_EQ(manifest->original_file_name, "setup.exe");
  EXPECT_EQ(manifest->version, (VersionNumber{{1, 2, 3}}));
  EXPECT_EQ(manifest->original_size, 300u);
  EXPECT_EQ(manifest->original_hash, "ABCDEF");
  EXPECT_EQ(manifest->part_file_names, (std::vector<std::string>{"setup.exe.001", "setup.exe.002"}));
  EXPECT_EQ(manifest->part_file_hashes, (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(manifest->part_file_sizes, (std::vector<std::uint64_t>{100, 200}));
  // Both the part sizes and originalSize give 300 here. Later cases tell the two sources apart.
  EXPECT_EQ(total_download_size(*manifest), 300u);
}

struct Accepted {
  const char* name;
  std::string body;
  std::function<void(const PackageManifest&)> check;
};

TEST(PackageManifestParseTest, AcceptsAlternativeKeysAndSkipsUnusableValues) {
  const std::vector<Accepted> cases = {
      {"names keep their spaces", changed([](Json& m) { m["originalFileName"] = " setup.exe "; }),
       [](const PackageManifest& m) { EXPECT_EQ(m.original_file_name, " setup.exe "); }},
      {"the version text is parsed untrimmed", changed([](Json& m) { m["version"] = " v1.2.0 "; }),
       [](const PackageManifest& m) {
         // The version parser accepts the surrounding spaces and the leading v, and the trailing
         // zero does not change equality.
         EXPECT_EQ(m.version, (VersionNumber{{1, 2}}));
       }},
      {"a string size gives way to the alternative", changed([](Json& m) {
         // A size given as a string is unusable, so originalFileSize supplies the value. With no
         // alternative present, the same string is rejected.
         m["originalSize"] = "123";
         m["originalFileSize"] = 123;
       }),
       [](const PackageManifest& m) { EXPECT_EQ(m.original_size, 123u); }},
      {"size 0 is a size", changed([](Json& m) { m["originalSize"] = 0; }),
       [](const PackageManifest& m) { EXPECT_EQ(m.original_size, 0u); }},
      {"a blank hash gives way to the alternative, kept untrimmed", changed([](Json& m) {
         // A hash that is blank after trimming counts as absent, yet the alternative is stored
         // with its spaces.
         m["originalHash"] = "  ";
         m["originalFileHash"] = " CD ";
       }),
       [](const PackageManifest& m) { EXPECT_EQ(m.original_hash, " CD "); }},
      {"names that are not an array give way to the chunk names", changed([](Json& m) {
         m["partFileNames"] = "setup.exe.001";
         m["chunkFileNames"] = {"c1", "c2"};
       }),
       [](const PackageManifest& m) {
         EXPECT_EQ(m.part_file_names, (std::vector<std::string>{"c1", "c2"}));
       }},
      {"chunk hashes and sizes serve when the part keys are absent", changed([](Json& m) {
         // Removing the part keys lets the chunk keys supply both lists.
         m.erase("partFileHashes");
         m.erase("partFileSizes");
         m["chunkFileHashes"] = {"x1", "x2"};
         m["chunkFileSizes"] = {5, 6};
       }),
       [](const PackageManifest& m) {
         EXPECT_EQ(m.part_file_hashes, (std::vector<std::string>{"x1", "x2"}));
         EXPECT_EQ(m.part_file_sizes, (std::vector<std::uint64_t>{5, 6}));
       }},
      {"elements of the wrong type are skipped before counting", changed([](Json& m) {
         // The number 5 is dropped, leaving two names.
         m["partFileNames"] = Json::array({"a", 5, "b"});
         // Only non-negative integers are kept, so "x", -1 and 1.5 go. This leaves two sizes,
         // matching the two hashes and two names.
         m["partFileSizes"] = Json::array({100, "x", -1, 1.5, 200});
       }),
       [](const PackageManifest& m) {
         EXPECT_EQ(m.part_file_names, (std::vector<std::string>{"a", "b"}));
         EXPECT_EQ(m.part_file_sizes, (std::vector<std::uint64_t>{100, 200}));
       }},
      {"no sizes: no size check, and the total is the installer's size", without("partFileSizes"),
       [](const PackageManifest& m) {
         EXPECT_TRUE(m.part_file_sizes.empty());
         EXPECT_EQ(total_download_size(m), 300u);
       }},
      {"sizes that are not an array count as none", changed([](Json& m) { m["partFileSizes"] = "100,200"; }),
       [](const PackageManifest& m) { EXPECT_TRUE(m.part_file_sizes.empty()); }},
      {"sizes that sum to 0 leave the installer's size as the total", changed([](Json& m) {
         // Sizes that sum to 0 give no usable total, so the 300 from originalSize is used.
         m["partFileSizes"] = {0, 0};
       }),
       [](const PackageManifest& m) { EXPECT_EQ(total_download_size(m), 300u); }},
      {"unknown keys are ignored", changed([](Json& m) {
         m["releaseNotes"] = {{"zh", "修复"}};
       }),
       [](const PackageManifest& m) { EXPECT_EQ(m.original_file_name, "setup.exe"); }},
  };
  // ASSERT_TRUE inside the loop returns from the whole test, so a rejected case skips every case
  // after it.
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PackageManifest> manifest = parse_package_manifest(c.body);
    ASSERT_TRUE(manifest.ok()) << manifest.error().text();
    c.check(*manifest);
  }
}

struct Rejected {
  std::string body;
  std::string message;
};

// Each message names the first check that fails, in this order: file name, version, size, hash,
// names, hashes, part count, then count agreement. A size must be a non-negative integer that fits
// in 64 bits; 12.5, "123", -1, 1e3 and 18446744073709551616 all count as missing. A version that
// is present but not numeric gets its own message with the text.
TEST(PackageManifestParseTest, TheFirstFailingCheckDecidesTheMessage) {
  const std::vector<Rejected> cases = {
      {"[]", "manifest is missing originalFileName"},
      {without("originalFileName"), "manifest is missing originalFileName"},
      {changed([](Json& m) { m["originalFileName"] = "   "; }), "manifest is missing originalFileName"},
      {changed([](Json& m) { m["originalFileName"] = 7; }), "manifest is missing originalFileName"},
      {without("version"), "manifest is missing version"},
      {changed([](Json& m) { m["version"] = " \t"; }), "manifest is missing version"},
      {changed([](Json& m) { m["version"] = 1.2; }), "manifest is missing version"},
      {changed([](Json& m) { m["version"] = "1.x"; }), "invalid numeric version: 1.x"},
      {changed([](Json& m) {
         // With both version and hash gone, the version is reported because it is checked first.
         m.erase("version");
         m.erase("originalHash");
       }),
       "manifest is missing version"},
      {changed([](Json& m) { m["originalSize"] = 12.5; }), "manifest is missing original size"},
      {changed([](Json& m) { m["originalSize"] = "123"; }), "manifest is missing original size"},
      {changed([](Json& m) { m["originalSize"] = -1; }), "manifest is missing original size"},
      {R"({"originalFileName":"a","version":"1","originalSize":1e3})", "manifest is missing original size"},
      {R"({"originalFileName":"a","version":"1","originalSize":18446744073709551616})",
       "manifest is missing original size"},
      {changed([](Json& m) {
         // With size and names gone, the size is reported first.
         m.erase("originalSize");
         m.erase("partFileNames");
       }),
       "manifest is missing original size"},
      {changed([](Json& m) { m["originalHash"] = ""; }), "manifest is missing original hash"},
      {without("partFileNames"), "manifest is missing part file names"},
      {changed([](Json& m) { m["partFileNames"] = "setup.exe.001"; }), "manifest is missing part file names"},
      {without("partFileHashes"), "manifest is missing part file hashes"},
      {changed([](Json& m) {
         // Both elements are numbers and are dropped, so the array exists but is empty. This gives
         // the no-parts message, not a missing-names or count-mismatch message.
         m["partFileNames"] = {1, 2};
       }),
       "manifest lists no part files"},
      {changed([](Json& m) {
         // Names and hashes are compared before sizes, so five sizes do not change the message.
         m["partFileNames"] = {"a", "b", "c"};
         m["partFileHashes"] = {"h1", "h2"};
         m["partFileSizes"] = {1, 2, 3, 4, 5};
       }),
       "manifest part name/hash count mismatch: 3 names vs 2 hashes"},
      {changed([](Json& m) {
         // Sizes, when present, must also match the number of names.
         m["partFileNames"] = {"a", "b", "c"};
         m["partFileHashes"] = {"h1", "h2", "h3"};
         m["partFileSizes"] = {1, 2};
       }),
       "manifest part name/size count mismatch: 3 names vs 2 sizes"},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.body);
    Result<PackageManifest> manifest = parse_package_manifest(c.body);
    ASSERT_FALSE(manifest.ok());
    EXPECT_EQ(manifest.error().text(), c.message);
  }
}

TEST(PackageManifestParseTest, ABodyThatIsNotJsonNamesTheReadersFault) {
  // The bodies are empty text, HTML, a truncated object and text with invalid leading bytes.
  for (std::string_view body : {"", "<html>502</html>", R"({"version": "1.0")", "\xff\xfe{}"}) {
    SCOPED_TRACE(body);
    Result<PackageManifest> manifest = parse_package_manifest(body);
    ASSERT_FALSE(manifest.ok());
    // Two messages: the fixed outer text and, inside it, the JSON reader's own parse error.
    ASSERT_EQ(manifest.error().messages().size(), 2u);
    EXPECT_EQ(manifest.error().outermost(), "manifest response is not valid JSON");
    EXPECT_NE(manifest.error().messages()[1].find("parse error"), std::string::npos);
  }
}

}  // namespace
}  // namespace kavro
