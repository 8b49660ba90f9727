/*
 * Benchmarks three steps of the download pipeline on one 64 MiB package: hashing a file, joining
 * four part files, and downloading over a local HTTPS test server. Each benchmark reports
 * throughput as the whole package once per iteration. The download benchmark also records how much
 * the resident set grew, so memory use can be compared with the file size.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pipeline/file_digest.hpp"
#include "pipeline/installer_assembly.hpp"
#include "pipeline/part_download.hpp"
#include "tests/support/https_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::HttpsServer;
using testing_support::TempFolder;

// With four parts, each part is 16 MiB.
constexpr std::size_t kPackageSize = 64 * 1024 * 1024;
constexpr std::size_t kPartCount = 4;

const std::string& package_bytes() {
  // Built once and shared by every benchmark: pseudo-random 8-byte words from a fixed seed, so
  // every run sees the same bytes, and the size is a multiple of 8, so every byte is written.
  static const std::string bytes = [] {
    std::string data(kPackageSize, '\0');
    std::mt19937_64 generator(11);
    for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
      std::uint64_t word = generator();
      std::memcpy(&data[i], &word, 8);
    }
    return data;
  }();
  return bytes;
}

// The resident set in KiB (Linux; 0 where /proc is not there). Growth across a download shows whether
// memory follows the size of the file.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind at 0 matches only lines that start with "VmRSS:"; stol skips the leading spaces and
    // stops before the " kB" unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void report_throughput(benchmark::State& state) {
  // Each iteration handles the full package, so bytes processed equals iterations times 64 MiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPackageSize);
}

void BM_FileDigestHex(benchmark::State& state) {
  TempFolder folder;
  testing_support::write_file(folder / "package.bin", package_bytes());
  for (auto _ : state) {
    Result<std::string> digest = file_digest_hex(folder / "package.bin");
    if (!digest) state.SkipWithError(digest.error().text().c_str());
    benchmark::DoNotOptimize(digest);
  }
  report_throughput(state);
}
BENCHMARK(BM_FileDigestHex)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AssembleParts(benchmark::State& state) {
  TempFolder folder;
  std::vector<std::filesystem::path> parts;
  const std::size_t part_size = kPackageSize / kPartCount;
  for (std::size_t i = 0; i < kPartCount; ++i) {
    // Part i (from 0) holds bytes i × 16 MiB up to the next part, named setup.part1 to
    // setup.part4.
    parts.push_back(folder / ("setup.part" + std::to_string(i + 1)));
    testing_support::write_file(parts.back(),
                                std::string_view(package_bytes()).substr(i * part_size, part_size));
  }
  for (auto _ : state) {
    // Every iteration assembles the same four parts into the same output path.
    Status assembled = assemble_parts(parts, folder / "setup.exe");
    if (!assembled) state.SkipWithError(assembled.error().text().c_str());
  }
  report_throughput(state);
}
BENCHMARK(BM_AssembleParts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadFile(benchmark::State& state) {
  HttpsServer server;
  // Served from one shared copy in large pieces, so the server side copies as little as it can.
  server.serve_in_pieces("/package.bin", package_bytes(), 1024 * 1024, std::chrono::milliseconds(0));
  Result<SharedHttpClient> client = build_http_client(HttpsServer::client_settings());
  if (!client) {
    state.SkipWithError(client.error().text().c_str());
    return;
  }
  TempFolder folder;
  const std::string url = server.url("/package.bin");
  // Measured before the first iteration and after the last, so the counter covers every download
  // in the run.
  const long resident_before = resident_kib();
  for (auto _ : state) {
    // The package size is passed as the expected size, and progress reports are ignored.
    Status downloaded =
        download_file(**client, url, folder / "package.bin", kPackageSize, [](std::uint64_t) {});
    if (!downloaded) state.SkipWithError(downloaded.error().text().c_str());
  }
  report_throughput(state);
  state.counters["rss_growth_KiB"] = static_cast<double>(resident_kib() - resident_before);
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kavro

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
