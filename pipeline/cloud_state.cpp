/*
 * Decides whether a cloud version should be offered against the installed version.
 */
#include "pipeline/cloud_state.hpp"

namespace kavro {

bool cloud_is_newer(const std::optional<VersionNumber>& local, const VersionNumber& cloud) {
  if (!local) return true;
  return compare_versions(cloud, *local) == std::strong_ordering::greater;
}

}  // namespace kavro
