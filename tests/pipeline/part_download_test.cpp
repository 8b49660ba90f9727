/*
 * Tests acquire_part, which gets one package part into a folder. If a file already on disk matches
 * the part's hash, that file is reused. Otherwise the part is downloaded into a ".download" file,
 * resuming with a Range request when that file exists. The download is verified, fetched again
 * once if the hash is wrong, and left at the final name. Progress reports count the bytes of
 * earlier parts plus this part's bytes, against the total download size. AcquirePartTest gives
 * each test a fresh server, folder, client and progress log.
 */
#include "pipeline/part_download.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "tests/pipeline/published_package.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::HttpsServer;
using testing_support::manifest_for;
using testing_support::pattern_bytes;
using testing_support::ProgressLog;
using testing_support::PublishedPart;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// Added to every reported byte count, so the reports show that the part's bytes are offset by the
// earlier ones.
constexpr std::uint64_t kEarlierParts = 5000;  // bytes of the parts before the one under test

class AcquirePartTest : public ::testing::Test {
 protected:
  // Index 0 by default; the total passed in is total_download_size of the same manifest.
  Result<AcquiredPart> acquire(const PackageManifest& manifest, std::size_t index = 0) {
    return acquire_part(*client, server.base_url(), manifest, index, dir.path(), kEarlierParts,
                        total_download_size(manifest), log.reporter());
  }

  // The paths in the order the server received them.
  std::vector<std::string> requested_paths() const {
    std::vector<std::string> paths;
    for (const testing_support::RecordedRequest& request : server.requests()) paths.push_back(request.path);
    return paths;
  }

  HttpsServer server;
  TempFolder dir;
  SharedHttpClient client = build_http_client(HttpsServer::client_settings()).value();
  ProgressLog log;
};

// The reports of one download of part 1 of 1: Downloading from `first` up to the whole part in steps of
// at most one 64 KiB read, then Verifying at the part's length.
void expect_one_download_reported(const std::vector<InstallProgress>& reports, std::uint64_t first,
                                  std::uint64_t size, std::uint64_t total) {
  // At least one Downloading report and the final Verifying report.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front(),
            (InstallProgress{kEarlierParts + first, total, 1, 1, InstallStage::Downloading}));
  EXPECT_EQ(reports.back(), (InstallProgress{kEarlierParts + size, total, 1, 1, InstallStage::Verifying}));
  // Reports in between must rise strictly, by at most 65536 bytes each.
  for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
    EXPECT_EQ(reports[i].stage, InstallStage::Downloading);
    EXPECT_GT(reports[i].downloaded_bytes, reports[i - 1].downloaded_bytes);
    EXPECT_LE(reports[i].downloaded_bytes - reports[i - 1].downloaded_bytes, 65536u);
  }
  // The last Downloading report already reaches the full part, before verification starts.
  EXPECT_EQ(reports[reports.size() - 2].downloaded_bytes, kEarlierParts + size);
}

TEST_F(AcquirePartTest, UsesACorrectPartOnDiskWithoutAnyRequest) {
  PublishedPart part{"setup.part1", pattern_bytes(3000, 1)};
  write_file(dir / "setup.part1", part.bytes);
  PackageManifest manifest = manifest_for({part});
  // Reuse depends on the hash. counted_bytes and the total come from the manifest's 4096, not from
  // the 3000 bytes on disk.
  manifest.part_file_sizes = {4096};  // a size larger than the file counts in full

  Result<AcquiredPart> acquired = acquire(manifest);
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  EXPECT_EQ(acquired->path, dir / "setup.part1");
  EXPECT_EQ(acquired->counted_bytes, 4096u);
  EXPECT_TRUE(server.requests().empty());
  // A reused part gives one Verifying report and no Downloading report.
  EXPECT_EQ(log.reports,
            (std::vector<InstallProgress>{{kEarlierParts, 4096, 1, 1, InstallStage::Verifying}}));
}

TEST_F(AcquirePartTest, ReplacesAWrongPartOnDisk) {
  PublishedPart part{"setup.part1", pattern_bytes(3000, 1)};
  // Same name, wrong content: the hash check rejects it and the part is downloaded.
  write_file(dir / "setup.part1", "left over from another version");
  testing_support::publish(server, {part});

  Result<AcquiredPart> acquired = acquire(manifest_for({part}));
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  EXPECT_EQ(read_file(dir / "setup.part1"), part.bytes);
  EXPECT_EQ(requested_paths(), std::vector<std::string>{"/setup.part1"});
  ASSERT_FALSE(log.reports.empty());
  // The first report is the check of the stale file, made before the download.
  EXPECT_EQ(log.reports.front(), (InstallProgress{kEarlierParts, 3000, 1, 1, InstallStage::Verifying}));
}

TEST(AcquirePartResume, ResumesOrRestartsATemporaryFileAsTheServerAndTheSizeAllow) {
  const std::string body = pattern_bytes(1'000'000, 2);
  const std::string forty_percent = body.substr(0, 400'000);
  struct Case {
    const char* label;
    std::string temp_bytes;
    bool with_sizes;
    bool server_honours_range;
    std::optional<std::string> range;  // the header the request must carry, or none
    std::uint64_t first_report;        // bytes of this part in its first Downloading report
  };
  // The cases are a 206 answer continuing the file, a 200 answer that restarts it, and a temporary
  // file already as long as the part, which is not resumed. The last case has no sizes and resumes
  // anyway.
  const std::vector<Case> cases = {
      {"206 continues", forty_percent, true, true, "bytes=400000-", 400'000},
      {"200 starts over", forty_percent, true, false, "bytes=400000-", 0},
      {"as long as the part", pattern_bytes(1'000'000, 3), true, true, std::nullopt, 0},
      {"no sizes", forty_percent, false, true, "bytes=400000-", 400'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HttpsServer server;
    TempFolder dir;
    ProgressLog log;
    if (c.server_honours_range) {
      server.serve("/pkg/part1", body);
    } else {
      // Answers every request with the whole body and status 200, ignoring any Range header.
      testing_support::serve_ignoring_range(server, "/pkg/part1", body);
    }
    // The temporary name is the sanitized part name plus .download.
    write_file(dir / "pkg_part1.download", c.temp_bytes);
    PackageManifest manifest = manifest_for({{"pkg/part1", body}}, c.with_sizes);

    SharedHttpClient client = build_http_client(HttpsServer::client_settings()).value();
    Result<AcquiredPart> acquired = acquire_part(*client, server.base_url(), manifest, 0, dir.path(),
                                                 kEarlierParts, 1'000'000, log.reporter());
    ASSERT_TRUE(acquired.ok()) << acquired.error().text();
    EXPECT_EQ(acquired->counted_bytes, 1'000'000u);
    EXPECT_EQ(read_file(dir / "pkg_part1"), body);
    // After success the temporary file is gone and only the final file holds the bytes.
    EXPECT_FALSE(std::filesystem::exists(dir / "pkg_part1.download"));

    std::vector<testing_support::RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);  // an appended 200 answer would fail its hash and be fetched again
    // The Range header must be present with the expected value, or absent when the case expects
    // none.
    EXPECT_EQ(requests[0].has_header("Range") ? std::optional(requests[0].header("Range")) : std::nullopt,
              c.range);
    // A resumed download's first report already counts the 400000 bytes on disk; a restart begins
    // at 0.
    expect_one_download_reported(log.reports, c.first_report, 1'000'000, 1'000'000);
  }
}

TEST_F(AcquirePartTest, WithoutSizesATemporaryFileTheServerCannotResumeStartsOver) {
  // Without sizes even a temporary file longer than the part is resumed; the server refuses the range
  // (416), and the download starts over at once instead of failing this and every later job.
  const std::string body = pattern_bytes(1000, 4);
  server.serve("/part1", body);
  // The temporary file, 1200 bytes, is longer than the 1000-byte part.
  write_file(dir / "part1.download", pattern_bytes(1200, 5));

  Result<AcquiredPart> acquired = acquire(manifest_for({{"part1", body}}, /*with_sizes=*/false));
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  std::vector<testing_support::RecordedRequest> requests = server.requests();
  // The first request asks from byte 1200 and is refused. The second asks for the whole part with
  // no Range.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Range"), "bytes=1200-");
  EXPECT_FALSE(requests[1].has_header("Range"));
  EXPECT_EQ(read_file(dir / "part1"), body);
  EXPECT_FALSE(std::filesystem::exists(dir / "part1.download"));
}

TEST_F(AcquirePartTest, RequestsNamesAsGivenAndStoresThemAsOneSanitizedFile) {
  // The second name starts with two slashes.
  std::vector<PublishedPart> parts = {{"v2/setup.part1", "one"}, {"//v2/setup.part2", "two"}};
  testing_support::publish(server, parts);
  PackageManifest manifest = manifest_for(parts);

  Result<AcquiredPart> first = acquire(manifest, 0);
  Result<AcquiredPart> second = acquire(manifest, 1);
  ASSERT_TRUE(first.ok()) << first.error().text();
  ASSERT_TRUE(second.ok()) << second.error().text();
  // Request paths drop the doubled leading slash, but the stored names turn each slash into an
  // underscore.
  EXPECT_EQ(requested_paths(), (std::vector<std::string>{"/v2/setup.part1", "/v2/setup.part2"}));
  EXPECT_EQ(first->path, dir / "v2_setup.part1");
  EXPECT_EQ(second->path, dir / "__v2_setup.part2");
  EXPECT_EQ(read_file(second->path), "two");
  // Joining a base without a trailing slash and a name with a leading one gives a single slash.
  EXPECT_EQ(part_url("https://h.example", "/a/b"), "https://h.example/a/b");
}

TEST_F(AcquirePartTest, ComparesHashesIgnoringCaseOnly) {
  PublishedPart part{"part1", pattern_bytes(2000, 6)};
  testing_support::publish(server, {part});
  PackageManifest upper = manifest_for({part});
  // An upper-case hash still matches, so no second download is needed.
  for (char& c : upper.part_file_hashes[0]) c = static_cast<char>(std::toupper(c));
  Result<AcquiredPart> acquired = acquire(upper);
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  EXPECT_EQ(server.requests().size(), 1u);

  std::filesystem::remove(dir / "part1");
  PackageManifest spaced = manifest_for({part});
  // A trailing space is not trimmed, so this hash can never match.
  spaced.part_file_hashes[0] += " ";
  Result<AcquiredPart> refused = acquire(spaced);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "part part1 hash mismatch after retry: expected " +
                                        spaced.part_file_hashes[0] + ", got " +
                                        testing_support::sha256_hex(part.bytes));
  // One request from the earlier success, plus two for the refused part: the download and its
  // single retry.
  EXPECT_EQ(server.requests().size(), 3u);  // downloaded twice
  // The refused part leaves neither a final nor a temporary file, and part1 was removed by hand
  // above.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AcquirePartTest, RetriesAWrongDownloadOnce) {
  PublishedPart part{"part1", pattern_bytes(2000, 7)};
  std::atomic<int> served{0};
  server.on_get("/part1", [&](const httplib::Request&, httplib::Response& response) {
    // The first answer has the right length but wrong bytes; later answers are correct.
    response.set_content(++served == 1 ? pattern_bytes(2000, 8) : part.bytes, "application/octet-stream");
  });

  Result<AcquiredPart> acquired = acquire(manifest_for({part}));
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  EXPECT_EQ(read_file(dir / "part1"), part.bytes);
  EXPECT_EQ(served.load(), 2);
  // One Verifying report per download.
  EXPECT_EQ(
      std::count_if(log.reports.begin(), log.reports.end(),
                    [](const InstallProgress& report) { return report.stage == InstallStage::Verifying; }),
      2);
  // The last report is the successful check at the part's full size.
  EXPECT_EQ(log.reports.back(), (InstallProgress{kEarlierParts + 2000, 2000, 1, 1, InstallStage::Verifying}));
}

TEST_F(AcquirePartTest, NamesThePartAndTheUrlWhenTheServerRefuses) {
  // Nothing is published at this path, so the server refuses. The name keeps its leading slash in
  // the message.
  Result<AcquiredPart> acquired = acquire(manifest_for({{"/missing.part", "x"}}));
  ASSERT_FALSE(acquired.ok());
  const std::string url = server.url("/missing.part");
  // rfind from position 0 checks only the prefix; the rest is the client's status text.
  EXPECT_EQ(acquired.error().text().rfind(
                "failed to download /missing.part: download URL returned an error: " + url + ": ", 0),
            0u)
      << acquired.error().text();
  EXPECT_EQ(server.requests().size(), 1u);  // a refusal is not retried
  // No temporary file is left after a refusal.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AcquirePartTest, StreamsALargePartInPiecesOfAtMostOneRead) {
  // A 6 MiB part needs many reads, so the helper can check that no report step is larger than 64
  // KiB.
  PublishedPart part{"big.part", pattern_bytes(6 * 1024 * 1024, 9)};
  testing_support::publish(server, {part});

  Result<AcquiredPart> acquired = acquire(manifest_for({part}));
  ASSERT_TRUE(acquired.ok()) << acquired.error().text();
  EXPECT_EQ(read_file(dir / "big.part"), part.bytes);
  expect_one_download_reported(log.reports, 0, part.bytes.size(), part.bytes.size());
}

}  // namespace
}  // namespace kavro
