#pragma once

#include <string>

namespace kavro {

// The maker's download server, without a trailing slash: manifests, part files and the manager's own
// builds all live below it. Fixed when the manager is built.
std::string download_base_url();

}  // namespace kavro
