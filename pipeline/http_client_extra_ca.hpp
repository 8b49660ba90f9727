#pragma once

#include <string_view>

namespace kavro {

// Certificates this build trusts in addition to the public roots, as PEM; empty for release builds. The
// build compiles them in from its KAVRO_EXTRA_CA_PEM setting, so nothing about trust is read at run time.
std::string_view built_in_extra_ca_pem();

}  // namespace kavro
