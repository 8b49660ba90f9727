#pragma once

#include <string_view>

#include "app/error.hpp"
#include "products/version.hpp"

namespace kavro {

// True when an installed application's name denotes the V3 studio: its own names in any ASCII case, or
// "Orvane AI Studio {version}" with a version of at least 3.
bool is_v3_display_name(std::string_view name);

// The version of the first V3 studio registered in the Windows list of installed applications, searching
// the uninstall roots in order; entries without a usable version are passed over.
Result<VersionNumber> registry_v3_version();

}  // namespace kavro
