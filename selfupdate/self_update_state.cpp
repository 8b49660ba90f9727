/*
 * Parses the fixed MANAGER_VERSION on each call, falling back to [0] when it does not parse.
 */
#include "selfupdate/self_update_state.hpp"

namespace kavro {

VersionNumber manager_version() {
  Result<VersionNumber> parsed = parse_version(MANAGER_VERSION);
  if (!parsed) return VersionNumber{{0}};
  return std::move(parsed).value();
}

}  // namespace kavro
