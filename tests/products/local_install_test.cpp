/*
 * Tests how a local installation is found and its version read. read_version_file reads the
 * studio's version file and read_install_layout the toolkit's JSON layout file; both are driven by
 * TraceCase tables that give either a version or the expected chain of error messages.
 * detect_local_install tries candidate folders in order and falls back to a default folder with no
 * version, while the V3 studio's version comes from uninstall registry entries. detection_places
 * and default_install_dir yield the Windows folders, choosing drive D before C.
 */
#include "products/local_install.hpp"

#include <gtest/gtest.h>

#include "products/install_layout.hpp"
#include "products/uninstall_registry.hpp"
#include "products/version_file.hpp"
#include "tests/support/fake_reg.hpp"

namespace kavro {
namespace {

using testing_support::FakeToolsOnPath;
using testing_support::reg_key_text;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TempFolder;
using testing_support::write_file;

using Components = std::vector<std::uint64_t>;

// What reading one version trace should give: a version, or an error whose messages are listed
// (outermost first; "{path}" stands for the trace file's full path, "*" for a cause given by a library).
struct TraceCase {
  // Names the case in test output and in the generated test name.
  std::string label;
  // Written verbatim as the file's contents.
  std::string contents;
  // Set when reading must succeed with exactly these components.
  std::optional<Components> version;
  // Compared one by one with the error's messages when no version is expected.
  std::vector<std::string> messages;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.label; }

// Replaces only the first "{path}", which is enough since each message holds at most one.
std::string with_path(std::string text, const std::filesystem::path& path) {
  std::size_t at = text.find("{path}");
  if (at != std::string::npos) text.replace(at, 6, path.string());
  return text;
}

void expect_trace(const Result<VersionNumber>& result, const TraceCase& expected,
                  const std::filesystem::path& path) {
  // A case with a version expects success with exactly those components; otherwise the error must
  // carry the same number of messages.
  if (expected.version) {
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->components, *expected.version);
    return;
  }
  ASSERT_FALSE(result);
  ASSERT_EQ(result.error().messages().size(), expected.messages.size()) << result.error().text();
  for (std::size_t i = 0; i < expected.messages.size(); ++i) {
    // A "*" entry is only counted, because its text comes from a library.
    if (expected.messages[i] != "*") {
      EXPECT_EQ(result.error().messages()[i], with_path(expected.messages[i], path));
    }
  }
}

class VersionFile : public testing::TestWithParam<TraceCase> {};

TEST_P(VersionFile, GivesTheRecordedVersionOrSaysWhy) {
  TempFolder folder;
  // Each case writes its contents as the version file in a fresh folder.
  write_file(folder / kStudioVersionFileName, GetParam().contents);
  expect_trace(read_version_file(folder.path()), GetParam(), folder / kStudioVersionFileName);
}

// Surrounding whitespace and a leading "v" are accepted and "2.3.0" reads as {2, 3}, but a byte
// order mark is not stripped; bytes that are not UTF-8 fail as a read error naming the path,
// wrapping the encoding cause.
INSTANTIATE_TEST_SUITE_P(
    Contents, VersionFile,
    testing::Values(
        TraceCase{"padded", " v2.3.0\r\n", Components{2, 3}, {}},
        TraceCase{"byte_order_mark",
                  "\xEF\xBB\xBF"
                  "2.3.0",
                  std::nullopt,
                  {"invalid numeric version: \xEF\xBB\xBF"
                   "2.3.0"}},
        TraceCase{"word", "beta\n", std::nullopt, {"invalid numeric version: beta"}},
        TraceCase{"empty", "\r\n", std::nullopt, {"version is empty"}},
        TraceCase{"not_utf8", "2.3\xFF", std::nullopt, {"failed to read {path}", "file is not valid UTF-8"}}),
    [](const testing::TestParamInfo<TraceCase>& info) { return info.param.label; });

// A missing file also gives two messages, the outer one naming the full path that was tried.
TEST(VersionFile, NamesTheFileWhenItIsMissing) {
  TempFolder folder;
  Result<VersionNumber> version = read_version_file(folder.path());
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error().messages().size(), 2u);
  EXPECT_EQ(version.error().outermost(), "failed to read " + (folder / kStudioVersionFileName).string());
}

class InstallLayout : public testing::TestWithParam<TraceCase> {};

TEST_P(InstallLayout, AcceptsOnlyTheToolkitsOwnLayout) {
  TempFolder folder;
  write_file(folder / kInstallLayoutFileName, GetParam().contents);
  expect_trace(read_install_layout(folder.path()), GetParam(), folder / kInstallLayoutFileName);
}

// The product name must match exactly in case and spacing, both fields must be strings (a number
// counts as missing), a non-object counts as missing the name, extra fields such as parts are
// ignored, and malformed JSON gives a path message followed by the parser's cause.
INSTANTIATE_TEST_SUITE_P(
    Contents, InstallLayout,
    testing::Values(
        TraceCase{"good",
                  R"({"productName": "Ostrel Portable Cross", "productVersion": "1.4", "parts": [1]})",
                  Components{1, 4},
                  {}},
        TraceCase{"lower_case_name",
                  R"({"productName": "ostrel portable cross", "productVersion": "1.4"})",
                  std::nullopt,
                  {"{path} productName must be Ostrel Portable Cross, found ostrel portable cross"}},
        TraceCase{"padded_name",
                  R"({"productName": "Ostrel Portable Cross ", "productVersion": "1.4"})",
                  std::nullopt,
                  {"{path} productName must be Ostrel Portable Cross, found Ostrel Portable Cross "}},
        TraceCase{"numeric_version",
                  R"({"productName": "Ostrel Portable Cross", "productVersion": 1.4})",
                  std::nullopt,
                  {"{path} is missing productVersion"}},
        TraceCase{"bad_version",
                  R"({"productName": "Ostrel Portable Cross", "productVersion": "1.4-rc"})",
                  std::nullopt,
                  {"invalid numeric version: 1.4-rc"}},
        TraceCase{"numeric_name",
                  R"({"productName": 7, "productVersion": "1.4"})",
                  std::nullopt,
                  {"{path} is missing productName"}},
        TraceCase{"not_an_object",
                  R"(["Ostrel Portable Cross", "1.4"])",
                  std::nullopt,
                  {"{path} is missing productName"}},
        TraceCase{"malformed",
                  R"({"productName": "Ostrel Portable Cross",)",
                  std::nullopt,
                  {"{path} is not valid JSON", "*"}}),
    [](const testing::TestParamInfo<TraceCase>& info) { return info.param.label; });

// Candidate folders under a temporary folder, and a default folder that is never created.
struct Places {
  TempFolder root;
  // Candidates are D then C under the root; the default folder is never created, so reporting it
  // means nothing was found.
  DetectionPlaces places{{root / "D", root / "C"}, root / "default"};
};

TEST(DetectLocalInstall, TakesTheFirstCandidateThatHoldsAVersion) {
  Places disk;
  write_file(disk.root / "D" / kStudioVersionFileName, "2.0");
  write_file(disk.root / "C" / kStudioVersionFileName, "2.1");
  // Both D and C hold a valid version; D, listed first, wins, and "2.0" reads as {2}.
  LocalInstall found = detect_local_install(ProductKind::Studio, disk.places);
  EXPECT_EQ(found.install_dir, disk.root / "D");
  EXPECT_EQ(found.version->components, (Components{2}));
}

TEST(DetectLocalInstall, FallsBackToTheNextCandidateWhenAFolderHoldsNothingUsable) {
  Places disk;
  // "beta" in D is rejected, so C's padded file is taken; once D is deleted, C is still found.
  write_file(disk.root / "D" / kStudioVersionFileName, "beta");
  write_file(disk.root / "C" / kStudioVersionFileName, " v2.3.0\r\n");
  LocalInstall found = detect_local_install(ProductKind::Studio, disk.places);
  EXPECT_EQ(found.install_dir, disk.root / "C");
  EXPECT_EQ(found.version->components, (Components{2, 3}));

  std::filesystem::remove_all(disk.root / "D");
  EXPECT_EQ(detect_local_install(ProductKind::Studio, disk.places).install_dir, disk.root / "C");
}

TEST(DetectLocalInstall, ReportsTheDefaultFolderWhenNoCandidateHoldsAVersion) {
  Places disk;
  write_file(disk.root / "D" / kStudioVersionFileName, "beta");
  // A layout file identifies the toolkit, so it does not count for the studio.
  write_file(disk.root / "C" / kInstallLayoutFileName,
             R"({"productName": "Ostrel Portable Cross", "productVersion": "1.4"})");
  LocalInstall found = detect_local_install(ProductKind::Studio, disk.places);
  EXPECT_EQ(found.install_dir, disk.root / "default");
  EXPECT_FALSE(found.version);
}

TEST(DetectLocalInstall, FindsTheToolkitByItsLayoutFile) {
  Places disk;
  write_file(disk.root / "D" / kStudioVersionFileName, "2.0");
  write_file(disk.root / "C" / kInstallLayoutFileName,
             R"({"productName": "Ostrel Portable Cross", "productVersion": "1.4"})");
  // For the toolkit, D's studio version file is ignored and C's layout file is used.
  LocalInstall found = detect_local_install(ProductKind::PortableCross, disk.places);
  EXPECT_EQ(found.install_dir, disk.root / "C");
  EXPECT_EQ(found.version->components, (Components{1, 4}));
}

TEST(DetectLocalInstall, ReadsTheV3StudioFromTheRegistryButKeepsItsDefaultFolder) {
  FakeToolsOnPath tools;
  // The entry carries a version and an install location, but only the version is taken; the folder
  // stays the default.
  tools.reg().set_listing(kUninstallRoots[0], reg_key_text("HKEY_LOCAL_MACHINE\\V3",
                                                           {{"DisplayName", "Orvane AI Studio V3 测试版"},
                                                            {"DisplayVersion", "3.1.0"},
                                                            {"InstallLocation", "E:\\Elsewhere"}}));
  // No candidate folders, only a default.
  DetectionPlaces places{{}, "D:\\orvane_ai_studio_v3"};
  LocalInstall found = detect_local_install(ProductKind::StudioV3, places);
  EXPECT_EQ(found.install_dir, places.default_dir);
  EXPECT_EQ(found.version->components, (Components{3, 1}));
}

TEST(DetectLocalInstall, ReportsV3AsNotInstalledWithoutTheRegistryToolAndStillFindsTheOthers) {
  TempFolder empty;
  // PATH holds only an empty folder, so the registry tool cannot start; V3 then reports its
  // default folder with no version, while the folder search for the studio still succeeds.
  ScopedEnvironmentVariable search_path("PATH", empty.path().string());
  LocalInstall v3 = detect_local_install(ProductKind::StudioV3, {{}, "C:\\orvane_ai_studio_v3"});
  EXPECT_EQ(v3.install_dir, "C:\\orvane_ai_studio_v3");
  EXPECT_FALSE(v3.version);

  Places disk;
  write_file(disk.root / "C" / kStudioVersionFileName, "2.3");
  EXPECT_TRUE(detect_local_install(ProductKind::Studio, disk.places).version);
  // On this machine the Windows drives do not exist, so the real places hold nothing.
  EXPECT_FALSE(detect_local_install(ProductKind::StudioV3).version);
  EXPECT_FALSE(detect_local_install(ProductKind::Studio).version);
}

TEST(DetectionPlaces, TriesDriveDThenCAndFindsTheV3StudioOnlyInTheRegistry) {
  // The studio is sought on drive D first, then C.
  DetectionPlaces studio = detection_places(ProductKind::Studio);
  EXPECT_EQ(studio.candidate_dirs,
            (std::vector<std::filesystem::path>{"D:\\orvane_ai_studio", "C:\\orvane_ai_studio"}));
  EXPECT_EQ(studio.default_dir, default_install_dir(ProductKind::Studio));
  EXPECT_EQ(detection_places(ProductKind::PortableCross).candidate_dirs.front(), "D:\\ostrel-portable-cross");
  // The V3 studio has no candidate folders, so only the registry can find it.
  EXPECT_TRUE(detection_places(ProductKind::StudioV3).candidate_dirs.empty());
  EXPECT_EQ(detection_places(ProductKind::StudioV3).default_dir, default_install_dir(ProductKind::StudioV3));
}

TEST(DefaultInstallDir, PrefersDriveDThenCAndFallsBackToC) {
  // Turns a string of drive letters into a predicate that says whether a drive exists.
  auto drives = [](std::string letters) {
    return [letters](char letter) { return letters.find(letter) != std::string::npos; };
  };
  EXPECT_EQ(default_install_dir(ProductKind::Studio, drives("DC")), "D:\\orvane_ai_studio");
  EXPECT_EQ(default_install_dir(ProductKind::Studio, drives("D")), "D:\\orvane_ai_studio");
  EXPECT_EQ(default_install_dir(ProductKind::Studio, drives("C")), "C:\\orvane_ai_studio");
  // With neither D nor C present, and for V3 even when only E exists, the result falls back to C.
  EXPECT_EQ(default_install_dir(ProductKind::PortableCross, drives("")), "C:\\ostrel-portable-cross");
  EXPECT_EQ(default_install_dir(ProductKind::StudioV3, drives("E")), "C:\\orvane_ai_studio_v3");
}

}  // namespace
}  // namespace kavro
