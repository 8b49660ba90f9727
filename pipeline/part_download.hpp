#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/error.hpp"
#include "pipeline/http_client.hpp"
#include "pipeline/install_progress.hpp"
#include "pipeline/package_manifest.hpp"

namespace kavro {

// Receives the number of bytes of the file present so far, resumed bytes included.
using DownloadProgress = std::function<void(std::uint64_t)>;

// The URL of a part: the base, "/", and the name without its leading slashes.
std::string part_url(const std::string& base_url, const std::string& part_name);

// Downloads `url` into `destination` through "{name}.download", resuming that file with a Range request
// when it holds an earlier attempt's bytes. The temporary file stays on any failure, for the next attempt.
Status download_file(HttpClient& client, const std::string& url, const std::filesystem::path& destination,
                     std::uint64_t expected_size, const DownloadProgress& progress);

struct AcquiredPart {
  std::filesystem::path path;
  std::uint64_t counted_bytes = 0;  // what the part adds to the job's completed bytes
};

// Makes part `index` of the manifest a verified file in `dir`: reuses a correct file left on disk,
// otherwise downloads it, retrying once when its hash does not match.
Result<AcquiredPart> acquire_part(HttpClient& client, const std::string& base_url,
                                  const PackageManifest& manifest, std::size_t index,
                                  const std::filesystem::path& dir, std::uint64_t completed,
                                  std::uint64_t total, const ProgressReporter& report);

}  // namespace kavro
