/*
 * Performs the self-update. download_new_build fetches the manifest's build over https into a
 * temporary folder and checks its hash. replace_executable swaps that build in for the running
 * program, keeping a backup to fall back on. run_self_update calls these in order, then relaunches
 * through ProcessControl and exits. Progress reaches the shared record only while the record holds
 * Updating, and every end state goes through set_state, which writes under the mutex and then
 * requests a redraw. The program's file is touched only after the new build has been fully
 * downloaded and verified.
 */
#include "selfupdate/self_update_install.hpp"

#include <string_view>
#include <system_error>
#include <thread>

#include "app/language.hpp"
#include "app/utf8.hpp"
#include "app/utf8_path.hpp"
#include "pipeline/body_to_file.hpp"
#include "pipeline/drives.hpp"
#include "pipeline/file_digest.hpp"
#include "platform/platform.hpp"
#include "selfupdate/self_update_check.hpp"

namespace kavro {
namespace {

// The new build is code this machine will run: it only ever comes over a verified TLS connection.
bool is_https(const std::string& url) { return ascii_lower(url.substr(0, 8)) == "https://"; }

// Writes a final state unconditionally and asks the window to show it.
void set_state(const SelfUpdateInstallInput& input, SelfUpdateState state) {
  {
    std::lock_guard lock(input.state->mutex);
    input.state->state = std::move(state);
  }
  input.gui->request_redraw();
}

// The copy keeps the download's permissions, and the program must stay runnable.
Status copy_runnable(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // overwrite_existing lets the copy replace a file already at the destination; the error-code
  // form reports a failure as a Status instead of throwing.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return Error(ec.message());
  return platform::make_executable(to);
}

}  // namespace

ProcessControl this_process() {
  // restart_pause keeps its default of 1200 ms.
  return {platform::current_executable_path, relaunch, [](int code) { platform::exit_process(code); }};
}

Status download_to_file(HttpClient& client, const std::string& url, const std::filesystem::path& destination,
                        const std::function<void(std::uint64_t)>& on_piece) {
  Result<std::unique_ptr<HttpResponse>> response = client.get(url);
  if (!response) return std::move(response).error().wrap("failed to request " + url);
  // An error status stops the download here, before anything is written.
  if (Status status = (*response)->error_for_status(); !status) {
    return std::move(status).error().wrap("download URL returned an error: " + url);
  }
  const std::u8string name = destination.filename().u8string();
  // A destination that is empty or ends in a separator has an empty file name and is refused here,
  // before anything is saved.
  if (name.empty() ||
      !is_valid_utf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))) {
    return Error("download destination has no file name: " + path_to_utf8(destination));
  }
  std::filesystem::path temp = destination;
  // Example: ".../kavro_manager-1.4.0.exe" streams into ".../kavro_manager-1.4.0.exe.download";
  // save_body is given both names.
  temp += ".download";
  return save_body(**response, url, temp, TempFileMode::Truncate, destination, on_piece);
}

Result<std::filesystem::path> download_new_build(HttpClient& client, const SelfUpdateManifest& manifest,
                                                 const std::filesystem::path& temp_dir,
                                                 const ProgressReporter& report) {
  std::filesystem::path folder = temp_dir / "kavro_manager" / "self-update";
  std::error_code ec;
  // create_directories succeeds without error when the folder already exists, so repeated updates
  // reuse it.
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error(ec.message()).wrap("failed to create self-update dir " + path_to_utf8(folder));

  // Example: version [1, 4] gives "kavro_manager-1.4.0.exe"; only the version text passes through
  // sanitize_file_name.
  std::filesystem::path build =
      folder /
      path_from_utf8("kavro_manager-" + sanitize_file_name(format_version(manifest.version)) + ".exe");
  // Without a size in the manifest the reported total is 0, and only the downloaded count grows.
  const std::uint64_t total = manifest.size.value_or(0);
  std::uint64_t downloaded = 0;
  // The lambda captures downloaded by reference, so each report carries the byte count at that
  // moment.
  auto report_at = [&](InstallStage stage) { report({downloaded, total, 1, 1, stage}); };

  report_at(InstallStage::Preparing);
  if (!is_https(manifest.url)) {
    return Error("the new build's address is not https: " + manifest.url)
        .wrap("failed to download " + manifest.url);
  }
  // Each piece adds its size and reports Downloading; throttling of redraws is left to the
  // caller's reporter.
  Status fetched = download_to_file(client, manifest.url, build, [&](std::uint64_t piece) {
    downloaded += piece;
    report_at(InstallStage::Downloading);
  });
  if (!fetched) return std::move(fetched).error().wrap("failed to download " + manifest.url);

  // When the manifest has no sha256, the build is returned unverified.
  if (manifest.sha256) {
    report_at(InstallStage::Verifying);
    Result<std::string> actual = file_digest_hex(build);
    if (!actual) return std::move(actual).error();
    if (!hashes_match(*actual, *manifest.sha256)) {
      // A mismatching build is deleted before the error returns; a failure to delete it is not
      // reported.
      std::filesystem::remove(build, ec);
      return Error("self-update hash mismatch: expected " + *manifest.sha256 + ", got " + *actual);
    }
  }
  report_at(InstallStage::Done);
  return build;
}

Status replace_executable(const std::filesystem::path& new_build, const std::filesystem::path& program) {
  const std::filesystem::path backup = backup_path(program);
  std::error_code ec;
  // Clears any earlier backup so that the rename has a free name; any error from this removal is
  // overwritten by the rename below.
  std::filesystem::remove(backup, ec);
  // The program is moved aside rather than deleted so that it can be restored; if this step fails,
  // nothing has changed yet.
  std::filesystem::rename(program, backup, ec);
  if (ec) {
    return Error(ec.message())
        .wrap("failed to move " + path_to_utf8(program) + " aside to " + path_to_utf8(backup));
  }
  if (Status copied = copy_runnable(new_build, program); !copied) {
    std::error_code ignored;
    std::filesystem::remove(program, ignored);  // a half-written copy must not block the way back
    // Restores the moved-aside program; errors here are ignored, and the copy's error is what gets
    // returned.
    std::filesystem::rename(backup, program, ignored);
    return std::move(copied).error().wrap("failed to copy " + path_to_utf8(new_build) + " to " +
                                          path_to_utf8(program));
  }
  return {};
}

Status relaunch(const std::filesystem::path& program) {
  // No arguments are passed, so the new build starts as a plain launch.
  Status started = platform::start_detached(program, {});
  if (!started) return std::move(started).error().wrap("failed to relaunch " + path_to_utf8(program));
  return {};
}

void run_self_update(SelfUpdateInstallInput input) {
  auto last_redraw = std::chrono::steady_clock::now();
  // Progress is stored only while the state is Updating; once the state holds anything else, the
  // value is dropped.
  auto report = [&](const InstallProgress& progress) {
    {
      std::lock_guard lock(input.state->mutex);
      if (auto* updating = std::get_if<SelfUpdateUpdating>(&input.state->state))
        updating->progress = progress;
    }
    auto now = std::chrono::steady_clock::now();
    // Redraws at most once every 80 ms however many pieces arrive, while the stored progress stays
    // current for the next redraw.
    if (now - last_redraw >= std::chrono::milliseconds(80)) {
      last_redraw = now;
      input.gui->request_redraw();
    }
  };
  auto fail = [&](bool restart_failed, std::string text) {
    set_state(input, SelfUpdateUpdateFailed{input.manifest, restart_failed, std::move(text)});
  };

  // The download runs before the program's path is looked up, so a download or hash failure leaves
  // the installed program untouched.
  Result<std::filesystem::path> build =
      download_new_build(*input.client, *input.manifest, input.temp_dir, report);
  if (!build) return fail(false, build.error().text());

  Result<std::filesystem::path> program = input.process.executable_path();
  if (!program) {
    std::string reason = program.error().text();
    // The message follows the interface language reported by is_english.
    return fail(false, is_english() ? "Could not locate current executable path: " + reason
                                    : "无法定位当前程序路径: " + reason);
  }
  // replace_executable puts the old build back itself when its copy fails, and a failed rename
  // changes nothing, so a failure here leaves the program as it was.
  if (Status replaced = replace_executable(*build, *program); !replaced)
    return fail(false, replaced.error().text());

  // Restarting is published and a redraw requested before the pause, so the window has
  // restart_pause (1200 ms by default) to show it.
  set_state(input, SelfUpdateRestarting{input.manifest});
  std::this_thread::sleep_for(input.process.restart_pause);
  // restart_failed is true only here, because the new build is already in place and only the
  // relaunch failed.
  if (Status restarted = input.process.relaunch(*program); !restarted)
    return fail(true, restarted.error().text());
  // Reached only after a successful relaunch; a replaced exit in tests can return, and then the
  // function simply ends.
  input.process.exit(0);
}

}  // namespace kavro
