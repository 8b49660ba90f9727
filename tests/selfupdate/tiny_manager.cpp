// A stand-in for the manager in the restart test: at start it checks for a newer build and, when there is
// one, updates itself the way the manager does: its own file, a real restart and a real exit. A restarted
// build gets no arguments, so its settings come from "tiny_manager.json" beside it. A build whose file
// ends with kNextBuildMarker calls itself "next", any other "first"; every step goes to the log.
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "pipeline/file_digest.hpp"
#include "platform/platform.hpp"
#include "selfupdate/self_update_check.hpp"
#include "selfupdate/self_update_install.hpp"
#include "tests/selfupdate/tiny_manager.hpp"

namespace kavro {
namespace {

class NoWindow final : public GuiHandle {
 public:
  void request_redraw() override {}
};

bool ends_with_marker(const std::filesystem::path& program) {
  const std::string marker = kNextBuildMarker;
  std::ifstream file(program, std::ios::binary | std::ios::ate);
  if (!file || file.tellg() < static_cast<std::streamoff>(marker.size())) return false;
  file.seekg(-static_cast<std::streamoff>(marker.size()), std::ios::end);
  std::string tail(marker.size(), '\0');
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return tail == marker;
}

std::string digest_or_absent(const std::filesystem::path& path) {
  Result<std::string> digest = file_digest_hex(path);
  return digest ? *digest : "absent";
}

std::string describe(const SelfUpdateState& state) {
  if (std::holds_alternative<SelfUpdateUpToDate>(state)) return "UpToDate";
  if (std::holds_alternative<SelfUpdateAvailable>(state)) return "Available";
  if (const auto* failed = std::get_if<SelfUpdateCheckFailed>(&state)) return "CheckFailed " + failed->text;
  if (const auto* failed = std::get_if<SelfUpdateUpdateFailed>(&state)) return "UpdateFailed " + failed->text;
  return "unexpected state " + std::to_string(state.index());
}

int run() {
  Result<std::filesystem::path> self = platform::current_executable_path();
  if (!self) return 2;
  const std::filesystem::path folder = self->parent_path();
  Result<std::string> settings_text = platform::read_whole_file(folder / kTinyManagerSettings);
  if (!settings_text) return 2;
  const nlohmann::json settings = nlohmann::json::parse(*settings_text);

  const std::string name = ends_with_marker(*self) ? "next" : "first";
  const std::filesystem::path log_path = settings.at("log").get<std::string>();
  auto log = [&](const std::string& line) {
    std::ofstream(log_path, std::ios::app) << name << ' ' << line << '\n';
  };
  log("started");

  HttpClientSettings client_settings;
  client_settings.timeout = std::chrono::seconds(5);
  Result<std::string> ca = platform::read_whole_file(settings.at("ca_file").get<std::string>());
  if (ca) client_settings.extra_ca_pem = *ca;
  Result<SharedHttpClient> client = build_http_client(client_settings);
  if (!client) {
    log("no client: " + client.error().text());
    return 2;
  }

  auto record = std::make_shared<SelfUpdateRecord>();
  auto gui = std::make_shared<NoWindow>();
  const std::string base_url = settings.at("base_url").get<std::string>();
  run_self_update_check({*client, base_url, record, gui});
  SharedSelfUpdateManifest manifest;
  {
    std::lock_guard lock(record->mutex);
    log("check: " + describe(record->state));
    const auto* available = std::get_if<SelfUpdateAvailable>(&record->state);
    if (!available) return 0;
    manifest = available->manifest;
    record->state = SelfUpdateUpdating{};
  }

  // The process itself, with a look at the program's folder just before the new build is started.
  ProcessControl process = this_process();
  process.relaunch = [&log](const std::filesystem::path& program) {
    log("relaunching: program=" + digest_or_absent(program) +
        " backup=" + digest_or_absent(backup_path(program)));
    return relaunch(program);
  };
  run_self_update({settings.at("temp_dir").get<std::string>(), *client, manifest, record, gui, process});

  std::lock_guard lock(record->mutex);  // only a failed update comes back here
  log("update: " + describe(record->state));
  return 1;
}

}  // namespace
}  // namespace kavro

int main() {
  try {
    return kavro::run();
  } catch (const std::exception&) {
    return 3;  // unreadable settings
  }
}
