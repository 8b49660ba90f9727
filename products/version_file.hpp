#pragma once

#include <filesystem>

#include "app/error.hpp"
#include "products/version.hpp"

namespace kavro {

// The studio writes its installed version into this file in its folder.
inline constexpr const char* kStudioVersionFileName = ".orvane_ai_studio-version";

// The version recorded in the studio's version file in `folder`.
Result<VersionNumber> read_version_file(const std::filesystem::path& folder);

}  // namespace kavro
