#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "products/catalog.hpp"
#include "products/version.hpp"

namespace kavro {

// What one detection found: the product's folder and its installed version (absent: not installed).
struct LocalInstall {
  std::filesystem::path install_dir;
  std::optional<VersionNumber> version;
};

// Where detection looks for one product on disk.
struct DetectionPlaces {
  // Folders that may hold the product's version trace, tried in order (none for the V3 studio, which is
  // found through the registry).
  std::vector<std::filesystem::path> candidate_dirs;
  // The folder reported when no candidate holds a version, and always for the V3 studio.
  std::filesystem::path default_dir;
};

// The product's folders on this machine: "D:\{id}" then "C:\{id}", and `default_install_dir`.
DetectionPlaces detection_places(ProductKind kind);

// Finds the installed copy of a product. Never fails: every problem means "nothing usable here". Reads the
// disk and the registry afresh on every call.
LocalInstall detect_local_install(ProductKind kind);
LocalInstall detect_local_install(ProductKind kind, const DetectionPlaces& places);

// How the tasks that detect find a product; tests give them their own.
using LocalDetector = std::function<LocalInstall(ProductKind)>;
inline LocalInstall detect_on_this_machine(ProductKind kind) { return detect_local_install(kind); }

// The folder shown for a product that is not installed: on D: when that drive exists, else on C:.
std::filesystem::path default_install_dir(ProductKind kind);
std::filesystem::path default_install_dir(ProductKind kind,
                                          const std::function<bool(char letter)>& drive_present);

}  // namespace kavro
