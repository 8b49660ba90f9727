#pragma once

#include <optional>
#include <string>
#include <variant>

#include "pipeline/package_manifest.hpp"
#include "products/version.hpp"

namespace kavro {

// The cloud half of a product's record.
struct CloudNotFetched {};
struct CloudReady {
  SharedPackageManifest manifest;
};
struct CloudFailed {
  std::string text;  // the fetch's whole error chain
};
using CloudState = std::variant<CloudNotFetched, CloudReady, CloudFailed>;

// Whether the cloud version is offered as an install or update: always when nothing is installed,
// otherwise only when it is strictly newer.
bool cloud_is_newer(const std::optional<VersionNumber>& local, const VersionNumber& cloud);

}  // namespace kavro
