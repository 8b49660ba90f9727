#pragma once

#include <filesystem>

#include "app/error.hpp"
#include "products/version.hpp"

namespace kavro {

// The toolkit's installer leaves this file in the toolkit's folder.
inline constexpr const char* kInstallLayoutFileName = "install-layout.json";
inline constexpr const char* kInstallLayoutProductName = "Ostrel Portable Cross";

// The toolkit's version from the layout file in `folder`, provided the file names the toolkit exactly.
Result<VersionNumber> read_install_layout(const std::filesystem::path& folder);

}  // namespace kavro
