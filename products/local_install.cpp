/*
 * Finds where a product is installed on a Windows machine and which version is there. For the two
 * products other than the V3 studio, the candidate folders are tried in order, and the first that
 * exists and holds a readable version trace wins. When none does, the default folder is reported
 * with no version. The V3 studio is not looked for on disk: its version comes from the registry
 * and its folder is always the default. The default folder is chosen from the drives D: and C:
 * that are present, with C: as the fallback.
 */
#include "products/local_install.hpp"

#include <string>
#include <system_error>

#include "app/utf8_path.hpp"
#include "pipeline/drives.hpp"
#include "products/install_layout.hpp"
#include "products/v3_registration.hpp"
#include "products/version_file.hpp"

namespace kavro {
namespace {

// For example, 'D' and "orvane_ai_studio" give the path "D:\orvane_ai_studio".
std::filesystem::path on_drive(char letter, const std::string& name) {
  return path_from_utf8(std::string(1, letter) + ":\\" + name);
}

// The toolkit records its version in its layout file; the other products are read through
// read_version_file.
Result<VersionNumber> read_version_trace(ProductKind kind, const std::filesystem::path& folder) {
  if (kind == ProductKind::PortableCross) return read_install_layout(folder);
  return read_version_file(folder);
}

}  // namespace

DetectionPlaces detection_places(ProductKind kind) {
  DetectionPlaces places;
  places.default_dir = default_install_dir(kind);
  if (kind != ProductKind::StudioV3) {
    // The installers use the identifier as is; no drive is checked first, a missing one simply fails.
    std::string identifier = product_identifier(kind);
    places.candidate_dirs = {on_drive('D', identifier), on_drive('C', identifier)};
  }
  return places;
}

LocalInstall detect_local_install(ProductKind kind) {
  return detect_local_install(kind, detection_places(kind));
}

LocalInstall detect_local_install(ProductKind kind, const DetectionPlaces& places) {
  // A failed registry read becomes an empty version through to_optional, which means "not
  // installed".
  if (kind == ProductKind::StudioV3) return {places.default_dir, registry_v3_version().to_optional()};

  for (const std::filesystem::path& folder : places.candidate_dirs) {
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(folder, ec);
    // An error from status, such as a drive that is not there, counts as absence and the next
    // candidate is tried. A folder whose trace is missing or unreadable also falls through to the
    // next one.
    if (ec || !std::filesystem::exists(status)) continue;
    if (Result<VersionNumber> version = read_version_trace(kind, folder))
      return {folder, std::move(version).value()};
  }
  return {places.default_dir, std::nullopt};
}

std::filesystem::path default_install_dir(ProductKind kind) {
  return default_install_dir(kind, drive_exists);
}

std::filesystem::path default_install_dir(ProductKind kind,
                                          const std::function<bool(char letter)>& drive_present) {
  // letters keeps the present drives in D-then-C order for default_drive_path to choose from. When
  // it fails, C: is used even if that drive was not reported present.
  std::vector<char> letters;
  for (char letter : {'D', 'C'}) {
    if (drive_present(letter)) letters.push_back(letter);
  }
  Result<std::string> path = default_drive_path(letters, product_identifier(kind));
  if (!path) return on_drive('C', product_identifier(kind));
  return path_from_utf8(*path);
}

}  // namespace kavro
