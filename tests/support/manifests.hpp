#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pipeline/package_manifest.hpp"

namespace kavro::testing_support {

// A ready manifest with the given version and one part, for tests that only care about versions.
inline SharedPackageManifest manifest_of(std::vector<std::uint64_t> version) {
  auto manifest = std::make_shared<PackageManifest>();
  manifest->version = VersionNumber{std::move(version)};
  manifest->part_file_names = {"p1"};
  manifest->part_file_hashes = {"h1"};
  return manifest;
}

}  // namespace kavro::testing_support
