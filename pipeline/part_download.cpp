/*
 * Brings one manifest part into the cache folder as a file whose hash matches the manifest.
 * acquire_part first checks any file already at the sanitized path. Otherwise it calls
 * download_file, which resumes the ".download" temporary file with a Range request and hands the
 * body to save_body. After each download the part is hashed; on a mismatch it is deleted and
 * downloaded once more. Each step reports progress as the job's completed bytes plus this part's
 * bytes.
 */
#include "pipeline/part_download.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "app/utf8.hpp"
#include "app/utf8_path.hpp"
#include "pipeline/body_to_file.hpp"
#include "pipeline/drives.hpp"
#include "pipeline/file_digest.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

constexpr long kPartialContent = 206;
constexpr long kRangeNotSatisfiable = 416;

std::optional<std::uint64_t> file_length(const std::filesystem::path& path) {
  std::error_code ec;
  std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

bool metadata_readable(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec;
}

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

// Example: base "B" and name "//p1.bin" give "B/p1.bin"; a name made only of slashes gives "B/".
std::string part_url(const std::string& base_url, const std::string& part_name) {
  std::size_t start = part_name.find_first_not_of('/');
  return base_url + "/" + (start == std::string::npos ? "" : part_name.substr(start));
}

Status download_file(HttpClient& client, const std::string& url, const std::filesystem::path& destination,
                     std::uint64_t expected_size, const DownloadProgress& progress) {
  std::u8string name = destination.filename().u8string();
  // The destination needs a non-empty UTF-8 file name because the temporary name and the messages
  // are built from it.
  if (name.empty() || !is_valid_utf8(std::string(name.begin(), name.end()))) {
    return Error("download destination has no file name: " + path_to_utf8(destination));
  }
  std::filesystem::path temp = destination;
  temp += ".download";

  // Without a temporary file the offset is 0 and the whole file is requested.
  std::uint64_t offset = file_length(temp).value_or(0);
  // Example: expected 500 with a 500-byte temporary file means it is deleted and the download
  // starts fresh. An expected_size of 0 means the size is unknown, so this check is skipped.
  if (expected_size != 0 && offset >= expected_size) {
    // A temporary file as long as the whole part cannot be resumed into anything useful.
    remove_quietly(temp);
    offset = 0;
  }

  std::optional<HttpHeader> range;
  // Example: offset 1200 sends "Range: bytes=1200-".
  if (offset != 0) range = HttpHeader{"Range", "bytes=" + std::to_string(offset) + "-"};
  Result<std::unique_ptr<HttpResponse>> sent = client.get(url, range);
  if (sent && offset != 0 && (*sent)->status() == kRangeNotSatisfiable) {
    // The temporary file already reaches the end of the file (possible when the manifest gives no size):
    // resuming can never succeed, so this one transfer starts over instead of failing every later job.
    remove_quietly(temp);
    offset = 0;
    sent = client.get(url);
  }
  if (!sent) return std::move(sent).error().wrap("failed to request " + url);
  HttpResponse& response = **sent;
  if (Status status = response.error_for_status(); !status) {
    return std::move(status).error().wrap("download URL returned an error: " + url);
  }

  // A server that ignores the range sends the whole file again, so the file starts over.
  TempFileMode mode = TempFileMode::Append;
  // A 200 reply to a range request, or a fresh start, truncates the file and counts progress from
  // zero again.
  if (offset == 0 || response.status() != kPartialContent) {
    mode = TempFileMode::Truncate;
    offset = 0;
  }
  // The first callback reports the starting offset, and each piece then adds to it. Example:
  // offset 1200 and pieces of 300 and 500 report 1200, 1500 and 2000.
  return save_body(
      response, url, temp, mode, destination, [&] { progress(offset); },
      [&](std::uint64_t piece) { progress(offset += piece); });
}

Result<AcquiredPart> acquire_part(HttpClient& client, const std::string& base_url,
                                  const PackageManifest& manifest, std::size_t index,
                                  const std::filesystem::path& dir, std::uint64_t completed,
                                  std::uint64_t total, const ProgressReporter& report) {
  // The parse guarantees that names and hashes have the same length, and that sizes are empty or
  // of that length.
  const std::string& name = manifest.part_file_names[index];
  const std::string& expected_hash = manifest.part_file_hashes[index];
  // 0 stands for an unknown size, which turns off download_file's oversize check.
  const std::uint64_t expected_size = manifest.part_file_sizes.empty() ? 0 : manifest.part_file_sizes[index];
  const std::uint64_t part_number = index + 1;
  const std::uint64_t part_count = manifest.part_file_names.size();
  // The local name is always one sanitized component inside the cache folder, whatever the manifest says.
  const std::filesystem::path path = dir / path_from_utf8(sanitize_file_name(name));
  auto report_at = [&](std::uint64_t downloaded, InstallStage stage) {
    report({downloaded, total, part_number, part_count, stage});
  };
  auto done = [&]() -> Result<AcquiredPart> {
    // Counts the larger of the length on disk and the manifest's size. With no size given and a
    // 700-byte file, that is 700.
    return AcquiredPart{path, std::max(file_length(path).value_or(0), expected_size)};
  };

  // A failure to hash the existing file ends the whole part with that error.
  if (metadata_readable(path)) {
    report_at(completed, InstallStage::Verifying);
    Result<std::string> actual = file_digest_hex(path);
    if (!actual) return std::move(actual).error();
    if (hashes_match(*actual, expected_hash)) return done();
    // Only the finished file is deleted; a ".download" file beside it can still be resumed.
    remove_quietly(path);
  }

  const std::string url = part_url(base_url, name);
  // A first mismatch deletes the file and loops once; a second mismatch returns an error, so there
  // are at most two downloads.
  for (int attempts = 1;; ++attempts) {
    Status downloaded = download_file(client, url, path, expected_size, [&](std::uint64_t bytes) {
      report_at(completed + bytes, InstallStage::Downloading);
    });
    if (!downloaded) return std::move(downloaded).error().wrap("failed to download " + name);

    report_at(completed + file_length(path).value_or(0), InstallStage::Verifying);
    Result<std::string> actual = file_digest_hex(path);
    if (!actual) return std::move(actual).error();
    if (hashes_match(*actual, expected_hash)) return done();
    remove_quietly(path);
    if (attempts > 1) {
      return Error("part " + name + " hash mismatch after retry: expected " + expected_hash + ", got " +
                   *actual);
    }
  }
}

}  // namespace kavro
