// A real program updates itself: the tiny manager checks, downloads a new build of itself, swaps it in,
// starts it and exits; the new build's first check clears the previous one away.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/utf8_path.hpp"
#include "pipeline/file_digest.hpp"
#include "platform/platform.hpp"
#include "selfupdate/self_update_check.hpp"
#include "tests/selfupdate/tiny_manager.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::HttpsServer;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string digest_of(const std::filesystem::path& path) {
  Result<std::string> digest = file_digest_hex(path);
  return digest ? *digest : digest.error().text();
}

TEST(SelfUpdateRestartTest, TheNewBuildTakesThePlaceOfTheRunningProgramAndClearsItsBackup) {
  TempFolder folder;
  const std::filesystem::path program = folder / "app" / "kavro_manager.exe";
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(KAVRO_TINY_MANAGER_PATH, program);
  const std::filesystem::path next_build = folder / "next_build";
  write_file(next_build, read_file(KAVRO_TINY_MANAGER_PATH) + kNextBuildMarker);

  // The server offers the next build until it has been fetched, and after that has nothing newer, as the
  // next build's own higher version would see it.
  HttpsServer server;
  server.serve("/kavro_manager.exe", read_file(next_build));
  const nlohmann::json offer = {{"version", "0.2.33"},
                                {"url", server.url("/kavro_manager.exe")},
                                {"sha256", digest_of(next_build)},
                                {"size", std::filesystem::file_size(next_build)}};
  server.on_get(
      "/kavro_manager.json", [&server, offer](const httplib::Request&, httplib::Response& response) {
        const bool fetched = !server.requests_for("/kavro_manager.exe").empty();
        response.set_content(fetched ? R"({"version":"0.2.32"})" : offer.dump(), "application/json");
      });

  write_file(folder / "ca.pem", HttpsServer::ca_pem());
  const std::filesystem::path log = folder / "log.txt";
  const nlohmann::json settings = {{"base_url", server.base_url()},
                                   {"ca_file", path_to_utf8(folder / "ca.pem")},
                                   {"temp_dir", path_to_utf8(folder / "temp")},
                                   {"log", path_to_utf8(log)}};
  write_file(program.parent_path() / kTinyManagerSettings, settings.dump());

  const std::string first_digest = digest_of(program);
  const std::string next_digest = digest_of(next_build);
  const auto started = std::chrono::steady_clock::now();
  Status launched = platform::start_detached(program, {});
  ASSERT_TRUE(launched) << launched.error().text();

  // The whole round takes the download, the 1.2 s restart pause and two checks; a first build that finds
  // nothing or fails to update ends it early.
  auto finished = [](const std::string& text) {
    return text.find("next check:") != std::string::npos || text.find("first update:") != std::string::npos ||
           (text.find("first check:") != std::string::npos &&
            text.find("first check: Available") == std::string::npos);
  };
  while (!finished(read_file(log)) && std::chrono::steady_clock::now() - started < 20s)
    std::this_thread::sleep_for(20ms);

  EXPECT_EQ(lines_of(read_file(log)),
            (std::vector<std::string>{"first started", "first check: Available",
                                      "first relaunching: program=" + next_digest + " backup=" + first_digest,
                                      "next started", "next check: UpToDate"}));
  EXPECT_EQ(digest_of(program), next_digest);
  EXPECT_FALSE(std::filesystem::exists(backup_path(program)));
  EXPECT_EQ(digest_of(folder / "temp" / "kavro_manager" / "self-update" / "kavro_manager-0.2.33.exe"),
            next_digest);
}

}  // namespace
}  // namespace kavro
