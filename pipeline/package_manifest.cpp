#include "pipeline/package_manifest.hpp"

#include <numeric>

namespace kavro {

std::uint64_t total_download_size(const PackageManifest& manifest) {
  std::uint64_t sum =
      std::accumulate(manifest.part_file_sizes.begin(), manifest.part_file_sizes.end(), std::uint64_t{0});
  return sum == 0 ? manifest.original_size : sum;
}

}  // namespace kavro
