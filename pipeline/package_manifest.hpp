#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/error.hpp"
#include "pipeline/http_client.hpp"
#include "products/catalog.hpp"
#include "products/version.hpp"

namespace kavro {

// A product's current installer as its manifest describes it. Immutable once parsed and shared by
// reference between the product record and the install jobs started from it.
struct PackageManifest {
  std::string original_file_name;
  VersionNumber version;
  std::string original_hash;
  std::vector<std::string> part_file_names;
  std::vector<std::uint64_t> part_file_sizes;  // empty, or one per part
  std::vector<std::string> part_file_hashes;
  std::uint64_t original_size = 0;
};

using SharedPackageManifest = std::shared_ptr<const PackageManifest>;

// The progress total of a job: the sum of the part sizes, or the installer's size when that sum is 0.
std::uint64_t total_download_size(const PackageManifest& manifest);

// The product's manifest below the download server's base URL (the manager passes download_base_url()).
std::string manifest_url(std::string_view base_url, ProductKind kind);

// Requests the product's manifest and parses it. Blocks for the whole exchange: background threads only.
Result<PackageManifest> fetch_package_manifest(HttpClient& client, std::string_view base_url,
                                               ProductKind kind);

// Reads a complete manifest body. The first check that fails decides the message.
Result<PackageManifest> parse_package_manifest(std::string_view body);

}  // namespace kavro
