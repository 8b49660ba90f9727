#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "pipeline/install_state.hpp"
#include "products/version.hpp"

namespace kavro {

// The manager's own version; "0.2.32".
inline constexpr const char* MANAGER_VERSION = "0.2.32";

// MANAGER_VERSION as a version number ([0] should it ever fail to parse).
VersionNumber manager_version();

// The manager's own manifest: which build is the latest and where to fetch it.
struct SelfUpdateManifest {
  VersionNumber version;
  std::string url;
  std::optional<std::string> sha256;
  std::optional<std::uint64_t> size;
};

using SharedSelfUpdateManifest = std::shared_ptr<const SelfUpdateManifest>;

struct SelfUpdateChecking {};
struct SelfUpdateUpToDate {};
struct SelfUpdateCheckFailed {
  std::string text;
};
struct SelfUpdateAvailable {
  SharedSelfUpdateManifest manifest;
};
struct SelfUpdateUpdating {
  InstallProgress progress;
};
struct SelfUpdateRestarting {
  SharedSelfUpdateManifest manifest;
};
struct SelfUpdateUpdateFailed {
  SharedSelfUpdateManifest manifest;
  bool restart_failed = false;
  std::string text;
};

using SelfUpdateState =
    std::variant<SelfUpdateChecking, SelfUpdateUpToDate, SelfUpdateCheckFailed, SelfUpdateAvailable,
                 SelfUpdateUpdating, SelfUpdateRestarting, SelfUpdateUpdateFailed>;

// The self-update state shared by the window and the manager's update threads.
struct SelfUpdateRecord {
  std::mutex mutex;
  SelfUpdateState state;  // guarded by mutex
};

using SharedSelfUpdate = std::shared_ptr<SelfUpdateRecord>;

}  // namespace kavro
