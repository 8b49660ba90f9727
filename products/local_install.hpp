#pragma once

#include <filesystem>
#include <optional>

#include "products/catalog.hpp"
#include "products/version.hpp"

namespace kavro {

// What one detection found: the product's folder and its installed version (absent: not installed).
struct LocalInstall {
  std::filesystem::path install_dir;
  std::optional<VersionNumber> version;
};

// Finds the installed copy of a product. Never fails: every problem means "nothing usable here".
LocalInstall detect_local_install(ProductKind kind);

}  // namespace kavro
