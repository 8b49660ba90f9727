/*
 * Runs one self-update check. It clears the backup left by an earlier update, fetches the
 * manifest, and publishes exactly one outcome to the shared record before asking the window to
 * redraw.
 */
#include "selfupdate/self_update_check.hpp"

#include <system_error>

#include "pipeline/cloud_state.hpp"
#include "selfupdate/self_update_manifest.hpp"

namespace kavro {

std::filesystem::path backup_path(const std::filesystem::path& program) {
  std::filesystem::path backup = program;
  backup += ".old";
  return backup;
}

void run_self_update_check(SelfUpdateCheckInput input) {
  if (Result<std::filesystem::path> program = input.executable_path()) {
    std::error_code ignored;
    // The error is discarded: often there is no backup to remove, and a leftover backup does not
    // stop the check.
    std::filesystem::remove(backup_path(*program), ignored);
  }

  SelfUpdateState outcome;
  Result<SelfUpdateManifest> manifest = fetch_self_update_manifest(*input.client, input.base_url);
  if (!manifest) {
    // Any manifest failure, whether from the network or from parsing, becomes CheckFailed with its
    // text; the comparison with the running build is left to cloud_is_newer.
    outcome = SelfUpdateCheckFailed{manifest.error().text()};
  } else if (cloud_is_newer(manager_version(), manifest->version)) {
    outcome = SelfUpdateAvailable{std::make_shared<const SelfUpdateManifest>(std::move(manifest).value())};
  } else {
    outcome = SelfUpdateUpToDate{};
  }
  {
    // The outcome is built without the lock, so only the assignment holds the mutex; the redraw is
    // requested after the lock is released.
    std::lock_guard lock(input.state->mutex);
    input.state->state = std::move(outcome);
  }
  input.gui->request_redraw();
}

}  // namespace kavro
